#!/usr/bin/env python3
"""Renders the 88 piano samples assets/sound/music/<pitch name>.mp3 from a General MIDI
soundfont (Acoustic Grand Piano) with fluidsynth and encodes them with lame.

Not part of the package build: the rendered mp3 files are committed, so building needs no
soundfont. Re-run after changing the settings below:

    apt-get install fluidsynth fluid-soundfont-gm lame
    python3 tools/sound/render_piano.py            # writes assets/sound/music/*.mp3

Every sample starts with its attack at the first sample (the silence fluidsynth renders before
the attack is cut), holds the key for NOTE_SECONDS, keeps the release up to MAX_SECONDS, fades
out over FADE_SECONDS and is scaled so that its peak is PEAK_DBFS: every key reaches the same
peak, which keeps the bass accompaniment from drowning the melody above it.
"""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import soundlib  # noqa: E402

NOTE_SECONDS = 1.2
MAX_SECONDS = 1.8
FADE_SECONDS = 0.25
VELOCITY = 100
PEAK_DBFS = -3.0
KBPS = 112

LOWEST_MIDI_KEY = 21  # A0, the lowest key of a piano, is "A-2"
_SEMITONES = ("C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "#A", "B")


def pitch_name(midi_key):
    """The game's name of a piano key: "A-2" … "B-2", "C-1" … "B-1", "C-0" … "B-0" (upper case),
    "c" … "b", "c1" … "b4", "c5"; sharps with a leading "#". Middle C (MIDI 60) is "c1"."""
    octave = midi_key // 12 - 1  # scientific octave: MIDI 60 is C4
    semitone = _SEMITONES[midi_key % 12]
    if octave <= 2:
        return semitone + "-" + str(2 - octave)
    letter = semitone.lower()
    return letter if octave == 3 else letter + str(octave - 3)


def all_keys():
    return [(key, pitch_name(key)) for key in range(LOWEST_MIDI_KEY, LOWEST_MIDI_KEY + 88)]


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
