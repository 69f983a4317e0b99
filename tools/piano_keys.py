"""The 88 keys of a piano by the names the game plays them with, which are also the file names
of their samples: "A-2", "#A-2", "B-2", then "C-1" ... "B-1", "C-0" ... "B-0" (upper case),
"c" ... "b", "c1" ... "b4" and "c5"; sharps with a leading "#", no flats. Middle C (MIDI 60)
is "c1".
"""

LOWEST_KEY = 21  # A0, "A-2"
HIGHEST_KEY = 108  # C8, "c5"
_SEMITONES = ("c", "#c", "d", "#d", "e", "f", "#f", "g", "#g", "a", "#a", "b")


def pitch_name(midi_key):
    """The game's name of a piano key given by its MIDI number; ValueError outside the 88."""
    if midi_key < LOWEST_KEY or midi_key > HIGHEST_KEY:
        raise ValueError(f"key {midi_key} is outside the piano's 88 keys")
    octave = midi_key // 12 - 1  # scientific octave: MIDI 60 is C4
    semitone = _SEMITONES[midi_key % 12]
    if octave <= 2:
        return semitone.upper() + "-" + str(2 - octave)
    return semitone if octave == 3 else semitone + str(octave - 3)


def all_keys():
    """[(MIDI number, name)] of the 88 keys, lowest first."""
    return [(key, pitch_name(key)) for key in range(LOWEST_KEY, HIGHEST_KEY + 1)]


def sample_path(name):
    """Where the package keeps a key's sample."""
    return f"music/{name}.mp3"
