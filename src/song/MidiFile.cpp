/*
 * Parses the bytes of a Standard MIDI File into flat, time-ordered lists. read() checks the
 * header, walks the chunks and gives each track to readTrack, which appends to lists shared by all
 * tracks; finish() then sorts them and puts in the default tempo and time signature. An error at
 * any depth goes through fail(), which empties the object before it records the reason. programAt
 * and secondsAt scan the lists from the front and stop early, so they depend on the order finish()
 * makes.
 */
#include "song/MidiFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Reads no more than four bytes into the result. The caller has to make sure `count` bytes are
// there.
uint32_t readBigEndian(const uint8_t* data, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | data[i];
    return value;
}

// A variable-length quantity of at most four bytes (28 bits); false when it runs past the end
// or goes on longer.
bool readVariable(const uint8_t* data, size_t size, size_t& pos, uint32_t& value) {
    // Each byte gives seven bits, highest group first, and its top bit says whether another
    // follows. The bytes 0x81 0x48 give (1 << 7) + 72 = 200. `pos` moves past the bytes read even
    // on failure, so the caller's messages point just after them.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= size)
            return false;
        uint8_t byte = data[pos++];
        value = (value << 7) | (byte & 0x7Fu);
        if (!(byte & 0x80u))
            return true;
    }
    return false;
}

// Data bytes each channel message carries, by its status high nibble.
int dataBytesOf(uint8_t status) {
    // Only meaningful for channel messages: readTrack has dealt with 0xF0 and above before it
    // asks. Program change and channel pressure have one data byte, the others two.
    switch (status & 0xF0u) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

} // namespace

// Returns false so that callers can write "return fail(...)". The reset comes first, as it would
// otherwise wipe the kind and message too.
bool MidiFile::fail(Error kind, const std::string& message) {
    // Half a file is no song: nothing read so far stays.
    *this = MidiFile();
    _error = kind;
    _message = message;
    return false;
}

bool MidiFile::read(const uint8_t* data, size_t size) {
    *this = MidiFile();
    // The 14 bytes are the 8 of the chunk header and the 6 of the shortest header body, so the
    // fixed offsets read below are within the data.
    if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0)
        return fail(Error::NotMidi, "the file does not start with a MIDI header (MThd)");
    if (size > kMaxFileBytes)
        return fail(Error::Malformed, "the file is larger than " +
                                          std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB");
    uint32_t headerLength = readBigEndian(data + 4, 4);
    // A header longer than 6 bytes is accepted and its extra bytes are skipped, because the first
    // track is looked for at 8 + headerLength. The second test keeps `pos` from starting past the
    // end.
    if (headerLength < 6 || headerLength > size - 8)
        return fail(Error::Malformed,
                    "the header chunk has a length of " + std::to_string(headerLength) + " bytes");
    _format = static_cast<int32_t>(readBigEndian(data + 8, 2));
    uint32_t trackCount = readBigEndian(data + 10, 2);
    uint32_t division = readBigEndian(data + 12, 2);
    if (_format > 2)
        return fail(Error::Malformed, "format " + std::to_string(_format) + " is not 0, 1 or 2");
    // With the top bit set the field holds a frame rate and ticks per frame, so it has no ticks
    // per quarter note to give.
    if (division & 0x8000u)
        return fail(Error::Smpte, "the file counts time in SMPTE frames, not in beats");
    if (division == 0)
        return fail(Error::Malformed, "the header gives 0 ticks per quarter note");
    if (trackCount == 0)
        return fail(Error::Malformed, "the header names no tracks");
    if (trackCount > static_cast<uint32_t>(kMaxTracks))
        return fail(Error::Malformed, "the header names " + std::to_string(trackCount) +
                                          " tracks, more than " + std::to_string(kMaxTracks));
    _ticksPerQuarter = static_cast<int32_t>(division);
    // Format 2 holds independent sequences: the first is the song.
    uint32_t tracksToRead = _format == 2 ? 1 : trackCount;

    size_t pos = 8 + headerLength;
    // Counted over all tracks, so kMaxEvents limits the file and not each track.
    int32_t events = 0;
    uint32_t tracksRead = 0;
    while (tracksRead < tracksToRead) {
        // `pos` never exceeds `size`, as each chunk length is checked before it is added, so this
        // unsigned subtraction cannot wrap. The same holds for the length test below.
        if (size - pos < 8)
            return fail(Error::Malformed, "the file ends after " + std::to_string(tracksRead) +
                                              " of " + std::to_string(trackCount) + " tracks");
        uint32_t length = readBigEndian(data + pos + 4, 4);
        bool isTrack = std::memcmp(data + pos, "MTrk", 4) == 0;
        if (length > size - pos - 8)
            return fail(Error::Malformed,
                        (isTrack ? "track " + std::to_string(tracksRead + 1) : "a chunk") +
                            " claims " + std::to_string(length) +
                            " bytes, past the end of the file");
        // Chunks of other types are for other programs; the format says to skip them.
        if (isTrack) {
            // On false, readTrack has already called fail(), so the reason must not be overwritten
            // here.
            if (!readTrack(data + pos + 8, length, static_cast<int32_t>(tracksRead), events))
                return false;
            // Only MTrk chunks count towards the number the header gives. Once enough are read the
            // loop ends, and whatever follows in the file is not looked at.
            ++tracksRead;
        }
        pos += 8 + length;
    }
    finish();
    return true;
}

