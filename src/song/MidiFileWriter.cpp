/*
 * Collects events for each track and turns them into the bytes of a MIDI file. The add methods
 * encode their messages at once and store them with an absolute tick and a rank; bytes() sorts
 * them, turns ticks into time steps and wraps each track in its chunk. Events can thus be added in
 * any order of time, but addTrack comes first, as the other methods index _tracks with the number
 * it returned.
 */
#include "song/MidiFileWriter.h"

#include <algorithm>

namespace {

void putBigEndian(std::string& out, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

void putVariable(std::string& out, uint32_t value) {
    char bytes[5];
    int count = 0;
    // Groups of seven bits are collected from the lowest up and then written in reverse. For 200
    // the array holds 0x48, 0x81 and the output is 0x81 0x48. Only the lowest group, written last,
    // has a clear top bit, which marks the end.
    bytes[count++] = static_cast<char>(value & 0x7Fu);
    while (value >>= 7)
        bytes[count++] = static_cast<char>(0x80u | (value & 0x7Fu));
    while (count > 0)
        out += bytes[--count];
}

std::string meta(uint8_t type, const std::string& body) {
    std::string data;
    data += '\xFF';
    data += static_cast<char>(type);
    putVariable(data, static_cast<uint32_t>(body.size()));
    return data + body;
}

} // namespace

int32_t MidiFileWriter::addTrack(const std::string& name) {
    _tracks.emplace_back();
    if (!name.empty())
        _tracks.back().push_back({0, 0, meta(0x03, name)});
    return static_cast<int32_t>(_tracks.size()) - 1;
}

void MidiFileWriter::addTempo(int32_t track, int64_t tick, int32_t microsPerQuarter) {
    std::string body;
    // Three bytes is the fixed size of this event: 500000 becomes 07 A1 20. Higher bits are cut
    // off, so the value must fit in 24 bits.
    putBigEndian(body, static_cast<uint32_t>(microsPerQuarter), 3);
    _tracks[static_cast<size_t>(track)].push_back({tick, 0, meta(0x51, body)});
}

void MidiFileWriter::addTimeSignature(int32_t track, int64_t tick, int32_t numerator,
                                      int32_t denominator) {
    int32_t power = 0;
    // Finds the power of two the format stores: 8 gives 3. A denominator that is no power of two
    // goes up to the next one, and 64 is the most, as in MidiFile.
    while ((1 << power) < denominator && power < 6)
        ++power;
    std::string body;
    body += static_cast<char>(numerator);
    body += static_cast<char>(power);
    body += static_cast<char>(24);
    body += static_cast<char>(8);
    _tracks[static_cast<size_t>(track)].push_back({tick, 0, meta(0x58, body)});
}

void MidiFileWriter::addProgram(int32_t track, int64_t tick, int32_t channel, int32_t program) {
    std::string data;
    data += static_cast<char>(0xC0 | (channel & 0x0F));
    data += static_cast<char>(program & 0x7F);
    // Rank 2 puts the change before the notes that start on the same tick, so they already sound
    // with it.
    _tracks[static_cast<size_t>(track)].push_back({tick, 2, data});
}

void MidiFileWriter::addNote(int32_t track, int32_t channel, int32_t pitch, int32_t velocity,
                             int64_t start, int64_t end) {
    std::string on;
    on += static_cast<char>(0x90 | (channel & 0x0F));
    on += static_cast<char>(pitch & 0x7F);
    // At least 1, because a note-on with velocity 0 would be read as a release.
    on += static_cast<char>(std::clamp(velocity, 1, 127));
    std::string off;
    off += static_cast<char>(0x80 | (channel & 0x0F));
    off += static_cast<char>(pitch & 0x7F);
    off += static_cast<char>(64);
    auto& events = _tracks[static_cast<size_t>(track)];
    events.push_back({start, 3, on});
    events.push_back({std::max(start, end), 1, off});
}

std::string MidiFileWriter::bytes() const {
    std::string out = "MThd";
    putBigEndian(out, 6, 4);
    putBigEndian(out, 1, 2);
    putBigEndian(out, static_cast<uint32_t>(_tracks.size()), 2);
    putBigEndian(out, static_cast<uint32_t>(_ticksPerQuarter), 2);
    // Sorts a copy, so bytes() can be const and the stored events keep the order they were added
    // in.
    for (std::vector<Event> events : _tracks) {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::string body;
        int64_t tick = 0;
        for (const Event& event : events) {
            // The step from the event before. Sorting keeps it from being negative, provided no
            // tick is below 0.
            putVariable(body, static_cast<uint32_t>(event.tick - tick));
            tick = event.tick;
            body += event.data;
        }
        putVariable(body, 0);
        body += meta(0x2F, "");
        out += "MTrk";
        // The length stands before the data, so the body has to be complete, end-of-track event
        // included, before the chunk is written.
        putBigEndian(out, static_cast<uint32_t>(body.size()), 4);
        out += body;
    }
    return out;
}
