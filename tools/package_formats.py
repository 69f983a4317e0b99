"""The file formats of the application package that more than one tool writes or reads.

- ".data" files and song charts: Base64 of compact UTF-8 JSON, which the game decodes on
  reading.
- Plain JSON files (the theme and language lists): indented by one space, ending with a line
  break.
- Scrambled pictures: every byte XOR-ed with the asset key's low byte, then the 12 bytes
  "dataencrypto"; the package decoding (src/package) undoes it.
"""
import base64
import json

SCRAMBLE_TRAILER = b"dataencrypto"


def encode_data(value):
    """The Base64 text of a ".data" file or chart holding `value`."""
    text = json.dumps(value, ensure_ascii=False, separators=(",", ":"))
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def decode_data(text):
    """The value of a ".data" file's or chart's Base64 text."""
    return json.loads(base64.b64decode(text).decode("utf-8"))


def plain_json(value):
    return json.dumps(value, ensure_ascii=False, indent=1) + "\n"


def scramble(data, key_byte):
    table = bytes(b ^ key_byte for b in range(256))
    return data.translate(table) + SCRAMBLE_TRAILER


def is_scrambled(data):
    # A plain PNG ends with its IEND chunk and a plain JPG with its end marker, never with
    # the trailer.
    return data.endswith(SCRAMBLE_TRAILER)
