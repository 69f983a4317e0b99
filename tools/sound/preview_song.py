#!/usr/bin/env python3
"""Renders a song chart to a WAV file with the game's own piano samples, to check a chart by
ear or by measurement: melody and accompaniment mixed, each note starting where its tile
starts.

    python3 -m tools.sound.preview_song ode_to_joy                # -> ode_to_joy.wav
    python3 -m tools.sound.preview_song ode_to_joy -o /tmp/x.wav --chapter 2
    python3 -m tools.sound.preview_song twinkle_twinkle --board   # as the board plays it

The chart is compiled from assets/songs/<name>.json (or read from a compiled chart JSON or
its Base64 package file given as a path). Every period starts its two tracks together; a note
lasts its beat units x 60 / (bpm x baseBeats) seconds. With --board the melody follows the
board instead: a tile takes ceil(tile length) rows of 30 / bpm seconds (two paired half
notes share one row), and the accompaniment notes of a long tile are spread over its rows as
its light spots are, so the render sounds like a run played exactly on time.

Prints the length of each chapter and every period whose tracks do not end together, and
exits with 1 when there is one. Needs mpg123 (decoding the samples).
"""
import argparse
import array
import json
import math
import pathlib
import re
import shutil
import sys

from tools import chartlib
from tools.package_formats import decode_data
from tools.sound.soundlib import SAMPLE_RATE as RATE, decode_gapless, write_wav

ROOT = pathlib.Path(__file__).resolve().parents[2]
RELEASE = 0.25  # seconds a key keeps sounding after its note ends, faded out
LETTER_UNITS = {letter: 256 >> index for index, letter in enumerate(chartlib.DURATION_LETTERS)}
NOTE = re.compile(r"(\([^)]*\)|[^,\[\]()]*)\[([A-Z]*)\]")


def parse_track(text):
    """[(pitch names, beat units)] of one chart track; rests have no names."""
    notes = []
    for head, letters in NOTE.findall(text or ""):
        names = head[1:-1].split("&") if head.startswith("(") else [head]
        names = [name for name in names if name and name != "mute"]
        notes.append((names, sum(LETTER_UNITS.get(letter, 0) for letter in letters)))
    return notes


def load_chart(song):
    path = pathlib.Path(song)
    if path.is_file():
        text = path.read_text(encoding="utf-8").strip()
        if path.suffix == ".json":
            data = json.loads(text)
            if "chapters" in data and "phrases" not in data:
                return data
            return chartlib.compile_song(path.stem, data)
        return decode_data(text)
    source = ROOT / "assets" / "songs" / (song + ".json")
    if not source.is_file():
        sys.exit(f"no song source {source}")
    return chartlib.compile_song(song, json.loads(source.read_text(encoding="utf-8")))


class Samples:
    """Decoded piano keys, mono 16-bit, read once each."""

    def __init__(self, folder):
        self.folder = folder
        self.cache = {}

    def get(self, name):
        if name not in self.cache:
            path = self.folder / (name + ".mp3")
            if not path.is_file():
                sys.exit(f"no sample {path}")
            self.cache[name] = decode_gapless(path)
        return self.cache[name]


def schedule_exact(main, second, seconds_per_unit, start):
    """Onsets of both tracks from the beat units."""
    events = []
    for track, voice in ((main, "main"), (second, "second")):
        time = start
        for names, units in track:
            length = units * seconds_per_unit
            if names:
                events.append((time, length, names, voice))
            time += length
    return events


def schedule_board(main, second, seconds_per_unit, start, base_beats, row_seconds):
    """Onsets as a run on the board plays them: rows of ceil(tile length), pairs in one row,
    accompaniment notes spread over a long tile like its light spots (a short tile sounds
    only the first accompaniment note that falls in it)."""
    half = base_beats / 2
    events = []
    second_starts = []
    units_so_far = 0
    for names, units in second:
        second_starts.append((units_so_far, names, units))
        units_so_far += units
    cursor = 0
    main_units = 0
    time = start
    index = 0
    while index < len(main):
        names, units = main[index]
        tile = units / half
        pair = None
        if tile < 1 and index + 1 < len(main) and main[index + 1][1] / half < 1:
            pair = main[index + 1]
            index += 1
        beats = units + (pair[1] if pair else 0)
        rows = math.ceil(tile) if not pair else 1
        length = rows * row_seconds
        taken = []
        while cursor < len(second_starts) and second_starts[cursor][0] < main_units + beats:
            taken.append(second_starts[cursor])
            cursor += 1
        if pair:
            first_length = length * units / beats
            if names:
                events.append((time, first_length, names, "main"))
            if pair[0]:
                events.append((time + first_length, length - first_length, pair[0], "main"))
        elif names:
            events.append((time, length, names, "main"))
        if taken:
            spots = taken if rows > 1 else taken[:1]
            offset = 0
            for number, (_, snames, sunits) in enumerate(taken):
                if number < len(spots) and snames:
                    at = time + (offset / beats) * length if rows > 1 else time
                    events.append((at, sunits * seconds_per_unit, snames, "second"))
                offset += sunits
        time += length
        main_units += beats
        index += 1
    return events, time


