"""Shared pieces of the sound tools: a tiny Standard MIDI File writer, rendering through
fluidsynth, clean-up of the rendered audio (mono, onset trim, tail fade, gain), WAV writing,
encoding with lame and gapless decoding with mpg123.

Only the sound tools use this; the package build copies the committed mp3 files and needs
none of these programs.
"""
import argparse
import array
import math
import pathlib
import shutil
import struct
import subprocess
import sys
import wave

SAMPLE_RATE = 44100
SOUNDFONT_CANDIDATES = (
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
)

# General MIDI programs used by the renderers (0-based).
ACOUSTIC_GRAND_PIANO = 0
CELESTA = 8
GLOCKENSPIEL = 9
MUSIC_BOX = 10
TRUMPET = 56
BRASS_SECTION = 61

_TICKS_PER_QUARTER = 480
_MICROSECONDS_PER_QUARTER = 500000  # 120 bpm: one tick is 1/960 s


def find_soundfont(explicit=None):
    candidates = [explicit] if explicit else list(SOUNDFONT_CANDIDATES)
    for candidate in candidates:
        if candidate and pathlib.Path(candidate).is_file():
            return pathlib.Path(candidate)
    sys.exit("no General MIDI soundfont found; install fluid-soundfont-gm or pass --soundfont")


def require_tools(*names):
    missing = [name for name in names if shutil.which(name) is None]
    if missing:
        sys.exit("missing tools: " + ", ".join(missing) + " (apt-get install fluidsynth lame)")


def _variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


def _ticks(seconds):
    return int(round(seconds * 1_000_000 / _MICROSECONDS_PER_QUARTER * _TICKS_PER_QUARTER))


def write_midi(path, notes, programs, end_seconds):
    """Writes a format-0 MIDI file.

    notes: iterable of (start seconds, channel, key, velocity, length seconds).
    programs: {channel: General MIDI program}.
    end_seconds: time of the end-of-track event, so the renderer keeps the release tail.
    """
    events = []  # (tick, order, bytes); note-offs sort before note-ons at the same tick
    for channel, program in programs.items():
        events.append((0, 0, bytes([0xC0 | channel, program])))
    for start, channel, key, velocity, length in notes:
        events.append((_ticks(start), 2, bytes([0x90 | channel, key, velocity])))
        events.append((_ticks(start + length), 1, bytes([0x80 | channel, key, 0])))
    events.sort(key=lambda event: (event[0], event[1]))

    track = bytearray()
    track += b"\x00\xff\x51\x03" + _MICROSECONDS_PER_QUARTER.to_bytes(3, "big")
    now = 0
    for tick, _, data in events:
        track += _variable_length(tick - now) + data
        now = tick
    end_tick = max(now, _ticks(end_seconds))
    track += _variable_length(end_tick - now) + b"\xff\x2f\x00"

    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, _TICKS_PER_QUARTER)
    pathlib.Path(path).write_bytes(header + b"MTrk" + struct.pack(">I", len(track)) + track)


def render(midi_path, raw_path, soundfont):
    """Renders a MIDI file to raw 32-bit float stereo and returns it as a mono float array."""
    subprocess.run(
        ["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.5",
         "-r", str(SAMPLE_RATE), "-T", "raw", "-O", "float", "-E", "little",
         "-F", str(raw_path), str(soundfont), str(midi_path)],
        check=True, stdout=subprocess.DEVNULL)
    stereo = array.array("f")
    stereo.frombytes(pathlib.Path(raw_path).read_bytes())
    if sys.byteorder != "little":
        stereo.byteswap()
    return array.array("f", ((stereo[i] + stereo[i + 1]) * 0.5 for i in range(0, len(stereo) - 1, 2)))


def peak(samples):
    return max((abs(x) for x in samples), default=0.0)


def db(value):
    return 20 * math.log10(value) if value > 0 else float("-inf")


def trim(samples, max_seconds, fade_seconds, onset_db=-50.0, tail_db=-60.0):
    """Cuts the silence before the attack (so the sound starts at sample 0), ends the sound
    where it has decayed below tail_db of its peak or at max_seconds, and fades out the end."""
    top = peak(samples)
    if top == 0:
        return array.array("f")
    onset_level = top * 10 ** (onset_db / 20)
    start = next(i for i, x in enumerate(samples) if abs(x) >= onset_level)
    tail_level = top * 10 ** (tail_db / 20)
    last = max(i for i, x in enumerate(samples) if abs(x) >= tail_level)
    end = min(last + 1, start + int(max_seconds * SAMPLE_RATE))
    out = samples[start:end]
    fade = min(int(fade_seconds * SAMPLE_RATE), len(out))
    for n in range(fade):
        # Raised-cosine fade: no corner at either end.
        out[len(out) - fade + n] *= 0.5 * (1 + math.cos(math.pi * (n + 1) / fade))
    return out


def write_wav(path, samples, gain):
    """Mono 16-bit WAV of float samples times `gain`, clipped to full scale."""
    pcm = array.array("h", (max(-32767, min(32767, int(round(x * gain * 32767)))) for x in samples))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(pcm.tobytes())


def encode_mp3(wav_path, mp3_path, kbps):
    """Mono CBR mp3. The LAME Info tag (kept) records the encoder delay and padding, so a
    gapless-aware decoder drops them and the attack is at the first decoded sample."""
    subprocess.run(
        ["lame", "--quiet", "-m", "m", "-b", str(kbps), "-q", "2", "--noreplaygain",
         "--resample", "44.1", str(wav_path), str(mp3_path)],
        check=True)


def decode_gapless(path):
    """Mono 16-bit samples of an mp3 file decoded by mpg123, without the encoder delay and
    padding that the LAME Info tag records."""
    raw = subprocess.run(["mpg123", "-q", "--gapless", "-m", "-r", str(SAMPLE_RATE), "-e", "s16",
                          "-s", str(path)], capture_output=True, check=True).stdout
    pcm = array.array("h")
    pcm.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        pcm.byteswap()
    return pcm


def command_line(description, default_out, only_help):
    """The renderers' shared options; returns the parsed arguments, the soundfont and the
    output folder (created)."""
    parser = argparse.ArgumentParser(description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=str(default_out), help="output folder")
    parser.add_argument("--soundfont", help="General MIDI soundfont (default: FluidR3_GM.sf2)")
    parser.add_argument("--only", nargs="*", help=only_help)
    args = parser.parse_args()
    require_tools("fluidsynth", "lame")
    soundfont = find_soundfont(args.soundfont)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    return args, soundfont, out


def render_mp3(mp3_path, notes, programs, end_seconds, max_seconds, fade_seconds, peak_dbfs,
               soundfont, scratch, kbps):
    """Renders MIDI notes to a trimmed, faded mp3 whose peak is `peak_dbfs`; returns its length
    in seconds and the gain applied."""
    midi = scratch / "sound.mid"
    write_midi(midi, notes, programs, end_seconds)
    samples = trim(render(midi, scratch / "sound.raw", soundfont), max_seconds, fade_seconds)
    gain = 10 ** (peak_dbfs / 20) / peak(samples)
    wav = scratch / "sound.wav"
    write_wav(wav, samples, gain)
    encode_mp3(wav, mp3_path, kbps)
    return len(samples) / SAMPLE_RATE, gain
