/*
 * Converts strings between standard UTF-8 and JNI's modified UTF-8, one code point at a time. Both
 * directions run the same loop: decode reads a code point and moves the position, the converter
 * adjusts zero, pairs or lone surrogate halves, and append encodes the result. Since decode moves
 * on by at least one byte even on malformed input, the loops end for any string.
 */
#include "stagekit/backends/jni/ModifiedUtf8.h"

#include <cstddef>
#include <cstdint>

namespace stagekit {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point at `at` of standard UTF-8, advancing `at`; overlong forms, surrogates and
// values above U+10FFFF are malformed. `modified` reads the three-byte surrogate halves that
// modified UTF-8 has in place of four-byte sequences, and C0 80, and refuses four-byte ones.
char32_t decode(const std::string& text, std::size_t& at, bool modified) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0 && !modified) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    // Only the lead is skipped on a fault, so decoding resumes at the very next byte: a final E2
    // 82 gives two U+FFFD, one for each byte.
    if (at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byte(at + i))) {
            ++at;
            return kReplacement;
        }
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // C0 80 decodes to 0, below the two-byte minimum of 0x80; the modified form lets it through,
    // while standard input turns it into two U+FFFD.
    const bool modifiedNul = modified && length == 2 && value == 0;
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if ((value < least && !modifiedNul) || value > 0x10FFFF || (surrogate && !modified)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return value;
}

// Writes a surrogate as three bytes without objecting, which toModifiedUtf8 relies on;
// fromModifiedUtf8 therefore has to replace lone halves before it calls this.
void append(std::string& out, char32_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

} // namespace

std::string toModifiedUtf8(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t value = decode(utf8, at, false);
        if (value == 0) {
            out += "\xC0\x80";
        } else if (value >= 0x10000) {
            // U+1F600 gives offset 0xF600, so the halves are 0xD800 + 0x3D = D83D and 0xDC00 +
            // 0x200 = DE00, six bytes in all.
            const char32_t offset = value - 0x10000;
            append(out, 0xD800 + (offset >> 10));
            append(out, 0xDC00 + (offset & 0x3FF));
        } else {
            append(out, value);
        }
    }
    return out;
}

std::string fromModifiedUtf8(const std::string& modified) {
    std::string out;
    out.reserve(modified.size());
    for (std::size_t at = 0; at < modified.size();) {
        char32_t value = decode(modified, at, true);
        if (value >= 0xD800 && value <= 0xDBFF) {
            // A high half stands only with the low half right after it.
            std::size_t next = at;
            // Reads ahead on a copy of the position, so a code point that is no low half stays
            // unread for the next round; at the end of the string, 0 fails the test below.
            const char32_t low = next < modified.size() ? decode(modified, next, true) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                at = next;
            } else {
                value = kReplacement;
            }
        } else if (value >= 0xDC00 && value <= 0xDFFF) {
            value = kReplacement;
        }
        append(out, value);
    }
    return out;
}

} // namespace stagekit
