#include "app/DataCodec.h"

#include <array>
#include <cstring>
#include <rapidjson/document.h>

#include "stagekit/platform/FileUtils.h"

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

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define VEXA_FAST_DECODE 1
// The decode table spread over four lookups, one per position in a group: each entry already
// holds its character's bits at their place in the three output bytes (as a little-endian
// word), so a group is four lookups and three ORs. A character outside the alphabet sets bit
// 24, which no valid group reaches.
constexpr uint32_t kBadGroup = 0x01000000;
struct GroupTables {
    std::array<uint32_t, 256> t0, t1, t2, t3;
    explicit GroupTables(const DecodeTable& decode) {
        for (int c = 0; c < 256; ++c) {
            uint32_t v = decode.values[c];
            if (v == kInvalid) {
                t0[c] = t1[c] = t2[c] = t3[c] = kBadGroup;
                continue;
            }
            t0[c] = v << 2;
            t1[c] = (v >> 4) | ((v & 15) << 12);
            t2[c] = ((v >> 2) << 8) | ((v & 3) << 22);
            t3[c] = v << 16;
        }
    }
};
#endif

const PairTable kPairs;
const DecodeTable kDecode;
#if VEXA_FAST_DECODE
const GroupTables kGroups(kDecode);
#endif

} // namespace

std::string vexaSaveData(const unsigned char* data, uint32_t size) {
    std::string text;
    if (!data || size == 0)
        return text;
    text.resize((static_cast<size_t>(size) + 2) / 3 * 4);
    char* out = &text[0];
    const unsigned char* in = data;
    const unsigned char* end = data + size;

#if VEXA_FAST_DECODE
    // Four groups (12 bytes in, 16 characters out) per round: each group is read as a
    // big-endian word whose fourth byte is ignored, and written as one 4-character word. The
    // round stops while 4 bytes are still left, so the word reads stay inside the input.
    while (end - in >= 16) {
        for (int g = 0; g < 4; ++g) {
            uint32_t word;
            std::memcpy(&word, in + 3 * g, 4);
            uint32_t v = __builtin_bswap32(word) >> 8;
            uint32_t chars =
                uint32_t(kPairs.pairs[v >> 12]) | (uint32_t(kPairs.pairs[v & 0xFFF]) << 16);
            std::memcpy(out + 4 * g, &chars, 4);
        }
        in += 12;
        out += 16;
    }
#endif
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
#if VEXA_FAST_DECODE
    // Each group is stored as a 4-byte word whose last byte the next group overwrites; the
    // output has room for it.
    while (end - in >= 8) {
        uint32_t a = kGroups.t0[in[0]] | kGroups.t1[in[1]] | kGroups.t2[in[2]] | kGroups.t3[in[3]];
        uint32_t b = kGroups.t0[in[4]] | kGroups.t1[in[5]] | kGroups.t2[in[6]] | kGroups.t3[in[7]];
        if ((a | b) & kBadGroup)
            break;
        std::memcpy(out, &a, 4);
        std::memcpy(out + 3, &b, 4);
        in += 8;
        out += 6;
    }
#endif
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

namespace {

bool parseJson(const std::string& json, rapidjson::Document& document) {
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    return !document.HasParseError();
}

} // namespace

bool readJsonFile(const std::string& file, rapidjson::Document& document) {
    auto* files = stagekit::FileUtils::getInstance();
    return files->isFileExist(file) && parseJson(files->getStringFromFile(file), document);
}

bool readEncodedJson(const std::string& file, rapidjson::Document& document) {
    auto* files = stagekit::FileUtils::getInstance();
    return files->isFileExist(file) &&
           parseJson(vexaParseData(files->getStringFromFile(file)), document);
}
