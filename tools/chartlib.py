"""Compiles the readable song sources of assets/songs/ into the game's chart JSON.

A source names its pitches in scientific notation (C4 is middle C, sharps and flats allowed),
its durations in tiles, and its accompaniment either as notes or as chord symbols played in a
pattern. The compiler checks bar lengths, the agreement of melody and accompaniment, the
piano's range and the chart limits, so a slip in a source stops the build with the song, the
phrase and the bar that is wrong. assets/README.md describes the notation.
"""
from fractions import Fraction
import re

from tools.piano_keys import HIGHEST_KEY, LOWEST_KEY, pitch_name
from tools.stage_error import StageError

# Limits of the chart reader.
MAX_CHAPTERS = 5
MAX_PERIODS = 100
MAX_NOTES = 200

DEFAULT_BASE_BEATS = 32
DURATION_LETTERS = "GHIJKLMNO"  # 256 ... 1 beat units

_SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_PITCH = re.compile(r"^([A-G])(#|b)?(-?\d)$")
_CHORD = re.compile(r"^([A-G])(#|b)?(maj7|m7|m6|dim7|dim|aug|sus4|sus2|m|7|6)?(?:/([A-G])(#|b)?)?$")
_QUALITIES = {
    None: [0, 4, 7],
    "m": [0, 3, 7],
    "7": [0, 4, 7, 10],
    "m7": [0, 3, 7, 10],
    "maj7": [0, 4, 7, 11],
    "6": [0, 4, 7, 9],
    "m6": [0, 3, 7, 9],
    "dim": [0, 3, 6],
    "dim7": [0, 3, 6, 9],
    "aug": [0, 4, 8],
    "sus4": [0, 5, 7],
    "sus2": [0, 2, 7],
}
PATTERN_CHARS = set("FBACO13578-.")


class ChartError(StageError):
    pass


def midi_of(text):
    """MIDI key number of a scientific pitch name such as "C4", "F#3" or "Bb2"."""
    match = _PITCH.match(text)
    if not match:
        raise ChartError(f"'{text}' is not a pitch (write C4, F#3, Bb2)")
    letter, accidental, octave = match.groups()
    key = (int(octave) + 1) * 12 + _SEMITONES[letter]
    key += {"#": 1, "b": -1, None: 0}[accidental]
    return key


def duration_text(units):
    """Duration letters of a beat count, largest first, each letter at most once."""
    if units < 1 or units > 511:
        raise ChartError(f"a duration of {units} beat units cannot be written")
    letters = ""
    for index, letter in enumerate(DURATION_LETTERS):
        value = 256 >> index
        if units & value:
            letters += letter
    return letters


def parse_duration(text):
    try:
        value = Fraction(text)
    except (ValueError, ZeroDivisionError):
        raise ChartError(f"'{text}' is not a duration in tiles") from None
    if value <= 0:
        raise ChartError(f"duration '{text}' must be positive")
    return value


class Note:
    """One note, chord or rest of a track: MIDI keys (empty for a rest) and tiles."""

    def __init__(self, keys, tiles):
        self.keys = keys
        self.tiles = tiles

    @property
    def is_rest(self):
        return not self.keys


def split_tokens(text):
    """Whitespace-separated tokens; "|" is a bar line."""
    return text.replace("|", " | ").split()


def parse_notes(text, transpose):
    """A note track: tokens PITCH[+PITCH...][:DURATION][~] or r[:DURATION], bar lines "|".
    A trailing "~" ties the note to the next one, which must sound the same keys; the two
    become one note, while the bar check still sees both parts.
    Returns the notes and, for the bar check, the items (tiles, or None for a bar line)."""
    notes, items = [], []
    tied = False
    for token in split_tokens(text):
        if token == "|":
            items.append(None)
            continue
        ties_on = token.endswith("~")
        head, _, duration = token.rstrip("~").partition(":")
        tiles = parse_duration(duration) if duration else Fraction(1)
        if head == "r":
            keys = []
        else:
            keys = [midi_of(part) + transpose for part in head.split("+")]
            if len(set(keys)) != len(keys):
                raise ChartError(f"'{token}' names a key twice")
            if any(key < LOWEST_KEY or key > HIGHEST_KEY for key in keys):
                raise ChartError(f"'{token}' is outside the piano's 88 keys")
        if tied:
            if keys != notes[-1].keys:
                raise ChartError(f"'{token}' is tied from a note with other keys")
            notes[-1].tiles += tiles
        else:
            notes.append(Note(keys, tiles))
        items.append(tiles)
        tied = ties_on
        if tied and not keys:
            raise ChartError("a rest cannot be tied")
    if tied:
        raise ChartError("the last note is tied to nothing")
    return notes, items


