#!/usr/bin/env python3
"""Puts the web page together from the program emscripten linked and the page's own files:
the large files are named by their content's hash, so a browser can never run a new script
with an old .data (or the reverse), and the service worker's cache is named by the hash of
them all, so an update reaches a player whole or not at all.

    python3 -m tools.web.make_site --program DIR --cjk-font FILE --page DIR --icons DIR \\
        --package DIR --notices FILE --licence FILE --out SITE

--program holds melodybloom.js, .wasm and .data; --page the page's own index.html, sw.js and
manifest.webmanifest; --package the application package, whose credits the page shows.
SITE is made anew. index.html learns the hashed names through
`melodybloomFiles`; sw.js gets the version and the files to keep for play without a network.
"""
import argparse
import hashlib
import json
import pathlib
import shutil
import sys

PROGRAM_FILES = ("melodybloom.js", "melodybloom.wasm", "melodybloom.data")
SCRIPT_TAG = '<script src="melodybloom.js"></script>'


def hashed_name(name, data):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:12]}.{ext}"


def fill(text, marker, value, where):
    if marker not in text:
        raise SystemExit(f"make_site: {where} holds no {marker}")
    return text.replace(marker, value)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("--program", "--cjk-font", "--page", "--icons", "--package", "--notices",
                 "--licence", "--out"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    program, page, icons = (pathlib.Path(p) for p in (args.program, args.page, args.icons))
    out = pathlib.Path(args.out)
    if out.exists():
        shutil.rmtree(out)
    (out / "fonts").mkdir(parents=True)
    (out / "icons").mkdir()

    files = {}  # the name the program asks for -> the name on the server
    for name, source in [(n, program / n) for n in PROGRAM_FILES] + [
            ("fonts/wqy-microhei.ttf", pathlib.Path(args.cjk_font))]:
        data = source.read_bytes()
        files[name] = hashed_name(name, data)
        (out / files[name]).write_bytes(data)

    plain = ["manifest.webmanifest", "favicon.ico", "icons/icon-192.png", "icons/icon-512.png",
             "icons/icon-maskable-512.png", "THIRD_PARTY_NOTICES.md", "LICENSE"]
    shutil.copyfile(page / "manifest.webmanifest", out / "manifest.webmanifest")
    shutil.copyfile(icons / "favicon.ico", out / "favicon.ico")
    for icon in ("icon-192.png", "icon-512.png", "icon-maskable-512.png"):
        shutil.copyfile(icons / icon, out / "icons" / icon)
    shutil.copyfile(args.notices, out / "THIRD_PARTY_NOTICES.md")
    shutil.copyfile(args.licence, out / "LICENSE")
    credits = sorted(pathlib.Path(args.package, "credits").glob("*.txt"))
    if not credits:
        raise SystemExit(f"make_site: no credits in {args.package}/credits")
    (out / "credits").mkdir()
    for path in credits:
        shutil.copyfile(path, out / "credits" / path.name)
        plain.append("credits/" + path.name)

    index = (page / "index.html").read_text(encoding="utf-8")
    index = fill(index, SCRIPT_TAG,
                 f"<script>var melodybloomFiles = {json.dumps(files, sort_keys=True)};</script>\n"
                 f'<script src="{files["melodybloom.js"]}"></script>', "index.html")
    (out / "index.html").write_text(index, encoding="utf-8")

    # Kept for play without a network at install; the CJK font only once a page asks for it.
    keep = ["./"] + plain + [files[n] for n in PROGRAM_FILES]
    worker = (page / "sw.js").read_text(encoding="utf-8")
    # The version changes with any file the worker keeps, and with the worker itself.
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode() + index.encode() +
                             worker.encode() + b"".join((out / f).read_bytes() for f in plain))
    version = version.hexdigest()[:12]
    worker = fill(worker, '"@VERSION@"', json.dumps(version), "sw.js")
    worker = fill(worker, '"@SCRIPT@"', json.dumps(files["melodybloom.js"]), "sw.js")
    worker = fill(worker, "[/* @FILES@ */]", json.dumps(keep), "sw.js")
    (out / "sw.js").write_text(worker, encoding="utf-8")
    print(f"make_site: version {version} in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
