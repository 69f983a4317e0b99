#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A Standard MIDI File read into notes, tempo and time signatures, track names, programs and
// lyrics, all on one tick grid. Formats 0 and 1 are read whole, format 2 gives its first
// sequence. The reader takes any bytes: a file it cannot read gives false and a message that
// names the chunk, track or event at fault, never a crash.
class MidiFile {
public:
    // Against hostile files: a song of ten thousand notes is well under every one of them.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr int32_t kMaxTracks = 256;
    static constexpr int32_t kMaxEvents = 1000000;
    static constexpr int32_t kMaxNotes = 200000;
    // Channel 10 of the General MIDI drum kit, counted from 0.
    static constexpr int32_t kDrumChannel = 9;

    enum class Error {
        None,
        NotMidi,   // no "MThd" header: not a MIDI file at all
        Smpte,     // time counted in SMPTE frames, which the game's beat grid cannot follow
        Malformed, // a MIDI file, but broken or beyond the limits
    };

    struct Note {
        int32_t track = 0;
        int32_t channel = 0; // 0 .. 15
        int32_t pitch = 0;   // MIDI key 0 .. 127
        int32_t velocity = 0;
        int64_t start = 0; // ticks
        int64_t end = 0;   // ticks, > start unless the note-off came at once
    };
    struct Tempo {
        int64_t tick = 0;
        int32_t microsPerQuarter = 500000;
    };
    struct TimeSignature {
        int64_t tick = 0;
        int32_t numerator = 4;
        int32_t denominator = 4;
    };
    struct Program {
        int64_t tick = 0;
        int32_t track = 0;
        int32_t channel = 0;
        int32_t program = 0; // 0 .. 127, General MIDI numbering from 0
    };
    struct Lyric {
        int64_t tick = 0;
        int32_t track = 0;
        std::string text;
    };

    // Reads `size` bytes; false leaves the reason in errorKind() and errorMessage().
    bool read(const uint8_t* data, size_t size);
    bool read(const std::string& bytes) {
        return read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    Error errorKind() const { return _error; }
    const std::string& errorMessage() const { return _message; }

    int32_t getFormat() const { return _format; }
    int32_t getTicksPerQuarter() const { return _ticksPerQuarter; }
    int32_t getTrackCount() const { return static_cast<int32_t>(_trackNames.size()); }
    // The first name of each track read, "" for a track without one.
    const std::vector<std::string>& getTrackNames() const { return _trackNames; }
    // Sorted by start, then pitch.
    const std::vector<Note>& getNotes() const { return _notes; }
    // From every track, sorted by tick; the first is always at tick 0 (120 beats a minute
    // when the file gives none there).
    const std::vector<Tempo>& getTempos() const { return _tempos; }
    // As the tempos: sorted, and 4/4 at tick 0 when the file gives none there.
    const std::vector<TimeSignature>& getTimeSignatures() const { return _timeSignatures; }
    const std::vector<Program>& getPrograms() const { return _programs; }
    const std::vector<Lyric>& getLyrics() const { return _lyrics; }
    // The last tick of any track.
    int64_t getLength() const { return _length; }

    // The program a channel of a track plays at `tick` (0, the piano, before any change).
    int32_t programAt(int32_t track, int32_t channel, int64_t tick) const;
    // Seconds from the start to `tick`, through every tempo change.
    double secondsAt(int64_t tick) const;

private:
    bool fail(Error kind, const std::string& message);
    bool readTrack(const uint8_t* data, size_t size, int32_t track, int32_t& events);
    void finish();

    Error _error = Error::None;
    std::string _message;
    int32_t _format = 0;
    int32_t _ticksPerQuarter = 0;
    std::vector<std::string> _trackNames;
    std::vector<Note> _notes;
    std::vector<Tempo> _tempos;
    std::vector<TimeSignature> _timeSignatures;
    std::vector<Program> _programs;
    std::vector<Lyric> _lyrics;
    int64_t _length = 0;
};
