"""Measures a recording of the game's mix: 16-bit interleaved samples as SDL's disk driver
writes them, with the sound log the game writes beside it (apps/melodybloom/SoundLog.h).

What comes out, per recording: the peak in dBFS, the samples at full scale, the true peak
(4 times oversampled), the integrated loudness (ITU-R BS.1770-4 with its gates), the stereo
width (side to mid level) and the correlation of left and right, the clicks (a sample whose
curvature is far above that of the few milliseconds around it), and for every tap the pitch of
the note it played against the key the chart gave it. Positions are in samples throughout:
the disk driver writes faster than real time.

numpy only (Debian's python3-numpy).
"""
import math

import numpy as np

from tools import piano_keys

FULL_SCALE = 32767
# Every tap's first note must sound within a quarter tone of its key.
MAX_CENTS = 50.0
# The window a tap's pitch is read from: after the hammer, before the next notes pile up.
PITCH_SKIP_SECONDS = 0.02
PITCH_WINDOW_SECONDS = 0.2
MIN_PITCH_WINDOW_SECONDS = 0.06
# A hammer's stroke, against as long just before it.
ATTACK_SECONDS = 0.04
# Half the band a partial is looked for in: more than a quarter tone, less than a semitone.
BAND_CENTS = 75.0
# A partial's peak stands this much (in power) over both edges of its band: 6 dB.
PEAK_OVER_EDGES = 4.0
# A tap has a note when the key's partials rise at least this much at its hammer.
MIN_RISE_DB = 3.0
# A click: a second difference this many times the mean of the few milliseconds around it,
# and above this level.
CLICK_RATIO = 20.0
CLICK_FLOOR = 0.03
CLICK_WINDOW_SECONDS = 0.004

_FREQUENCY = {name: 440.0 * 2.0 ** ((key - 69) / 12.0) for key, name in piano_keys.all_keys()}


def read_raw(path, channels=2):
    """The recording as floats (full scale 1), one row per frame."""
    data = np.fromfile(path, dtype="<i2")
    frames = len(data) // channels
    return data[: frames * channels].reshape(frames, channels).astype(np.float64) / 32768.0


def read_log(path):
    """(settings, events): the log's rate, channels and latency, and [(frame, kind, name)]."""
    settings, events = {}, []
    with open(path) as log:
        for line in log:
            parts = line.split()
            if not parts or parts[0].startswith("#"):
                continue
            if parts[0].isdigit() and len(parts) >= 3:
                name = parts[2][:-4] if parts[2].endswith(".mp3") else parts[2]
                events.append((int(parts[0]), parts[1], name))
            elif len(parts) == 2:
                settings[parts[0]] = float(parts[1]) if "." in parts[1] else int(parts[1])
    return settings, events


def db(value):
    return 20.0 * math.log10(value) if value > 0 else -math.inf


def _biquad_response(b, a, freqs, rate):
    z = np.exp(-2j * np.pi * freqs / rate)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def _k_weighting(freqs, rate):
    """The K filter's response (a high shelf for the head, then a high pass) at any rate."""
    gain, q, fc = 4.0, 1.0 / math.sqrt(2.0), 1500.0
    a_ = 10.0 ** (gain / 40.0)
    w0 = 2.0 * math.pi * fc / rate
    alpha = math.sin(w0) / (2.0 * q)
    cos = math.cos(w0)
    root = 2.0 * math.sqrt(a_) * alpha
    shelf_b = [a_ * ((a_ + 1) + (a_ - 1) * cos + root), -2 * a_ * ((a_ - 1) + (a_ + 1) * cos),
               a_ * ((a_ + 1) + (a_ - 1) * cos - root)]
    shelf_a = [(a_ + 1) - (a_ - 1) * cos + root, 2 * ((a_ - 1) - (a_ + 1) * cos),
               (a_ + 1) - (a_ - 1) * cos - root]
    q, fc = 0.5, 38.0
    w0 = 2.0 * math.pi * fc / rate
    alpha = math.sin(w0) / (2.0 * q)
    cos = math.cos(w0)
    pass_b = [(1 + cos) / 2, -(1 + cos), (1 + cos) / 2]
    pass_a = [1 + alpha, -2 * cos, 1 - alpha]
    return _biquad_response(shelf_b, shelf_a, freqs, rate) * _biquad_response(pass_b, pass_a,
                                                                             freqs, rate)