class Chord:
    def __init__(self, symbol, tiles, root, intervals, bass):
        self.symbol = symbol
        self.tiles = tiles
        self.root = root  # pitch class, None for "N"
        self.intervals = intervals
        self.bass = bass  # pitch class of the bass


def parse_chords(text, transpose):
    """Chord tokens SYMBOL[:DURATION] ("N" for none); without a duration a chord lasts to the
    end of its bar. Returns the chords and the items for the bar check ("|" or a chord)."""
    chords, items = [], []
    for token in split_tokens(text):
        if token == "|":
            items.append("|")
            continue
        symbol, _, duration = token.partition(":")
        tiles = parse_duration(duration) if duration else None  # a whole bar
        if symbol == "N":
            chords.append(Chord(symbol, tiles, None, [], None))
        else:
            match = _CHORD.match(symbol)
            if not match:
                raise ChartError(f"'{symbol}' is not a chord symbol")
            letter, accidental, quality, bass_letter, bass_accidental = match.groups()
            root = (_SEMITONES[letter] + {"#": 1, "b": -1, None: 0}[accidental] + transpose) % 12
            bass = root
            if bass_letter:
                bass = (_SEMITONES[bass_letter] + {"#": 1, "b": -1, None: 0}[bass_accidental]
                        + transpose) % 12
            chords.append(Chord(symbol, tiles, root, _QUALITIES[quality], bass))
        items.append(chords[-1])
    return chords, items


def lowest_at_or_above(pitch_class, floor):
    return floor + (pitch_class - floor) % 12


class Voicing:
    """Where the accompaniment sits: the bass from `bass_floor`, chord tones from `chord_floor`."""

    def __init__(self, bass_floor, chord_floor):
        self.bass_floor = bass_floor
        self.chord_floor = chord_floor

    def bass(self, chord):
        return lowest_at_or_above(chord.bass, self.bass_floor)

    def tones(self, chord):
        """The triad in close position within an octave from the floor; a sixth or seventh
        goes above it, so the chord never starts with a clash of neighbouring keys."""
        triad = sorted(lowest_at_or_above((chord.root + i) % 12, self.chord_floor)
                       for i in chord.intervals[:3])
        extra = [lowest_at_or_above((chord.root + i) % 12, triad[-1] + 1)
                 for i in chord.intervals[3:]]
        return triad + extra

    def keys(self, chord, char):
        if chord.root is None or char == ".":
            return []
        tones = self.tones(chord)
        degree = [min(t for t in tones if t % 12 == (chord.root + i) % 12)
                  for i in chord.intervals]
        bass = self.bass(chord)
        if char == "F":
            return sorted(set([bass] + [t for t in tones if t != bass]))
        if char == "B":
            return [bass]
        if char == "A":
            return [lowest_at_or_above((chord.root + chord.intervals[2]) % 12, self.bass_floor)]
        if char == "O":
            return [bass, bass + 12]
        if char == "C":
            return tones
        if char == "1":
            return [degree[0]]
        if char == "3":
            return [degree[1]]
        if char == "5":
            return [degree[2]]
        if char == "7":
            return [degree[3]] if len(degree) > 3 else [degree[0] + 12]
        if char == "8":
            return [degree[0] + 12]
        raise ChartError(f"pattern character '{char}' is unknown")


