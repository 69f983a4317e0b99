#!/usr/bin/env python3
"""Renders the sound effects assets/sound/audio/*.mp3 from a General MIDI soundfont with
fluidsynth and encodes them with lame, the same way as the piano samples (render_piano.py).

Not part of the package build: the rendered files are committed. Re-run after changing a
phrase below:

    apt-get install fluidsynth fluid-soundfont-gm lame
    python3 -m tools.sound.render_effects          # writes assets/sound/audio/*.mp3
"""
import pathlib
import sys
import tempfile

from tools.sound import soundlib as sl

KBPS = 112


def _arpeggio(channel, keys, start, step, velocity, hold_until):
    """One note per key, `step` seconds apart, each held until `hold_until`."""
    return [(start + i * step, channel, key, velocity, hold_until - (start + i * step))
            for i, key in enumerate(keys)]


# Each effect: General MIDI programs by channel, notes (start s, channel, key, velocity,
# length s), the longest it may last, its fade-out and its peak level.
EFFECTS = {
    # A miss: a low, dull cluster of neighbouring semitones, over quickly.
    "error_piano": dict(
        programs={0: sl.ACOUSTIC_GRAND_PIANO},
        notes=[(0.0, 0, key, 118, 0.30) for key in (30, 36, 37, 38, 39, 42)],
        max_seconds=0.65, fade_seconds=0.25, peak_dbfs=-3.0),
    # A reward: two bright bell strokes a fourth apart, like a coin dropping in.
    "use_coin": dict(
        programs={0: sl.GLOCKENSPIEL, 1: sl.CELESTA},
        notes=[(0.0, 0, 83, 110, 0.08), (0.075, 0, 88, 120, 0.45),
               (0.0, 1, 83, 80, 0.08), (0.075, 1, 88, 90, 0.45)],
        max_seconds=0.7, fade_seconds=0.25, peak_dbfs=-6.0),
    # The end of a run: a soft phrase falling through a minor triad to a low resting chord.
    "game_over": dict(
        programs={0: sl.ACOUSTIC_GRAND_PIANO},
        notes=_arpeggio(0, (72, 67, 63), 0.0, 0.17, 92, 0.51)
        + [(0.51, 0, key, velocity, 0.9) for key, velocity in ((60, 96), (55, 80), (48, 88))],
        max_seconds=1.7, fade_seconds=0.4, peak_dbfs=-3.0),
    # A new level: brass rising through the major triad to a held chord, piano doubling on top.
    "leveup": dict(
        programs={0: sl.BRASS_SECTION, 1: sl.ACOUSTIC_GRAND_PIANO},
        notes=_arpeggio(0, (60, 64, 67), 0.0, 0.11, 105, 0.33)
        + [(0.33, 0, key, 118, 0.75) for key in (60, 64, 67, 72)]
        + _arpeggio(1, (72, 76, 79), 0.0, 0.11, 90, 0.33)
        + [(0.33, 1, key, 100, 0.75) for key in (76, 79, 84)],
        max_seconds=1.5, fade_seconds=0.35, peak_dbfs=-3.0),
    # Songs unlocked: a quick sparkle of celesta up a major seventh chord over a piano chord,
    # capped by a glockenspiel stroke.
    "unlock": dict(
        programs={0: sl.ACOUSTIC_GRAND_PIANO, 1: sl.CELESTA, 2: sl.GLOCKENSPIEL},
        notes=[(0.0, 0, key, 88, 0.8) for key in (60, 67, 72, 76, 79)]
        + _arpeggio(1, (84, 88, 91, 95, 98), 0.0, 0.05, 100, 0.8)
        + [(0.25, 2, 100, 105, 0.6)],
        max_seconds=1.4, fade_seconds=0.4, peak_dbfs=-4.0),
}


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    args, soundfont, out = sl.command_line(__doc__, root / "assets" / "sound" / "audio",
                                           "render only these effects")
    with tempfile.TemporaryDirectory() as scratch:
        for name, effect in EFFECTS.items():
            if args.only and name not in args.only:
                continue
            end = max(start + length for start, _, _, _, length in effect["notes"]) + 1.0
            seconds, gain = sl.render_mp3(
                out / f"{name}.mp3", effect["notes"], effect["programs"], end,
                effect["max_seconds"], effect["fade_seconds"], effect["peak_dbfs"], soundfont,
                pathlib.Path(scratch), KBPS)
            print(f"{name:12} {seconds:.2f} s  gain {sl.db(gain):+.1f} dB", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
