"""The sound check's meter on recordings made up here, whose figures are known: it must tell a
clean run from a clipped one, a tap with its note from a silent or a mistuned one."""
import math
import os
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", ".."))
from tools.sound import mixmeter  # noqa: E402

RATE = 44100


def note(hz, seconds, level):
    """A struck string's likeness: a few partials, a fast attack, a decay."""
    t = np.arange(int(seconds * RATE)) / RATE
    envelope = np.minimum(1.0, t / 0.003) * np.exp(-t / 0.5)
    wave = sum(np.sin(2 * np.pi * hz * k * t) / k for k in (1, 2, 3))
    return level * envelope * wave / 1.8


def recording(taps, played, seconds=4.0):
    """Stereo samples with `played` (frame, Hz or None) mixed in, and the log's taps."""
    mix = np.zeros(int(seconds * RATE))
    for frame, hz in played:
        if hz:
            tone = note(hz, 1.2, 0.3)
            end = min(len(mix), frame + len(tone))
            mix[frame:end] += tone[: end - frame]
    return np.stack([mix, mix * 0.9], axis=1), [(f, "tap", name) for f, name in taps]


class MeterTest(unittest.TestCase):
    def test_tap_pitches(self):
        # c1 (middle C) three times, then e1 and g1: right, silent, a quarter tone and a bit
        # sharp, right, and a semitone flat (which is no g1 at all).
        c1, e1, g1 = 261.626, 329.628, 391.995
        frames = [int(RATE * s) for s in (0.2, 0.8, 1.4, 2.0, 2.6)]
        taps = [(frames[0], "c1"), (frames[1], "c1"), (frames[2], "c1"), (frames[3], "e1"),
                (frames[4], "g1")]
        played = [(frames[0], c1), (frames[1], None), (frames[2], c1 * 2 ** (60 / 1200)),
                  (frames[3], e1), (frames[4], g1 * 2 ** (-1 / 12))]
        samples, events = recording(taps, played)
        results = mixmeter.tap_pitches(samples, RATE, events)
        cents = [r[4] for r in results]
        self.assertLess(abs(cents[0]), 5)
        self.assertIsNone(results[1][3], "a tap that played nothing has no note")
        self.assertGreater(cents[2], mixmeter.MAX_CENTS)
        self.assertLess(abs(cents[3]), 5)
        self.assertIsNone(results[4][3], "a semitone away is not the key's note")

    def test_levels(self):
        # A 1 kHz tone at -20 dBFS on both channels reads -20 LUFS; clipped, it has samples
        # at full scale; the same on both sides has no width.
        t = np.arange(RATE * 3) / RATE
        tone = 0.1 * np.sin(2 * np.pi * 1000 * t)
        samples = np.stack([tone, tone], axis=1)
        weighted = mixmeter.k_weighted(samples, RATE)
        self.assertAlmostEqual(mixmeter.integrated_loudness(weighted, RATE), -20.0, delta=0.15)
        width, correlation = mixmeter.stereo(samples)
        self.assertEqual(width, -math.inf)
        self.assertAlmostEqual(correlation, 1.0, places=6)
        # Between two samples a sine at a quarter of the rate peaks 3 dB over both.
        quarter = np.sin(2 * np.pi * (RATE / 4) * np.arange(4096) / RATE + np.pi / 4) * 0.5
        peak = mixmeter.true_peak(np.stack([quarter, quarter], axis=1))
        self.assertAlmostEqual(mixmeter.db(peak), mixmeter.db(0.5), delta=0.3)
        self.assertGreater(peak, float(np.max(np.abs(quarter))) * 1.3)

    def test_clicks_and_full_scale(self):
        t = np.arange(RATE) / RATE
        tone = 0.3 * np.sin(2 * np.pi * 220 * t)
        self.assertEqual(mixmeter.clicks(np.stack([tone, tone], axis=1), RATE), [])
        cut = tone.copy()
        cut[20000:] = 0.0  # a voice stopped mid-swing
        cut[20000 - (20000 % 200) + 50:20000] = cut[20000 - (20000 % 200) + 50:20000]
        found = mixmeter.clicks(np.stack([cut, cut], axis=1), RATE)
        self.assertTrue(any(abs(f - 20000) < 5 for f in found), found)
        with tempfile.TemporaryDirectory() as folder:
            raw, log = os.path.join(folder, "run.raw"), os.path.join(folder, "run.log")
            loud = np.clip(np.stack([tone, tone], axis=1) * 4.0, -1.0, 32767 / 32768)
            (np.round(loud * 32768).astype("<i2")).tofile(raw)
            with open(log, "w") as out:
                out.write("rate 44100\nchannels 2\nlatency 0\n")
            figures = mixmeter.measure(raw, log)
            self.assertGreater(figures["full_scale"], 1000)
            self.assertAlmostEqual(figures["peak_dbfs"], 0.0, delta=0.01)


if __name__ == "__main__":
    unittest.main()
