#!/usr/bin/env python3
"""Runs the art stage alone into a scratch folder and makes a contact sheet of every
picture, to look at the art while drawing it.

    python3 -m tools.art.preview [--out DIR] [--only PATTERN] [--partial] [--no-contact]

The contact sheet is DIR/contact.png (one tile per picture, names below; language frames
once per language), plus DIR/contact-big.png for the full-screen pictures.
"""
import argparse
import fnmatch
import json
import pathlib
import subprocess
import sys

from tools.stages import art as art_stage

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent


class Context:
    def __init__(self, out, partial):
        self.root = ROOT
        self.assets = ROOT / "assets"
        self.out = out / "package"
        self.work = out / "work"
        self.asset_key = 0
        self.scramble = False
        self.art_partial = partial
        self.out.mkdir(parents=True, exist_ok=True)
        self.work.mkdir(parents=True, exist_ok=True)

    def log(self, message):
        print(f"preview: {message}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default="/tmp/melodybloom-art")
    parser.add_argument("--only", default="*", help="names to show (shell pattern)")
    parser.add_argument("--partial", action="store_true", help="skip pictures without a drawing")
    parser.add_argument("--tile", type=int, default=200, help="tile size of the contact sheet")
    parser.add_argument("--no-contact", action="store_true", help="only build the pictures")
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    ctx = Context(out, args.partial)
    art_stage.run(ctx)
    if args.no_contact:
        return 0

    index = json.loads((ctx.work / "art-index.json").read_text())
    small, big = [], []
    for item in index:
        if not fnmatch.fnmatch(item["name"], args.only):
            continue
        label = item["name"] + (f" [{item['lang']}]" if item["lang"] else "")
        path = item["path"]
        if item["name"].endswith(".jpg") or item["name"] in ("img/bg_home.png", "over/bg.png"):
            big.append((label, path))
        else:
            small.append((label, path))
    for target, items, tile, cols in ((out / "contact.png", small, args.tile, 8),
                                      (out / "contact-big.png", big, 360, 6)):
        if not items:
            continue
        cmd = ["montage", "-background", "#9c8fa8", "-fill", "white", "-pointsize", "11",
               "-geometry", f"{tile}x{tile}>+6+6", "-tile", f"{cols}x"]
        for label, path in items:
            cmd += ["-label", label, path]
        subprocess.run(cmd + [str(target)], check=True)
        print(f"preview: {target} ({len(items)} pictures)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
