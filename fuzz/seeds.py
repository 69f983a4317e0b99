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
import zlib


def decoded(path):
    text = path.read_text(encoding="ascii", errors="ignore").strip()
    return base64.b64decode(text + "=" * (-len(text) % 4))


def store_files():
    """Store files as the game writes them (a few values, then enough to span pages), one
    whose table lets a key repeat, and one with its index page wiped."""
    import sqlite3
    import tempfile

    files = {}
    with tempfile.TemporaryDirectory() as folder:
        def made(name, sql, rows):
            path = pathlib.Path(folder) / name
            db = sqlite3.connect(path)
            db.execute(sql)
            db.executemany("INSERT INTO data VALUES (?, ?)", rows)
            db.commit()
            db.close()
            return path.read_bytes()

        ours = "CREATE TABLE data (key TEXT PRIMARY KEY, value TEXT)"
        few = [("diamonds_sec", "NTAw"), ("level_xp", "MTAwMA=="), ("game_lang", "3")]
        files["store-few"] = made("few", ours, few)
        many = [(f"song_record_{i}", f"{i};" + "a" * 120) for i in range(120)]
        files["store-many"] = made("many", ours, many)
        files["store-repeating-keys"] = made(
            "repeat", "CREATE TABLE data (key TEXT, value TEXT)", few + few)
        wiped = bytearray(files["store-few"])
        wiped[2 * 4096:3 * 4096] = b"\xff" * 4096  # page 3: the key index
        files["store-index-wiped"] = bytes(wiped)
    return files


def particle_bomb(megabytes):
    """A particle list of about `megabytes` KB whose embedded texture inflates to `megabytes`
    MB of zeros: the same compressed megabyte repeated, each ending on a full flush so that
    the copies join into one stream without compressing gigabytes here."""
    packer = zlib.compressobj(9)
    zeros = bytes(1 << 20)
    head = packer.compress(zeros) + packer.flush(zlib.Z_FULL_FLUSH)
    block = packer.compress(zeros) + packer.flush(zlib.Z_FULL_FLUSH)
    tail = packer.flush()[:-4]  # the final block, without the checksum of two megabytes
    size = megabytes << 20
    adler = (size % 65521) << 16 | 1  # of zeros only
    stream = head + block * (megabytes - 1) + tail + adler.to_bytes(4, "big")
    return (
        b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
        b"<key>maxParticles</key><integer>4</integer>"
        b"<key>duration</key><real>-1</real>"
        b"<key>textureFileName</key><string>bomb.png</string>"
        b"<key>textureImageData</key><string>" + base64.b64encode(stream) + b"</string>"
        b"</dict></plist>\n"
    )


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
    add("fuzz_particle", "inflates-to-2gb.plist", particle_bomb(2100))

    # Recorded notes: a few, short ones first.
    for path in sorted(package.glob("music/*.mp3"), key=lambda p: p.stat().st_size)[:4]:
        add("fuzz_note_sample", path.name, path.read_bytes())
    for i, text in enumerate(["en_US.UTF-8", "fr", "zh-TW", "C", "POSIX", "ar_EG@latin", "x"]):
        add("fuzz_locale", f"locale-{i}", text)
    for i, query in enumerate(["play=1&autoplay=1&miss=150", "play=15", "lang=zh-TW&ads=off",
                               "scene=gallery", "play=99999999999&miss=-3"]):
        add("fuzz_page_address", f"query-{i}", query)
    for name, data in store_files().items():
        add("fuzz_store_file", name, data)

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
