"""A picture of a recording: its waveform (left channel up, right channel down, peak and RMS
per column, with the limiter's ceiling in yellow and full scale in red) over its spectrum in
time (log frequency from 40 Hz to 16 kHz, lines at 100 Hz, 1 kHz and 10 kHz, 70 dB of range).
A PNG written with numpy and zlib alone."""
import struct
import zlib

import numpy as np

WIDTH = 960
WAVE_HEIGHT = 200
SPECTRUM_HEIGHT = 240
CEILING = 0.84  # SdlAudio::kCeiling
LOWEST_HZ = 40.0
HIGHEST_HZ = 16000.0
RANGE_DB = 70.0


def _png(path, rgb):
    height, width, _ = rgb.shape
    rows = b"".join(b"\x00" + rgb[y].tobytes() for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))


def _waveform(samples):
    image = np.full((WAVE_HEIGHT, WIDTH, 3), 24, dtype=np.uint8)
    half = WAVE_HEIGHT // 2
    columns = np.array_split(samples, WIDTH)
    for x, column in enumerate(columns):
        if len(column) == 0:
            continue
        for channel, colour, sign in ((0, (90, 200, 255), -1), (1, (255, 170, 80), 1)):
            peak = float(np.max(np.abs(column[:, channel])))
            rms = float(np.sqrt(np.mean(column[:, channel] ** 2)))
            top = int(round(peak * (half - 2)))
            body = int(round(rms * (half - 2)))
            for length, shade in ((top, 0.55), (body, 1.0)):
                if sign < 0:
                    image[half - length:half, x] = [int(c * shade) for c in colour]
                else:
                    image[half:half + length, x] = [int(c * shade) for c in colour]
    for level, colour in ((CEILING, (220, 220, 60)), (1.0, (230, 60, 60))):
        offset = int(round(level * (half - 2)))
        image[max(0, half - offset), :] = colour
        image[min(WAVE_HEIGHT - 1, half + offset), :] = colour
    return image


def _spectrum(samples, rate):
    mono = samples.mean(axis=1)
    size = 4096
    hop = max(1, (len(mono) - size) // WIDTH)
    window = np.hanning(size)
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    rows = np.geomspace(LOWEST_HZ, HIGHEST_HZ, SPECTRUM_HEIGHT)[::-1]
    bins = np.clip(np.searchsorted(freqs, rows), 1, len(freqs) - 1)
    levels = np.full((SPECTRUM_HEIGHT, WIDTH), -200.0)
    for x in range(WIDTH):
        segment = mono[x * hop:x * hop + size]
        if len(segment) < size:
            break
        power = np.abs(np.fft.rfft(segment * window)) ** 2 / np.sum(window ** 2)
        levels[:, x] = 10.0 * np.log10(power[bins] + 1e-20)
    # The loudest partials at the top of the scale, RANGE_DB below them black.
    top = np.percentile(levels[levels > -200.0], 99.7) if np.any(levels > -200.0) else 0.0
    t = np.clip((levels - (top - RANGE_DB)) / RANGE_DB, 0.0, 1.0)
    image = np.zeros((SPECTRUM_HEIGHT, WIDTH, 3), dtype=np.uint8)
    image[..., 0] = (255 * np.clip(1.6 * t - 0.2, 0, 1)).astype(np.uint8)
    image[..., 1] = (255 * np.clip(2.0 * t - 1.0, 0, 1)).astype(np.uint8)
    image[..., 2] = (255 * np.clip(np.sin(np.pi * t) * 0.9, 0, 1)).astype(np.uint8)
    # Faint lines at 100 Hz, 1 kHz and 10 kHz.
    for hz in (100.0, 1000.0, 10000.0):
        y = int(round((SPECTRUM_HEIGHT - 1) * (1.0 - np.log(hz / LOWEST_HZ) /
                                                np.log(HIGHEST_HZ / LOWEST_HZ))))
        image[y, ::4] = (90, 90, 90)
    return image


def write(path, samples, rate, label=""):
    # Leading silence (the loading step) would take half the picture.
    loud = np.nonzero(np.max(np.abs(samples), axis=1) > 1e-3)[0]
    if len(loud):
        samples = samples[max(0, loud[0] - rate // 10):loud[-1] + rate // 10]
    image = np.concatenate([_waveform(samples), np.full((4, WIDTH, 3), 60, np.uint8),
                            _spectrum(samples, rate)])
    _png(path, image)
