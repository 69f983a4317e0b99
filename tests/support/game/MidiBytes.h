#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// Hand-made Standard MIDI File bytes for the reader's and the converter's tests: every byte
// is written out, so a test can break a file exactly where it means to.
namespace midibytes {

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int value : values)
        out += static_cast<char>(value & 0xFF);
    return out;
}

inline std::string bigEndian(uint32_t value, int count) {
    std::string out;
    for (int i = count - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A variable-length quantity.
inline std::string vlq(uint32_t value) {
    std::string out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7)
        out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}

inline std::string header(int format, int tracks, int division) {
    return "MThd" + bigEndian(6, 4) + bigEndian(static_cast<uint32_t>(format), 2) +
           bigEndian(static_cast<uint32_t>(tracks), 2) +
           bigEndian(static_cast<uint32_t>(division), 2);
}

inline std::string chunk(const std::string& type, const std::string& body) {
    return type + bigEndian(static_cast<uint32_t>(body.size()), 4) + body;
}

// A track chunk of `events` closed by an end-of-track event.
inline std::string track(const std::string& events) {
    return chunk("MTrk", events + bytes({0x00, 0xFF, 0x2F, 0x00}));
}

inline std::string noteOn(uint32_t delta, int channel, int key, int velocity = 100) {
    return vlq(delta) + bytes({0x90 | channel, key, velocity});
}
inline std::string noteOff(uint32_t delta, int channel, int key) {
    return vlq(delta) + bytes({0x80 | channel, key, 64});
}
inline std::string program(uint32_t delta, int channel, int number) {
    return vlq(delta) + bytes({0xC0 | channel, number});
}
inline std::string meta(uint32_t delta, int type, const std::string& body) {
    return vlq(delta) + bytes({0xFF, type}) + vlq(static_cast<uint32_t>(body.size())) + body;
}
inline std::string tempo(uint32_t delta, uint32_t microsPerQuarter) {
    return meta(delta, 0x51, bigEndian(microsPerQuarter, 3));
}
inline std::string name(const std::string& text) {
    return meta(0, 0x03, text);
}

// A tune on one channel: each key for `length` ticks, one after another.
inline std::string tune(int channel, std::initializer_list<int> keys, uint32_t length,
                        int velocity = 100) {
    std::string out;
    for (int key : keys)
        out += noteOn(0, channel, key, velocity) + noteOff(length, channel, key);
    return out;
}

} // namespace midibytes