def k_weighted(samples, rate):
    """The samples through the K filter, done in the frequency domain with a second of zeros
    after them, so the result is the filter's causal output."""
    padded = len(samples) + rate
    size = 1 << (padded - 1).bit_length()
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    response = _k_weighting(freqs, rate)
    out = np.empty_like(samples)
    for c in range(samples.shape[1]):
        spectrum = np.fft.rfft(samples[:, c], size) * response
        out[:, c] = np.fft.irfft(spectrum, size)[: len(samples)]
    return out


def block_loudness(weighted, rate, seconds=0.4, overlap=0.75):
    """Loudness (LUFS) of every block of `seconds`, stepped by 1 - `overlap` of it."""
    size = int(round(seconds * rate))
    hop = max(1, int(round(size * (1.0 - overlap))))
    power = np.sum(weighted * weighted, axis=1)
    sums = np.concatenate(([0.0], np.cumsum(power)))
    starts = np.arange(0, max(0, len(power) - size) + 1, hop)
    mean = (sums[starts + size] - sums[starts]) / size
    with np.errstate(divide="ignore"):
        return starts, -0.691 + 10.0 * np.log10(mean)


def integrated_loudness(weighted, rate):
    """BS.1770-4 integrated loudness: 400 ms blocks, gated at -70 LUFS and 10 LU below."""
    _, blocks = block_loudness(weighted, rate)
    blocks = blocks[blocks > -70.0]
    if len(blocks) == 0:
        return -math.inf
    relative = -0.691 + 10.0 * np.log10(np.mean(10.0 ** ((blocks + 0.691) / 10.0))) - 10.0
    gated = blocks[blocks > relative]
    return float(-0.691 + 10.0 * np.log10(np.mean(10.0 ** ((gated + 0.691) / 10.0))))


def true_peak(samples, factor=4, taps_per_phase=24):
    """The highest level between samples, by a windowed-sinc interpolation `factor` times."""
    peak = float(np.max(np.abs(samples))) if len(samples) else 0.0
    half = taps_per_phase // 2
    n = np.arange(-half, half)
    for phase in range(1, factor):
        t = n + phase / factor
        kernel = np.sinc(t) * np.kaiser(len(t), 8.0)
        kernel /= np.sum(kernel)
        for c in range(samples.shape[1]):
            between = np.convolve(samples[:, c], kernel[::-1], mode="same")
            peak = max(peak, float(np.max(np.abs(between))))
    return peak


def stereo(samples):
    """(width in dB: side level against mid; correlation of left and right)."""
    left, right = samples[:, 0], samples[:, 1]
    mid, side = (left + right) / 2.0, (left - right) / 2.0
    mid_power, side_power = float(np.sum(mid * mid)), float(np.sum(side * side))
    width = 10.0 * math.log10(side_power / mid_power) if side_power > 0 and mid_power > 0 \
        else -math.inf
    denominator = math.sqrt(float(np.sum(left * left)) * float(np.sum(right * right)))
    correlation = float(np.sum(left * right)) / denominator if denominator > 0 else 1.0
    return width, correlation


def clicks(samples, rate, end=None):
    """Frames where the curvature jumps far above that of the few milliseconds around, up to
    `end` (the log's end: after it the program stops every voice and closes the device)."""
    end = len(samples) if end is None else min(end, len(samples))
    found = []
    window = max(3, int(CLICK_WINDOW_SECONDS * rate))
    kernel = np.ones(window) / window
    for c in range(samples.shape[1]):
        x = samples[:, c]
        curve = np.abs(x[2:] - 2.0 * x[1:-1] + x[:-2])
        local = np.convolve(curve, kernel, mode="same")
        hits = np.nonzero((curve > CLICK_FLOOR) & (curve > CLICK_RATIO * local))[0]
        found.extend(int(h) + 1 for h in hits if h + 1 < end)
    found.sort()
    # One click spans a few samples.
    merged = []
    for frame in found:
        if not merged or frame - merged[-1] > window:
            merged.append(frame)
    return merged