class SongSource:
    """One song source file, already parsed from JSON."""

    KEYS = {"about", "bar", "baseBeats", "transpose", "bassFrom", "chordFrom", "pattern", "step",
            "phrases", "form", "tempos", "chapters"}
    PHRASE_KEYS = {"main", "second", "chords", "pattern"}

    def __init__(self, name, data):
        if not isinstance(data, dict):
            raise ChartError(f"{name}: the source must be a JSON object")
        unknown = sorted(set(data) - self.KEYS)
        if unknown:
            raise ChartError(f"{name}: unknown keys {', '.join(unknown)}")
        for phrase_name, phrase in data.get("phrases", {}).items():
            if not isinstance(phrase, dict):
                raise ChartError(f"{name}, phrase {phrase_name}: must be an object")
            unknown = sorted(set(phrase) - self.PHRASE_KEYS)
            if unknown:
                raise ChartError(f"{name}, phrase {phrase_name}: unknown keys {', '.join(unknown)}")
            if "chords" in phrase and "second" in phrase:
                raise ChartError(f"{name}, phrase {phrase_name}: give \"chords\" or \"second\", "
                                 "not both")
        self.name = name
        self.data = data
        self.bar = Fraction(data.get("bar", 0))
        self.base_beats = int(data.get("baseBeats", DEFAULT_BASE_BEATS))
        if self.base_beats <= 0 or self.base_beats % 2:
            raise ChartError("baseBeats must be a positive even number")
        self.transpose = int(data.get("transpose", 0))
        self.voicing = Voicing(midi_of(data.get("bassFrom", "C2")),
                               midi_of(data.get("chordFrom", "G2")))
        self.pattern = data.get("pattern", "F")
        self.step = Fraction(data.get("step", 1))
        self.phrases = data.get("phrases", {})
        if "chapters" in data:
            self.chapters = [(c["bpm"], c.get("form", data.get("form"))) for c in data["chapters"]]
        else:
            self.chapters = [(bpm, data.get("form")) for bpm in data.get("tempos", [])]

    def units(self, tiles, where):
        units = tiles * self.base_beats / 2
        if units.denominator != 1:
            raise ChartError(f"{where}: {tiles} tiles is not a whole number of beat units")
        return int(units)


def check_bars(items, bar, what):
    """The first bar may be a pickup and the last may be short; all others are whole."""
    if not bar:
        return
    segments = [Fraction(0)]
    for item in items:
        if item is None:
            segments.append(Fraction(0))
        else:
            segments[-1] += item
    for number, length in enumerate(segments):
        last = number == len(segments) - 1
        if number == 0 or last:
            if length > bar:
                raise ChartError(f"{what}: bar {number + 1} has {length} tiles, more than {bar}")
        elif length != bar:
            raise ChartError(f"{what}: bar {number + 1} has {length} tiles instead of {bar}")


def first_bar_length(items):
    length = Fraction(0)
    for item in items:
        if item is None:
            return length
        length += item
    return length


def realise_chords(chords, source, pattern, start, bar):
    """Turns chord symbols into accompaniment notes, one pattern step at a time. `start` is the
    bar position (in tiles) where the track begins."""
    notes = []
    position = start
    step = source.step
    # Whole-bar chords take the rest of their bar.
    for chord in chords:
        tiles = chord.tiles
        if tiles is None:
            if not bar:
                raise ChartError(f"chord '{chord.symbol}' needs a duration when there is no bar")
            tiles = bar - (position % bar)
            chord.tiles = tiles
        end = position + tiles
        first = True
        while position < end:
            offset = position % bar if bar else position
            if offset % step:
                raise ChartError(f"chord '{chord.symbol}' starts off the pattern's step")
            char = pattern[int(offset / step) % len(pattern)]
            length = min(step, end - position)
            if char == "-" and first:
                char = "F"
            if char == "-" and notes:
                notes[-1].tiles += length
            else:
                notes.append(Note(source.voicing.keys(chord, char), length))
            first = False
            position += length
    return notes


def note_text(note, source, where):
    units = source.units(note.tiles, where)
    letters = duration_text(units)
    if note.is_rest:
        return "mute[" + letters + "]"
    try:
        names = [pitch_name(key) for key in note.keys]
    except ValueError as error:
        raise ChartError(str(error)) from None
    if len(names) == 1:
        return names[0] + "[" + letters + "]"
    return "(" + "&".join(names) + ")[" + letters + "]"


def check_accompaniment(main, second, base_beats, where):
    """A tile that is not held plays only the first accompaniment note that falls in it; a
    chart that puts more there would silently lose notes."""
    half = base_beats // 2
    second_starts = []
    position = 0
    for note in second:
        second_starts.append((position, note))
        position += note[1]
    cursor = 0
    main_position = 0
    index = 0
    while index < len(main):
        beats = main[index][1]
        length = Fraction(beats, half)
        if length < 1 and index + 1 < len(main) and Fraction(main[index + 1][1], half) < 1:
            beats += main[index + 1][1]
            index += 1
        taken = []
        while cursor < len(second_starts) and second_starts[cursor][0] < main_position + beats:
            taken.append(second_starts[cursor][1])
            cursor += 1
        lost = [n for n in taken[1:] if n[0]]
        if length <= 1 and lost:
            raise ChartError(f"{where}: the tile at beat unit {main_position} would drop "
                             f"{len(lost)} accompaniment notes")
        main_position += beats
        index += 1


