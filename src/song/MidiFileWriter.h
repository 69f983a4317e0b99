#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a Standard MIDI File of format 1: a song of the package as notes a sequencer or our
// own reader can take back.
class MidiFileWriter {
public:
    explicit MidiFileWriter(int32_t ticksPerQuarter) : _ticksPerQuarter(ticksPerQuarter) {}

    // A new track with its name; returns its index.
    int32_t addTrack(const std::string& name);
    void addTempo(int32_t track, int64_t tick, int32_t microsPerQuarter);
    void addTimeSignature(int32_t track, int64_t tick, int32_t numerator, int32_t denominator);
    void addProgram(int32_t track, int64_t tick, int32_t channel, int32_t program);
    // A key from `start` to `end` (ticks); a note-off comes before a note-on of the same tick.
    void addNote(int32_t track, int32_t channel, int32_t pitch, int32_t velocity, int64_t start,
                 int64_t end);

    // The whole file.
    std::string bytes() const;

private:
    struct Event {
        int64_t tick;
        int32_t order; // meta 0, note-off 1, program 2, note-on 3
        std::string data;
    };
    int32_t _ticksPerQuarter;
    std::vector<std::vector<Event>> _tracks;
};
