#pragma once

#include "song/MidiFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Turns a MIDI file into a chart in the game's own chart format (the JSON the package's charts
// are Base64 of) that plays like the songs we ship: one voice becomes the melody the player
// taps, the others fold into each tile's accompaniment, and the tempo, the tile value and the
// number of taps a second are chosen so the song stays playable at the chosen difficulty.
class MidiSongConverter {
public:
    enum class Difficulty { Easy, Normal, Hard };

    enum class Error {
        None,
        NotMidi,   // not a MIDI file
        Damaged,   // a MIDI file the reader refuses (broken, or beyond its limits)
        Smpte,     // time in SMPTE frames
        NoNotes,   // nothing a piano can play
        DrumsOnly, // notes on the drum channel only
    };

    // One track and channel that plays notes.
    struct Voice {
        int32_t track = 0;
        int32_t channel = 0;
        std::string name;    // the track's name
        int32_t program = 0; // at its first note
        int32_t notes = 0;
        double score = 0.0;   // how much it looks like a melody; higher is likelier
        bool isDrums = false; // never a melody
    };

    struct Report {
        std::vector<Voice> voices; // in file order: track, then channel
        int32_t chosenVoice = -1;  // index into voices
        int32_t melodyNotes = 0;   // notes of the chosen voice
        int32_t notesKept = 0;     // taps of the chart
        int32_t tiles = 0;         // as the song list counts them (a half pair is two)
        int32_t fullScore = 0;     // the perfect score, as the song statistics count it
        double peakTapsPerSecond = 0.0;
        double lengthSeconds = 0.0; // one play through every chapter
        double tileBeats = 1.0;     // quarter notes a tile stands for
        std::vector<int32_t> chapterBpms;
        std::string detail; // the reader's message when the file is refused
    };

    struct Options {
        int32_t voice = -1; // an index into the report's voices, -1 to choose
        Difficulty difficulty = Difficulty::Normal;
    };

    // Taps a second the chart never goes above.
    static int32_t tapsPerSecondCap(Difficulty difficulty);
    // "easy", "normal", "hard"; false for anything else.
    static bool parseDifficulty(const std::string& text, Difficulty& difficulty);
    static const char* difficultyName(Difficulty difficulty);

    // The chart JSON of the file in `bytes`, or "" with the reason in error(). The report is
    // filled as far as the conversion got (the voices as soon as the file reads).
    std::string convert(const std::string& bytes, const Options& options);
    std::string convert(const MidiFile& file, const Options& options);

    Error error() const { return _error; }
    const Report& report() const { return _report; }

private:
    Error _error = Error::None;
    Report _report;
};
