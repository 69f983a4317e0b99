#include "DataCodec.h"

#include <array>
#include <cstring>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters for every 12-bit value, so a 3-byte group needs two lookups.
struct PairTable {
    std::array<uint16_t, 4096> pairs;
    PairTable() {
        for (int i = 0; i < 4096; ++i) {
            char two[2] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
            std::memcpy(&pairs[i], two, 2);
        }
    }
};

// 6-bit value of every byte; 0xFF marks a byte outside the alphabet ("=" included).
constexpr uint8_t kInvalid = 0xFF;
struct DecodeTable {
    std::array<uint8_t, 256> values;
    DecodeTable() {
        values.fill(kInvalid);
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    }
};

const PairTable kPairs;
const DecodeTable kDecode;

} // namespace

std::string vexaSaveData(const unsigned char* data, uint32_t size) {
    std::string text;
    if (!data || size == 0)
        return text;
    text.resize((static_cast<size_t>(size) + 2) / 3 * 4);
    char* out = &text[0];
    const unsigned char* in = data;
    const unsigned char* end = data + size;

    // Four groups (12 bytes in, 16 characters out) per round.
    while (end - in >= 12) {
        for (int g = 0; g < 4; ++g) {
            uint32_t v = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
            std::memcpy(out, &kPairs.pairs[v >> 12], 2);
            std::memcpy(out + 2, &kPairs.pairs[v & 0xFFF], 2);
            in += 3;
            out += 4;
        }
    }
    while (end - in >= 3) {
        uint32_t v = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
        std::memcpy(out, &kPairs.pairs[v >> 12], 2);
        std::memcpy(out + 2, &kPairs.pairs[v & 0xFFF], 2);
        in += 3;
        out += 4;
    }

    size_t rest = static_cast<size_t>(end - in);
    if (rest > 0) {
        uint32_t b0 = in[0];
        uint32_t b1 = rest > 1 ? in[1] : 0;
        out[0] = kAlphabet[b0 >> 2];
        out[1] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out[2] = rest > 1 ? kAlphabet[(b1 & 15) << 2] : '=';
        out[3] = '=';
    }
    return text;
}

std::string vexaSaveData(const std::string& bytes) {
    return vexaSaveData(reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<uint32_t>(bytes.size()));
}

std::string vexaParseData(const char* text, size_t length) {
    std::string bytes;
    if (!text || length == 0)
        return bytes;
    bytes.resize(length / 4 * 3 + 3);
    unsigned char* out = reinterpret_cast<unsigned char*>(&bytes[0]);
    unsigned char* start = out;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = in + length;
    const uint8_t* table = kDecode.values.data();

    // Whole groups while every character of the group is in the alphabet.
    while (end - in >= 4) {
        uint32_t c0 = table[in[0]], c1 = table[in[1]], c2 = table[in[2]], c3 = table[in[3]];
        if ((c0 | c1 | c2 | c3) & 0x80)
            break;
        uint32_t v = (c0 << 18) | (c1 << 12) | (c2 << 6) | c3;
        out[0] = static_cast<unsigned char>(v >> 16);
        out[1] = static_cast<unsigned char>(v >> 8);
        out[2] = static_cast<unsigned char>(v);
        in += 4;
        out += 3;
    }

    // The last, partial group: the characters before the stop or the end of the text. A whole
    // group never gets here, so at most three values are left.
    uint32_t values[3] = {0, 0, 0};
    int count = 0;
    while (in < end && count < 3) {
        uint8_t c = table[*in++];
        if (c == kInvalid)
            break;
        values[count++] = c;
    }
    if (count >= 2)
        *out++ = static_cast<unsigned char>((values[0] << 2) | (values[1] >> 4));
    if (count >= 3)
        *out++ = static_cast<unsigned char>(((values[1] & 15) << 4) | (values[2] >> 2));

    bytes.resize(static_cast<size_t>(out - start));
    return bytes;
}

std::string vexaParseData(const std::string& text) {
    return vexaParseData(text.data(), text.size());
}