def _power(mono, start, size, padded):
    """The power spectrum of `size` samples from `start` (Hann window), per unit of window."""
    if start < 0 or start + size > len(mono):
        return None
    window = np.hanning(size)
    spectrum = np.abs(np.fft.rfft(mono[start:start + size] * window, padded)) ** 2
    return spectrum / np.sum(window * window)


def _band(freqs, centre):
    return np.nonzero((freqs > centre * 2 ** (-BAND_CENTS / 1200))
                      & (freqs < centre * 2 ** (BAND_CENTS / 1200)))[0]


def tap_pitches(samples, rate, events):
    """For every tap: (frame, key name, expected Hz, measured Hz or None, cents off, rise dB).

    A tap has a note when the key's partials rise at its hammer: the first tens of
    milliseconds against those just before, in bands of three quarter tones around each of the
    first eight partials (the upper ones are new even when the key still rings from before).
    The pitch is then read from what is new after the hammer, up to the next tap: the
    strongest frequency in the band, among the first four partials (low keys are weak in
    their fundamental), that stands highest. A tap that played nothing, or a key a semitone or more away, leaves the
    bands where they were: no pitch."""
    mono = samples.mean(axis=1)
    skip = int(PITCH_SKIP_SECONDS * rate)
    longest = int(PITCH_WINDOW_SECONDS * rate)
    shortest = int(MIN_PITCH_WINDOW_SECONDS * rate)
    attack = int(ATTACK_SECONDS * rate)
    padded = 1 << 17
    freqs = np.fft.rfftfreq(padded, 1.0 / rate)
    taps = [(frame, name) for frame, kind, name in events if kind == "tap"]
    results = []
    for index, (frame, name) in enumerate(taps):
        expected = _FREQUENCY.get(name)
        # Up to the next tap at a later frame (two tiles may be tapped in one frame step).
        following = next((f for f, _ in taps[index + 1:] if f > frame), frame + skip + longest)
        size = max(shortest, min(longest, following - frame - skip))
        after = _power(mono, frame + skip, size, padded)
        struck = _power(mono, frame, attack, padded)
        before = _power(mono, frame - attack, attack, padded)
        if expected is None or after is None or struck is None:
            results.append((frame, name, expected, None, None, None))
            continue
        if before is None:
            before = np.zeros_like(struck)
        rise = -math.inf
        for partial in range(1, 9):
            band = _band(freqs, expected * partial)
            if expected * partial > rate / 2 * 0.9 or len(band) == 0:
                break
            now, then = float(np.sum(struck[band])), float(np.sum(before[band]))
            rise = max(rise, 10.0 * math.log10(now / then) if then > 0 else math.inf)
        # What is new after the hammer: the power after it less the power as long before it.
        # A key struck again while it rings may read less than before (the two strikes
        # beat): for a repeat the power after the hammer is read as it is.
        earlier = _power(mono, frame - size, size, padded)
        repeat = any(f < frame and frame - f < rate and n == name for f, n in taps[:index])
        new = after if repeat or earlier is None else np.maximum(after - earlier, 0.0)
        best = None
        for harmonic in range(1, 5):
            band = _band(freqs, expected * harmonic)
            if expected * harmonic > rate / 2 * 0.9 or len(band) < 3:
                break
            # The highest peak inside the band: a strong neighbour a semitone away only
            # slopes up to the band's edge.
            inside = band[1:-1]
            peaks = inside[(new[inside] > new[inside - 1]) & (new[inside] >= new[inside + 1])]
            if len(peaks) == 0:
                continue
            k = peaks[int(np.argmax(new[peaks]))]
            # and one that stands over the band's edges, not a ripple on a neighbour's slope.
            if new[k] < PEAK_OVER_EDGES * max(new[band[0]], new[band[-1]]):
                continue
            if best is not None and new[k] <= best[0]:
                continue
            # A parabola through the peak's bins (in dB) finds it between them.
            shift = 0.0
            a, b, c = (10.0 * math.log10(max(new[i], 1e-30)) for i in (k - 1, k, k + 1))
            if a - 2 * b + c != 0:
                shift = max(-0.5, min(0.5, 0.5 * (a - c) / (a - 2 * b + c)))
            best = (new[k], (k + shift) * rate / padded / harmonic)
        if best is None or rise < MIN_RISE_DB:
            results.append((frame, name, expected, None, None, rise))
            continue
        cents = 1200.0 * math.log2(best[1] / expected)
        results.append((frame, name, expected, best[1], cents, rise))
    return results


