#!/usr/bin/env python3
"""Seed corpora of the fuzz targets, made from the built package and the test fixtures.

In:  --package DIR (the built application package), --fixtures DIR (tests/fixtures).
Out: --out DIR, one folder per fuzz target holding its seeds in the form the target reads
     (lists and charts as JSON, not Base64; pictures as shipped, scrambled or not).
Fails when the package folder is missing, naming it.
"""
import argparse
import base64
import pathlib
import re
import sys


def decoded(path):
    text = path.read_text(encoding="ascii", errors="ignore").strip()
    return base64.b64decode(text + "=" * (-len(text) % 4))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package", required=True, type=pathlib.Path)
    parser.add_argument("--fixtures", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()
    package, fixtures = args.package, args.fixtures
    if not (package / "data").is_dir():
        sys.exit(f"seeds.py: no built package at {package} (run make build first)")

    seeds = {}

    def add(target, name, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        seeds.setdefault(target, {})[name] = data

    for path in sorted((package / "data").glob("*.data")):
        add("fuzz_base64", path.name, path.read_bytes()[:4096])
    add("fuzz_base64", "bytes", bytes(range(256)))

    pictures = sorted(package.glob("**/*.png")) + sorted(package.glob("**/*.jpg"))
    for path in sorted(pictures, key=lambda p: p.stat().st_size)[:24]:
        add("fuzz_picture", path.name, path.read_bytes())

    charts = [decoded(p) for p in sorted((package / "song").glob("*.json"))]
    charts.append((fixtures / "songs/song/pairs.json").read_bytes())
    pieces = set()
    for i, chart in enumerate(charts):
        if len(chart) <= 16384:
            add("fuzz_chart", f"chart{i}.json", chart)
        for text in re.findall(rb'"((?:[^"\\]|\\.)*)"', chart):
            pieces.update(p.strip() for p in re.split(rb"[,;]", text) if b"[" in p)
    for i, piece in enumerate(sorted(pieces)[:400]):
        add("fuzz_note", f"note{i}", piece)

    for path in sorted(package.glob("language/*/strMap.xml")) + sorted(
        fixtures.glob("language/language/*/strMap.xml")
    ):
        add("fuzz_string_table", f"{path.parent.name}-{path.parent.parent.parent.name}.xml",
            path.read_bytes())

    lists = {
        "fuzz_song_list": ["songs/data/song_list.json", "records/song_list.json"],
        "fuzz_task_list": ["records/task_list.json"],
        "fuzz_topic_list": ["records/topic_list.json"],
        "fuzz_theme_list": ["themes/data/theme_list.json"],
        "fuzz_language_list": ["language/data/language_support.json"],
    }
    shipped = {
        "fuzz_song_list": decoded(package / "data/song_list.data"),
        "fuzz_task_list": decoded(package / "data/task_list.data"),
        "fuzz_topic_list": decoded(package / "data/topic_list.data"),
        "fuzz_theme_list": (package / "data/theme_list.json").read_bytes(),
        "fuzz_language_list": (package / "data/language_support.json").read_bytes(),
    }
    for target, files in lists.items():
        add(target, "package.json", shipped[target])
        for name in files:
            add(target, name.replace("/", "-"), (fixtures / name).read_bytes())

    for path in sorted(package.glob("img/*.plist")):
        add("fuzz_sprite_sheet", path.name, path.read_bytes())
    for path in sorted(package.glob("particle/*.plist")):
        add("fuzz_particle", path.name, path.read_bytes())

    # MIDI files: a format 1 song with a conductor, a tune, a bass and drums; the same tune in
    # format 0 with running status and velocity-0 releases; each preceded by the options byte.
    def vlq(n):
        out = [n & 0x7F]
        while n > 0x7F:
            n >>= 7
            out.insert(0, 0x80 | (n & 0x7F))
        return bytes(out)

    def track(events):
        body = events + b"\x00\xff\x2f\x00"
        return b"MTrk" + len(body).to_bytes(4, "big") + body

    def header(fmt, tracks):
        return b"MThd" + (6).to_bytes(4, "big") + bytes([0, fmt, 0, tracks, 0, 96])

    tune = [72, 74, 76, 77, 79, 77, 76, 74, 72, 76, 79, 84]
    melody = b"\x00\xff\x03\x06Melody\x00\xc0\x49" + b"".join(
        vlq(0) + bytes([0x90, k, 100]) + vlq(48) + bytes([0x80, k, 64]) for k in tune)
    bass = b"".join(vlq(0) + bytes([0x91, k, 90]) + vlq(192) + bytes([0x81, k, 64])
                    for k in (36, 43, 41))
    drums = b"".join(vlq(0) + bytes([0x99, 36, 120]) + vlq(96) + bytes([0x89, 36, 0])
                     for _ in range(6))
    conductor = b"\x00\xff\x51\x03\x07\xa1\x20\x00\xff\x58\x04\x03\x02\x18\x08"
    add("fuzz_midi", "format1.mid",
        b"\x01" + header(1, 4) + track(conductor) + track(melody) + track(bass) + track(drums))
    running = b"\x00\x90" + b"".join(bytes([k, 100]) + vlq(48) + bytes([k, 0]) + b"\x00"
                                      for k in tune)[:-1]
    add("fuzz_midi", "format0.mid", b"\x04" + header(0, 1) + track(running))

    def number(n):
        return base64.b64encode(str(n).encode()).decode()

    stored = [
        [number(120), number(2500), "2", "true", "1", "2025,151", "812,40,1,0,1", "0,0,0,0,0",
         "2025,151;1,3;2,1", "2025,151;1,0,3,0;2,1,1,1", "3", "2", "2025,150", "65,83,68,70",
         "1"],
        [number(-1), "", "-5", "false", "99999999999", "x", ",,,", "1,2", ";;", "2025", "12",
         "-1", "0,0", "", "99"],
    ]
    for i, values in enumerate(stored):
        add("fuzz_stored_values", f"stored{i}", "\n".join(values))

    for target, files in seeds.items():
        folder = args.out / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (folder / name).write_bytes(data)
    print(f"seeds.py: {sum(len(f) for f in seeds.values())} seeds for {len(seeds)} targets in {args.out}")


if __name__ == "__main__":
    main()