def compile_song(name, data):
    """The chart JSON (a dict) of one source."""
    source = SongSource(name, data)
    if not source.chapters:
        raise ChartError(f"{name}: no chapters (give \"tempos\" or \"chapters\")")
    if len(source.chapters) > MAX_CHAPTERS:
        raise ChartError(f"{name}: more than {MAX_CHAPTERS} chapters")
    for char in source.pattern:
        if char not in PATTERN_CHARS:
            raise ChartError(f"{name}: pattern character '{char}' is unknown")

    # Every phrase once, then the chapters built from them.
    main_items_all, second_items_all = [], []
    compiled = {}
    position = None
    chapters = []
    for number, (bpm, form) in enumerate(source.chapters, start=1):
        if not isinstance(bpm, int) or bpm <= 0:
            raise ChartError(f"{name}: chapter {number} has no positive integer bpm")
        if not form:
            raise ChartError(f"{name}: chapter {number} has no form")
        if len(form) > MAX_PERIODS:
            raise ChartError(f"{name}: chapter {number} has more than {MAX_PERIODS} periods")
        periods = []
        for phrase_name in form:
            if phrase_name not in source.phrases:
                raise ChartError(f"{name}: the form names an unknown phrase '{phrase_name}'")
            phrase = source.phrases[phrase_name]
            where = f"{name}, phrase {phrase_name}"
            try:
                main, main_items = parse_notes(phrase["main"], source.transpose)
            except KeyError:
                raise ChartError(f"{where}: no \"main\"") from None
            except ChartError as error:
                raise ChartError(f"{where}, main: {error}") from None
            if position is None:
                pickup = first_bar_length(main_items)
                position = (source.bar - pickup) % source.bar if source.bar else Fraction(0)
            try:
                if "chords" in phrase:
                    chords, second_items = parse_chords(phrase["chords"], source.transpose)
                    pattern = phrase.get("pattern", source.pattern)
                    if any(char not in PATTERN_CHARS for char in pattern):
                        raise ChartError(f"pattern '{pattern}' has an unknown character")
                    second = realise_chords(chords, source, pattern, position, source.bar)
                    second_items = [None if item == "|" else item.tiles for item in second_items]
                else:
                    second, second_items = parse_notes(phrase.get("second", ""),
                                                       source.transpose)
            except ChartError as error:
                raise ChartError(f"{where}, accompaniment: {error}") from None
            main_tiles = sum((n.tiles for n in main), Fraction(0))
            second_tiles = sum((n.tiles for n in second), Fraction(0))
            if second and main_tiles != second_tiles:
                raise ChartError(f"{where}: melody lasts {main_tiles} tiles but the "
                                 f"accompaniment {second_tiles}")
            if len(main) > MAX_NOTES or len(second) > MAX_NOTES:
                raise ChartError(f"{where}: more than {MAX_NOTES} notes in a track")
            if not main:
                raise ChartError(f"{where}: the melody has no notes")
            key = (phrase_name, position)
            if source.bar:
                position = (position + main_tiles) % source.bar
            main_items_all.extend(main_items)
            second_items_all.extend(second_items)
            if source.bar and position == 0:
                # A phrase that ends on a bar line closes its last bar.
                main_items_all.append(None)
                second_items_all.append(None)
            if key not in compiled:
                main_texts = [note_text(n, source, where) for n in main]
                second_texts = [note_text(n, source, where) for n in second]
                check_accompaniment(
                    [(not n.is_rest, source.units(n.tiles, where)) for n in main],
                    [(not n.is_rest, source.units(n.tiles, where)) for n in second],
                    source.base_beats, where)
                compiled[key] = {"main": ",".join(main_texts), "second": ",".join(second_texts)}
            periods.append(dict(compiled[key]))
        chapters.append({"bpm": bpm, "baseBeats": source.base_beats, "periods": periods})

    check_bars(main_items_all, source.bar, f"{name}, melody")
    if any(item is not None for item in second_items_all):
        check_bars(second_items_all, source.bar, f"{name}, accompaniment")
    return {"chapters": chapters}

