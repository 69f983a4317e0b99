"""Writes the first font of a TrueType collection as a font file of its own, for browsers.

In: a .ttc (the package's CJK font). Out: a .ttf of its first face, without the FontForge
timestamp table ("FFTM"), whose misalignment makes Chromium's font sanitiser refuse the whole
file. Fails, naming the file, when the collection cannot be read.
    python3 convert_font.py IN.ttc OUT.ttf
"""
import sys

from fontTools.ttLib import TTCollection


def main(source, target):
    try:
        collection = TTCollection(source)
    except Exception as error:  # fontTools raises several kinds for a damaged file
        sys.exit(f"convert_font: cannot read {source}: {error}")
    font = collection.fonts[0]
    if "FFTM" in font:
        del font["FFTM"]
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: convert_font.py IN.ttc OUT.ttf")
    main(sys.argv[1], sys.argv[2])