REST_NAMES = ("mute", "empty")


def against_chart(events, chart):
    """The events with each tap's key taken from the chart (the first key of the k-th tile's
    note), and the taps whose logged key differs from it. A rest in the chart keeps what the
    tap played (its tile's accompaniment)."""
    taps, wrong, out = 0, [], []
    for frame, kind, name in events:
        if kind == "tap" and chart is not None:
            if taps < len(chart) and chart[taps] not in REST_NAMES:
                if chart[taps] != name:
                    wrong.append((frame, name, chart[taps]))
                name = chart[taps]
            taps += 1
        out.append((frame, kind, name))
    return out, wrong


def measure(raw_path, log_path, chart=None):
    """Every figure of one recording, as a dict; with `chart` (every tile's first key, in
    order) each tap's pitch is held against the chart's key rather than the logged one."""
    settings, events = read_log(log_path)
    events, off_chart = against_chart(events, chart)
    rate = settings.get("rate", 44100)
    channels = settings.get("channels", 2)
    samples = read_raw(raw_path, channels)
    ints = np.abs(np.round(samples * 32768.0))
    peak = float(np.max(np.abs(samples))) if len(samples) else 0.0
    weighted = k_weighted(samples, rate)
    width, correlation = stereo(samples) if channels >= 2 else (-math.inf, 1.0)
    pitches = tap_pitches(samples, rate, events)
    result = {
        "seconds": len(samples) / rate,
        "peak_dbfs": db(peak),
        "full_scale": int(np.sum(ints >= FULL_SCALE)),
        "true_peak_dbtp": db(true_peak(samples)),
        "lufs": integrated_loudness(weighted, rate),
        "width_db": width,
        "correlation": correlation,
        "mono_loss_db": mono_loss(samples, weighted, rate) if channels >= 2 else 0.0,
        "clicks": clicks(samples, rate, settings.get("end")),
        "taps": len(pitches),
        "silent_taps": sum(1 for p in pitches if p[3] is None),
        "wrong_pitches": sum(1 for p in pitches if p[3] is not None and abs(p[4]) > MAX_CENTS),
        "worst_cents": max((abs(p[4]) for p in pitches if p[4] is not None), default=0.0),
        "pitches": pitches,
        "off_chart": off_chart,
        "effects": effect_levels(weighted, rate, events),
        "limiter_db": settings.get("limiter_db", 0.0),
    }
    return result


def mono_loss(samples, weighted, rate):
    """How much quieter the run is played in mono (left and right summed), in LU."""
    mono = weighted.mean(axis=1, keepdims=True)
    stereo_lufs = integrated_loudness(weighted, rate)
    # One channel of a mono signal reads 3 dB under both of a centred stereo one.
    mono_lufs = integrated_loudness(np.hstack([mono, mono]), rate)
    return stereo_lufs - mono_lufs


def effect_levels(weighted, rate, events):
    """For each effect: (frame, name, its momentary loudness, the loudest the music was in
    the three seconds before it), both in LUFS over 400 ms."""
    starts, blocks = block_loudness(weighted, rate, 0.4, 0.9)
    levels = []
    for frame, kind, name in events:
        if kind != "effect":
            continue
        own = blocks[(starts >= frame) & (starts <= frame + int(0.2 * rate))]
        music = blocks[(starts + int(0.4 * rate) <= frame) & (starts >= frame - 3 * rate)]
        levels.append((frame, name, float(np.max(own)) if len(own) else -math.inf,
                       float(np.max(music)) if len(music) else -math.inf))
    return levels
