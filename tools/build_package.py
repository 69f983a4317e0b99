#!/usr/bin/env python3
"""Builds the application package from the readable sources under assets/.

    python3 -m tools.build_package --assets assets --out build/package --songtool ... \\
        --asset-key N

Runs the stages of STAGES in order, each a module with a `run(ctx)` function, so a stage may
rely on what the earlier ones wrote into the package folder. A stage that finds a fault
raises StageError; the build prints it and exits with 1.
"""
import argparse
import pathlib
import shutil
import sys

from tools.stage_error import StageError
from tools.stages import art, credits, data, scramble, song_stats, sound, strings

# Statistics read the charts the data stage wrote; scrambling must come last.
STAGES = [data, song_stats, strings, credits, art, sound, scramble]


class Context:
    def __init__(self, args):
        self.root = pathlib.Path(__file__).resolve().parent.parent
        self.assets = pathlib.Path(args.assets).resolve()
        self.out = pathlib.Path(args.out).resolve()
        self.songtool = args.songtool
        self.asset_key = args.asset_key
        self.scramble = not args.no_scramble
        self.work = self.out.parent / (self.out.name + "-work")

    def log(self, message):
        print(f"package: {message}", flush=True)


def stage_name(module):
    return module.__name__.rsplit(".", 1)[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--assets", required=True, help="folder of the readable sources")
    parser.add_argument("--out", required=True, help="package folder to (re)create")
    parser.add_argument("--songtool", required=True, help="path of the songtool executable")
    parser.add_argument("--asset-key", type=int, required=True, help="the build's asset key")
    parser.add_argument("--no-scramble", action="store_true", help="leave pictures plain (debugging)")
    args = parser.parse_args()

    ctx = Context(args)
    # Fonts are copied in by their own build step; keep them across rebuilds.
    if ctx.out.exists():
        for child in ctx.out.iterdir():
            if child.name != "fonts":
                shutil.rmtree(child) if child.is_dir() else child.unlink()
    ctx.out.mkdir(parents=True, exist_ok=True)
    ctx.work.mkdir(parents=True, exist_ok=True)

    for stage in STAGES:
        ctx.log(f"stage {stage_name(stage)}")
        try:
            stage.run(ctx)
        except StageError as error:
            print(f"package: {error}", file=sys.stderr, flush=True)
            return 1
    (ctx.out / ".complete").write_text("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
