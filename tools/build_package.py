#!/usr/bin/env python3
"""Builds the application package from the readable sources under assets/.

Every module in tools/stages/ is one stage with a `run(ctx)` function; stages run in the
order of their file names (10_..., 20_..., 90_...), so a stage may rely on what the earlier
ones wrote into the package folder.
"""
import argparse
import importlib.util
import pathlib
import shutil
import sys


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


def load_stages(stage_dir):
    stages = []
    for path in sorted(stage_dir.glob("[0-9]*.py")):
        spec = importlib.util.spec_from_file_location(path.stem, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        stages.append((path.stem, module))
    return stages


def main():
    parser = argparse.ArgumentParser(description=__doc__)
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

    for name, module in load_stages(pathlib.Path(__file__).resolve().parent / "stages"):
        ctx.log(f"stage {name}")
        module.run(ctx)
    (ctx.out / ".complete").write_text("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