def render(chart, chapter_filter, board, main_gain, second_gain, samples):
    events = []
    time = 0.0
    problems = []
    report = []
    for number, chapter in enumerate(chart.get("chapters", []), start=1):
        if chapter_filter and number != chapter_filter:
            continue
        bpm, base_beats = chapter["bpm"], chapter["baseBeats"]
        seconds_per_unit = 60.0 / (bpm * base_beats)
        row_seconds = 30.0 / bpm
        chapter_start = time
        for period_number, period in enumerate(chapter.get("periods", []), start=1):
            main = parse_track(period.get("main"))
            second = parse_track(period.get("second"))
            main_units = sum(units for _, units in main)
            second_units = sum(units for _, units in second)
            if second and main_units != second_units:
                problems.append(f"chapter {number}, period {period_number}: melody {main_units} "
                                f"beat units, accompaniment {second_units}")
            if board:
                scheduled, end = schedule_board(main, second, seconds_per_unit, time,
                                                base_beats, row_seconds)
            else:
                scheduled = schedule_exact(main, second, seconds_per_unit, time)
                end = time + main_units * seconds_per_unit
            events.extend(scheduled)
            time = end
        report.append(f"chapter {number}: {bpm} bpm, baseBeats {base_beats}, "
                      f"{len(chapter.get('periods', []))} periods, {time - chapter_start:.2f} s")

    total = int((time + RELEASE + 0.5) * RATE)
    mix = array.array("f", bytes(4 * total))
    release = int(RELEASE * RATE)
    for start, length, names, voice in events:
        gain = (main_gain if voice == "main" else second_gain) / 32768.0
        first = int(start * RATE)
        held = int(length * RATE)
        for name in names:
            pcm = samples.get(name)
            count = min(len(pcm), held + release, total - first)
            for i in range(count):
                value = pcm[i] * gain
                if i >= held:
                    value *= 0.5 * (1 + math.cos(math.pi * (i - held + 1) / release))
                mix[first + i] += value
    return mix, events, report, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("song", help="chart name in assets/songs, or a path to a source, "
                                     "a compiled chart or a package chart file")
    parser.add_argument("-o", "--out", help="WAV file to write (default <song>.wav)")
    parser.add_argument("--chapter", type=int, help="render only this chapter (1-based)")
    parser.add_argument("--board", action="store_true",
                        help="time the melody by board rows, as a run plays it")
    parser.add_argument("--list", action="store_true",
                        help="also print every onset: time, track, keys")
    parser.add_argument("--main-gain", type=float, default=1.0)
    parser.add_argument("--second-gain", type=float, default=0.6)
    args = parser.parse_args()
    if shutil.which("mpg123") is None:
        sys.exit("mpg123 is needed to decode the samples (apt-get install mpg123)")

    chart = load_chart(args.song)
    samples = Samples(ROOT / "assets" / "sound" / "music")
    mix, events, report, problems = render(chart, args.chapter, args.board, args.main_gain,
                                           args.second_gain, samples)
    out = pathlib.Path(args.out or (pathlib.Path(args.song).stem + ".wav"))
    top = max((abs(x) for x in mix), default=0.0)
    write_wav(out, mix, 0.89 / top if top > 0 else 1.0)  # peak at about -1 dBFS
    for line in report:
        print(line)
    melody = sum(1 for event in events if event[3] == "main")
    print(f"{out}: {len(mix) / RATE:.2f} s, {melody} melody and {len(events) - melody} "
          "accompaniment onsets")
    if args.list:
        for start, length, names, voice in sorted(events):
            print(f"{start:8.3f} {length:6.3f} {voice:6} {'+'.join(names)}")
    for problem in problems:
        print("out of step:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
