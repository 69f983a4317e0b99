#!/usr/bin/env python3
"""Measures the committed sounds after a re-render: duration, peak level and where the attack
starts, decoded the way a player decodes them.

    python3 -m tools.sound.check_sounds             # all of assets/sound/**/*.mp3

With mpg123 installed the files are decoded gaplessly (the LAME Info tag's encoder delay and
padding are dropped), which is how the attack reaches sample 0. Without it sox decodes them
like a plain decoder that ignores the tag: the Info frame (1152 samples) and the codec delay
(1105 samples) then come first, about 51 ms. Exits with 1 when a file looks wrong.
"""
import argparse
import array
import math
import pathlib
import shutil
import subprocess
import sys

from tools.sound.soundlib import SAMPLE_RATE as RATE, decode_gapless
MAX_GAPLESS_ATTACK_MS = 3.0
MAX_PEAK_DBFS = -1.0


def decode(path):
    if shutil.which("mpg123"):
        return decode_gapless(path), True
    raw = subprocess.run(["sox", str(path), "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    pcm = array.array("h")
    pcm.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        pcm.byteswap()
    return pcm, False


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="*", help="mp3 files (default: every committed sound)")
    args = parser.parse_args()
    files = [pathlib.Path(f) for f in args.files] or sorted((root / "assets" / "sound").rglob("*.mp3"))

    failures = 0
    latest_attack = 0.0
    for path in files:
        pcm, gapless = decode(path)
        top = max((abs(x) for x in pcm), default=0)
        if top == 0:
            print(f"{path.name:18} silent")
            failures += 1
            continue
        # The attack: the first sample within 50 dB of the peak.
        attack = next(i for i, x in enumerate(pcm) if abs(x) >= top * 10 ** (-50 / 20))
        attack_ms = attack * 1000 / RATE
        latest_attack = max(latest_attack, attack_ms)
        peak_dbfs = 20 * math.log10(top / 32768)
        problems = []
        if gapless and attack_ms > MAX_GAPLESS_ATTACK_MS:
            problems.append("late attack")
        if peak_dbfs > MAX_PEAK_DBFS:
            problems.append("too hot")
        failures += bool(problems)
        print(f"{path.parent.name}/{path.name:14} {len(pcm) / RATE:5.2f} s  peak {peak_dbfs:6.2f} dBFS  "
              f"attack {attack_ms:5.1f} ms  {path.stat().st_size // 1024:3d} KiB  {' '.join(problems)}")
    decoder = "mpg123, gapless" if shutil.which("mpg123") else "sox, tag ignored"
    print(f"{len(files)} files, latest attack {latest_attack:.1f} ms ({decoder})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
