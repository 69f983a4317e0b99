#!/usr/bin/env python3
"""Checks THIRD_PARTY_NOTICES.md against what the build ships, so it cannot go stale: every
font file of the package (or the page), every font family the pictures' words are drawn with
(tools/art/svg.py), and every library the build links or compiles in (the modules of each
pkg_check_modules, the headers found with find_path, the libraries the web build compiles
from fetched sources) must be named, in backticks, in a row of the notices' table. With
--web, also what emscripten compiles into every page (its runtime, libc++, musl).

    python3 -m tools.check_notices NOTICES [--fonts DIR] [--file NAME ...] [--web]

Exits with 1, naming what has no entry.
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FONT_SUFFIXES = (".ttf", ".ttc", ".otf")
# Folders whose CMake files build only tests, benchmarks and fuzz targets: nothing of them ships.
NOT_SHIPPED = ("tests", "bench", "fuzz")
EMSCRIPTEN_PARTS = ("emscripten", "libc++", "musl")


def named_in_table(notices):
    names = set()
    for line in notices.splitlines():
        if line.startswith("|"):
            names.update(re.findall(r"`([^`]+)`", line))
    return names


def cmake_files():
    for path in sorted(ROOT.rglob("CMakeLists.txt")) + sorted((ROOT / "cmake").rglob("*.cmake")):
        relative = path.relative_to(ROOT).parts
        if relative[0] in NOT_SHIPPED or relative[0].startswith("build") or relative[0] == ".git":
            continue
        yield path


def libraries():
    """(library, where) for every library the shipped programs' CMake files bring in."""
    found = []
    for path in cmake_files():
        text = path.read_text(encoding="utf-8")
        where = str(path.relative_to(ROOT))
        for call in re.findall(r"pkg_check_modules\(([^)]*)\)", text):
            words = call.split()[1:]
            found += [(w, where) for w in words if w not in ("REQUIRED", "QUIET", "IMPORTED_TARGET",
                                                              "GLOBAL", "NO_CMAKE_PATH")]
        for header in re.findall(r"find_path\(\w+\s+([\w.+-]+)/[\w./-]+", text):
            found.append((header, where))
        # The web build's glue compiles the fetched third-party sources as web_<name>.
        if path.parent == ROOT / "cmake" / "web":
            found += [(library, where) for library in re.findall(r"add_library\(web_(\w+)", text)]
    return found


def art_families():
    text = (ROOT / "tools" / "art" / "svg.py").read_text(encoding="utf-8")
    stack = re.search(r'FONT_STACK\s*=\s*"([^"]+)"', text).group(1)
    return [f.strip() for f in stack.split(",") if f.strip() not in ("sans-serif", "serif")]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("notices")
    parser.add_argument("--fonts", action="append", default=[], help="a folder of shipped fonts")
    parser.add_argument("--file", action="append", default=[], help="another shipped file")
    parser.add_argument("--web", action="store_true", help="the page: emscripten's parts too")
    args = parser.parse_args()

    names = named_in_table(pathlib.Path(args.notices).read_text(encoding="utf-8"))
    wanted = []
    for folder in args.fonts:
        fonts = [p.name for p in sorted(pathlib.Path(folder).iterdir()) if p.suffix in FONT_SUFFIXES]
        if not fonts:
            print(f"check_notices: no fonts in {folder}", file=sys.stderr)
            return 1
        wanted += [(font, f"a font in {folder}") for font in fonts]
    wanted += [(name, "a shipped file") for name in args.file]
    wanted += [(family, "a font family of tools/art/svg.py") for family in art_families()]
    wanted += libraries()
    if args.web:
        wanted += [(part, "compiled into every page by emscripten") for part in EMSCRIPTEN_PARTS]
    missing = sorted({f"{name} ({where})" for name, where in wanted if name not in names})
    if missing:
        print(f"check_notices: {args.notices} has no entry for:\n  " + "\n  ".join(missing),
              file=sys.stderr)
        return 1
    print(f"check_notices: {len({n for n, _ in wanted})} shipped parts, each with its entry")
    return 0


if __name__ == "__main__":
    sys.exit(main())