// Walks one track's events and adds their time steps into an absolute tick. `data` and `size`
// cover this track alone, so no event can reach into the next chunk.
bool MidiFile::readTrack(const uint8_t* data, size_t size, int32_t track, int32_t& events) {
    const std::string where = "track " + std::to_string(track + 1);
    // Added for each track, named or not, so that the index in _trackNames is the track number.
    _trackNames.emplace_back();
    // Notes still sounding, by channel and key: the index into _notes, or -1.
    std::array<std::array<int32_t, 128>, 16> open;
    for (auto& channel : open)
        channel.fill(-1);
    // Ends the note sounding on this key, if there is one, and marks the key free. A release
    // without a note does nothing. `open` holds indexes because _notes can move in memory as it
    // grows, and they stay right because sorting waits for finish(), after the last track.
    auto closeNote = [&](int32_t channel, int32_t pitch, int64_t tick) {
        int32_t& index = open[static_cast<size_t>(channel)][static_cast<size_t>(pitch)];
        if (index >= 0)
            _notes[static_cast<size_t>(index)].end = tick;
        index = -1;
    };

    size_t pos = 0;
    int64_t tick = 0;
    uint8_t runningStatus = 0;
    bool ended = false;
    while (pos < size && !ended) {
        if (++events > kMaxEvents)
            return fail(Error::Malformed,
                        "the file holds more than " + std::to_string(kMaxEvents) + " events");
        uint32_t delta = 0;
        if (!readVariable(data, size, pos, delta))
            return fail(Error::Malformed,
                        where + ": a bad time step at byte " + std::to_string(pos));
        tick += delta;
        if (pos >= size)
            return fail(Error::Malformed, where + ": ends inside an event");
        uint8_t status = data[pos];
        if (status & 0x80u) {
            ++pos;
        } else {
            // Running status: a byte below 0x80 here is already the first data byte, and the last
            // channel status applies again. `pos` stays where it is so the byte is read as data.
            // After 90 3C 40, the bytes 00 3E 40 are a time step of 0 and another note-on, for key
            // 0x3E.
            if (!runningStatus)
                return fail(Error::Malformed, where + ": a data byte without a status at byte " +
                                                  std::to_string(pos));
            status = runningStatus;
        }

        if (status == 0xFF) {
            // Meta and system exclusive events cancel running status, so the next channel message
            // has to bring its own status byte.
            runningStatus = 0;
            if (pos >= size)
                return fail(Error::Malformed, where + ": ends inside a meta event");
            uint8_t type = data[pos++];
            uint32_t length = 0;
            if (!readVariable(data, size, pos, length) || length > size - pos)
                return fail(Error::Malformed, where + ": a meta event runs past the track's end");
            const uint8_t* body = data + pos;
            pos += length;
            // End of track: bytes after it are ignored. A track without this event is accepted too
            // and ends where its data ends.
            if (type == 0x2F) {
                ended = true;
            } else if (type == 0x51) {
                if (length != 3)
                    return fail(Error::Malformed,
                                where + ": a tempo event of " + std::to_string(length) + " bytes");
                int32_t micros = static_cast<int32_t>(readBigEndian(body, 3));
                // A tempo of 0 is dropped without an error, and the tempo before it goes on.
                if (micros > 0)
                    _tempos.push_back({tick, micros});
            } else if (type == 0x58) {
                if (length < 2)
                    return fail(Error::Malformed, where + ": a short time signature");
                // The second byte is a power of two: 6 and 3 mean 6/8. A zero numerator or a power
                // above 6 (a denominator over 64) is dropped, and the signature before it stays.
                if (body[0] > 0 && body[1] <= 6)
                    _timeSignatures.push_back({tick, body[0], 1 << body[1]});
            } else if (type == 0x03) {
                // An empty name does not count, so a later one in the same track can still fill
                // it.
                if (_trackNames.back().empty())
                    _trackNames.back().assign(reinterpret_cast<const char*>(body), length);
            } else if (type == 0x05) {
                _lyrics.push_back(
                    {tick, track, std::string(reinterpret_cast<const char*>(body), length)});
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            runningStatus = 0;
            uint32_t length = 0;
            if (!readVariable(data, size, pos, length) || length > size - pos)
                return fail(Error::Malformed, where + ": a system exclusive event runs past the "
                                                      "track's end");
            pos += length;
            continue;
        }
        if (status >= 0xF0)
            return fail(Error::Malformed, where + ": status byte " + std::to_string(status) +
                                              " has no place in a file");

        runningStatus = status;
        int count = dataBytesOf(status);
        if (size - pos < static_cast<size_t>(count))
            return fail(Error::Malformed, where + ": ends inside a channel message");
        uint8_t first = data[pos];
        uint8_t second = count == 2 ? data[pos + 1] : 0;
        pos += static_cast<size_t>(count);
        if ((first | second) & 0x80u)
            return fail(Error::Malformed, where + ": a status byte where data belongs");
        int32_t channel = status & 0x0F;
        uint8_t kind = status & 0xF0u;
        // A note-on with velocity 0 is a note-off by the MIDI standard, and goes to the branch
        // below.
        if (kind == 0x90 && second > 0) {
            // A key struck again before its release ends the first stroke there.
            closeNote(channel, first, tick);
            if (static_cast<int32_t>(_notes.size()) >= kMaxNotes)
                return fail(Error::Malformed,
                            "the file holds more than " + std::to_string(kMaxNotes) + " notes");
            open[static_cast<size_t>(channel)][first] = static_cast<int32_t>(_notes.size());
            // `end` starts equal to `start`; closeNote sets the real one at the release, the next
            // stroke or the track's end.
            _notes.push_back({track, channel, first, second, tick, tick});
        } else if (kind == 0x80 || kind == 0x90) {
            closeNote(channel, first, tick);
        } else if (kind == 0xC0) {
            _programs.push_back({tick, track, channel, first});
        }
    }
    // Keys never released sound to the track's end.
    for (int32_t channel = 0; channel < 16; ++channel)
        for (int32_t pitch = 0; pitch < 128; ++pitch)
            closeNote(channel, pitch, tick);
    // Tracks of format 1 run side by side from tick 0, so the song is as long as its longest
    // track.
    _length = std::max(_length, tick);
    return true;
}

void MidiFile::finish() {
    // Tracks were appended one after another, so the lists are in order only within each track.
    // Stable sorting keeps the order of reading among equal elements, which decides which of two
    // changes on one tick comes last and so wins.
    std::stable_sort(_notes.begin(), _notes.end(), [](const Note& a, const Note& b) {
        return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
    });
    auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    std::stable_sort(_tempos.begin(), _tempos.end(), byTick);
    std::stable_sort(_timeSignatures.begin(), _timeSignatures.end(), byTick);
    std::stable_sort(_programs.begin(), _programs.end(), byTick);
    std::stable_sort(_lyrics.begin(), _lyrics.end(), byTick);
    // Guarantees an entry at tick 0, so the lists are never empty after a successful read. A file
    // whose first tempo comes at tick 960 gets 120 beats a minute up to there.
    if (_tempos.empty() || _tempos.front().tick > 0)
        _tempos.insert(_tempos.begin(), Tempo{});
    if (_timeSignatures.empty() || _timeSignatures.front().tick > 0)
        _timeSignatures.insert(_timeSignatures.begin(), TimeSignature{});
}

int32_t MidiFile::programAt(int32_t track, int32_t channel, int64_t tick) const {
    int32_t program = 0;
    for (const Program& change : _programs) {
        // A change exactly at `tick` already counts.
        if (change.tick > tick)
            break;
        // Format 0 has one track, so there the channel alone decides and `track` is ignored.
        if (change.channel == channel && (change.track == track || _format == 0))
            program = change.program;
    }
    return program;
}

double MidiFile::secondsAt(int64_t tick) const {
    // An object that has read nothing, or failed to, has 0 here; this avoids dividing by it.
    if (_ticksPerQuarter <= 0)
        return 0.0;
    double seconds = 0.0;
    int64_t from = 0;
    int32_t micros = 500000;
    for (const Tempo& tempo : _tempos) {
        if (tempo.tick >= tick)
            break;
        // Adds the stretch since the last change at the tempo that held during it. With 480 ticks
        // a quarter, 500000 microseconds from tick 0 and 250000 from tick 960, tick 1440 is 960
        // ticks = 1.0 s plus 480 ticks = 0.25 s, so 1.25 s.
        seconds += static_cast<double>(tempo.tick - from) * micros / 1e6 / _ticksPerQuarter;
        from = tempo.tick;
        micros = tempo.microsPerQuarter;
    }
    seconds += static_cast<double>(tick - from) * micros / 1e6 / _ticksPerQuarter;
    return seconds;
}
