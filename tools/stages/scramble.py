"""Scrambles every PNG and JPG picture of the package with the build's asset key.

A scrambled picture is the plain file with each byte XOR-ed with the key's low byte and the
12 bytes "dataencrypto" appended; the package decoding (src/package) undoes it when a
program reads the file.
This is the last stage: nothing may touch the pictures after it. With scrambling switched
off (debug builds) the pictures stay plain.

The fonts folder survives rebuilds, so a picture there may already be scrambled from the
last build; a file that already ends with the trailer is left as it is (a plain PNG ends
with its IEND chunk and a plain JPG with its end marker, never with the trailer).
"""
import os

from tools.package_formats import is_scrambled, scramble

# Extensions as the game registers them: compared exactly, lower case only.
EXTENSIONS = ("png", "jpg")


def pictures(root):
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if "." in name and name.rsplit(".", 1)[1] in EXTENSIONS:
                yield os.path.join(folder, name)


def run(ctx):
    if not ctx.scramble:
        ctx.log("scramble: off, pictures stay plain")
        return
    key_byte = ctx.asset_key & 0xFF
    count = 0
    for path in pictures(ctx.out):
        with open(path, "rb") as f:
            data = f.read()
        if is_scrambled(data):
            continue
        tmp = path + ".scrambling"
        with open(tmp, "wb") as f:
            f.write(scramble(data, key_byte))
        os.replace(tmp, path)
        count += 1
    ctx.log(f"scramble: {count} pictures with XOR byte 0x{key_byte:02x}")
