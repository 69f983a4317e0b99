#!/usr/bin/env python3
"""Listens to the game: records runs through SDL's disk audio driver, with the game's sound
log beside each (melodybloom --sound-log), and measures them (tools/sound/mixmeter.py).

    python3 -m tools.sound.sound_check --game build/apps/melodybloom/melodybloom \\
        --package build/package --out build/sound --report build/sound_report.txt

Every tap's key is the chart's: the first key of the tile's note, in the order the tiles
come (a rest tile keeps what its tap played). It plays song 1 and the five densest songs of the package (notes a second at the charts'
tempos) to their end with the bot, the listen scene for half a minute, and a run the bot
misses in a busy bar (the miss sound against the bar). --short plays song 1 for a few seconds
only, as make test does. Writes the report and, with --picture, a waveform and spectrum of the
first run. Exits with 1 when a sample reaches full scale, a tap plays another key than the
chart's, a tap has no note or a tap's note is more than a quarter tone off its key; the loudness target is reported, not enforced.
"""
import argparse
import base64
import json
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

from tools.sound import mixmeter
from tools.sound import picture

# The level a whole run is set to (piano_mix, SdlAudio): -16 LUFS integrated, true peak at
# most -1 dBTP, as loud as music on a phone plays without a limiter pumping.
TARGET_LUFS = -16.0
TARGET_TOLERANCE_LU = 2.0
MAX_TRUE_PEAK_DBTP = -1.0
DENSEST = 5
# A bound on every run: the longest song with its ring-out, in frame steps of 1/60 s.
MAX_FRAMES = 60 * 300
LISTEN_FRAMES = 60 * 30
SHORT_FRAMES = 60 * 6
# The row the bot lets go by in the miss run: well into the song, in its stride.
MISS_ROW = 60
MISS_FRAMES = 60 * 40
_UNITS = {letter: 256 >> i for i, letter in enumerate("GHIJKLMNO")}


def song_list(package):
    text = (package / "data" / "song_list.data").read_text()
    return json.loads(base64.b64decode(text))["song_list"]


def density(package, name):
    """Notes a second of a song's chart at its tempos (main and accompaniment)."""
    chart = json.loads(base64.b64decode((package / "song" / name).read_text()))
    notes, seconds = 0, 0.0
    for chapter in chart["chapters"]:
        for period in chapter["periods"]:
            units = 0
            for token in period.get("main", "").split(","):
                match = re.search(r"\[([G-O]+)\]", token)
                if match:
                    units += sum(_UNITS[c] for c in match.group(1))
            seconds += units / chapter["baseBeats"] * 60.0 / chapter["bpm"]
            for line in (period.get("main", ""), period.get("second", "")):
                for token in line.split(","):
                    names = token.split("[")[0].strip("()")
                    notes += sum(1 for n in names.split("&") if n and n not in ("mute", "empty"))
    return notes / seconds if seconds > 0 else 0.0


def chart_keys(package, name):
    """The first key of every tile's note of a song, in the order the tiles come."""
    chart = json.loads(base64.b64decode((package / "song" / name).read_text()))
    return [token.split("[")[0].strip("()").split("&")[0]
            for chapter in chart["chapters"] for period in chapter["periods"]
            for token in period.get("main", "").split(",") if token]


def pick_songs(package):
    songs = song_list(package)
    ranked = sorted(songs, key=lambda s: density(package, s["name"]), reverse=True)
    chosen = [songs[0]] + [s for s in ranked if s["id"] != songs[0]["id"]][:DENSEST]
    return [(s["id"], s["name"], density(package, s["name"])) for s in chosen]


def record(game, package, out, label, args, frames):
    """Runs the game once into <out>/<label>.raw and .log; returns the two paths."""
    raw, log = out / f"{label}.raw", out / f"{label}.log"
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(raw),
               SDL_DISKAUDIODELAY="0")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    with tempfile.TemporaryDirectory(prefix="melodybloom-sound-") as data:
        command = [str(game), "--package", str(package), "--data", data, "--size", "360x640",
                   "--seed", "1", "--sound-log", str(log), "--frames", str(frames)] + args
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=900)
    if done.returncode != 0 or not log.exists():
        raise SystemExit(f"sound check: {label}: the game failed ({done.returncode}):\n"
                         f"{done.stdout}{done.stderr}")
    return raw, log


