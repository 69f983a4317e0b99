#!/usr/bin/env python3
"""Renders the 88 piano samples assets/sound/music/<pitch name>.mp3 from a General MIDI
soundfont (Acoustic Grand Piano) with fluidsynth and encodes them with lame.

Not part of the package build: the rendered mp3 files are committed, so building needs no
soundfont. Re-run after changing the settings below:

    apt-get install fluidsynth fluid-soundfont-gm lame
    python3 -m tools.sound.render_piano            # writes assets/sound/music/*.mp3

Every sample starts with its attack at the first sample (the silence fluidsynth renders before
the attack is cut), holds the key for NOTE_SECONDS, keeps the release up to MAX_SECONDS, fades
out over FADE_SECONDS and is scaled so that its peak is PEAK_DBFS: every key reaches the same
peak, which keeps the bass accompaniment from drowning the melody above it.
"""
import pathlib
import sys
import tempfile

from tools.piano_keys import all_keys
from tools.sound import soundlib

NOTE_SECONDS = 1.2
MAX_SECONDS = 1.8
FADE_SECONDS = 0.25
VELOCITY = 100
PEAK_DBFS = -3.0
KBPS = 112


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    args, soundfont, out = soundlib.command_line(__doc__, root / "assets" / "sound" / "music",
                                                 "render only these pitch names")
    with tempfile.TemporaryDirectory() as scratch:
        for key, name in all_keys():
            if args.only and name not in args.only:
                continue
            seconds, gain = soundlib.render_mp3(
                out / f"{name}.mp3", [(0.0, 0, key, VELOCITY, NOTE_SECONDS)],
                {0: soundlib.ACOUSTIC_GRAND_PIANO}, NOTE_SECONDS + 1.0, MAX_SECONDS, FADE_SECONDS,
                PEAK_DBFS, soundfont, pathlib.Path(scratch), KBPS)
            print(f"{name:5} MIDI {key:3}  {seconds:.2f} s  gain {soundlib.db(gain):+.1f} dB",
                  flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