def line(label, m):
    return (f"{label:<34} {m['seconds']:6.1f} s  peak {m['peak_dbfs']:6.1f} dBFS  "
            f"full scale {m['full_scale']:5d}  true peak {m['true_peak_dbtp']:6.1f} dBTP  "
            f"{m['lufs']:6.1f} LUFS  width {m['width_db']:6.1f} dB (corr {m['correlation']:.3f}, "
            f"mono -{m['mono_loss_db']:.1f} LU)  limiter {m['limiter_db']:5.1f} dB  clicks {len(m['clicks']):3d}  taps {m['taps']:4d}, "
            f"off the chart {len(m['off_chart'])}, no note {m['silent_taps']}, "
            f"off pitch {m['wrong_pitches']} "
            f"(worst {m['worst_cents']:.0f} cents)")


def faults(label, m):
    found = []
    if m["full_scale"]:
        found.append(f"{label}: {m['full_scale']} samples at full scale")
    for frame, played, wanted in m["off_chart"]:
        found.append(f"{label}: the tap at sample {frame} plays {played} where the chart has "
                     f"{wanted}")
    for frame, name, expected, measured, cents, rise in m["pitches"]:
        if measured is None:
            found.append(f"{label}: the tap at sample {frame} ({name}) has no note")
        elif abs(cents) > mixmeter.MAX_CENTS:
            found.append(f"{label}: the tap at sample {frame} plays {measured:.1f} Hz, "
                         f"{cents:+.0f} cents off {name} ({expected:.1f} Hz)")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, type=pathlib.Path)
    parser.add_argument("--package", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path, help="folder for recordings")
    parser.add_argument("--report", required=True, type=pathlib.Path)
    parser.add_argument("--picture", type=pathlib.Path, help="PNG of the first run")
    parser.add_argument("--short", action="store_true", help="song 1 for a few seconds")
    options = parser.parse_args()
    options.out.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()

    runs = []
    first = song_list(options.package)[0]
    if options.short:
        runs.append(("song 1 (first seconds)", ["--play", str(first["id"]), "--autoplay"],
                     SHORT_FRAMES, chart_keys(options.package, first["name"])))
    else:
        songs = pick_songs(options.package)
        for song_id, name, notes in songs:
            runs.append((f"song {song_id} {name} ({notes:.1f}/s)",
                         ["--play", str(song_id), "--autoplay"], MAX_FRAMES,
                         chart_keys(options.package, name)))
        runs.append(("listen scene, song 1", ["--listen", str(first["id"])], LISTEN_FRAMES,
                     None))
        runs.append((f"song {songs[1][0]} missing row {MISS_ROW}",
                     ["--play", str(songs[1][0]), f"--autoplay=miss:{MISS_ROW}"], MISS_FRAMES,
                     chart_keys(options.package, songs[1][1])))

    lines, problems = [], []
    for index, (label, args, frames, chart) in enumerate(runs):
        raw, log = record(options.game, options.package, options.out, f"run{index}", args,
                          frames)
        m = mixmeter.measure(raw, log, chart)
        lines.append(line(label, m))
        for frame, name, own, music in m["effects"]:
            against = (f"the loudest 400 ms of the 3 s before it {music:.1f} LUFS "
                       f"({own - music:+.1f} LU)" if music > -math.inf else "no music before it")
            lines.append(f"{'':<34} effect {name} at sample {frame}: {own:.1f} LUFS momentary, "
                         + against)
        problems += faults(label, m)
        if index == 0 and options.picture:
            picture.write(options.picture, mixmeter.read_raw(raw), 44100, label)
        raw.unlink()

    target = (f"target: {TARGET_LUFS:.0f} LUFS integrated (within {TARGET_TOLERANCE_LU:.0f} LU) "
              f"and a true peak of at most {MAX_TRUE_PEAK_DBTP:.0f} dBTP; fails on samples at "
              "full scale, taps playing another key than the chart's, taps without a note and "
              f"notes more than {mixmeter.MAX_CENTS:.0f} cents off their key")
    report = ["sound check: " + ("short form" if options.short else "whole"), target, ""]
    report += lines + [""]
    report += problems or ["no faults"]
    report.append(f"took {time.monotonic() - started:.0f} s")
    options.report.parent.mkdir(parents=True, exist_ok=True)
    options.report.write_text("\n".join(report) + "\n")
    print("\n".join(report))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
