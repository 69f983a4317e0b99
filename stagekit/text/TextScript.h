#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stagekit {

// What a text backend needs to know about a code point to pick a font, a shaping script, a
// direction and the places a line may break. Coarse on purpose: it covers the scripts of the
// game's languages, not all of Unicode.
enum class TextScript {
    COMMON,    // spaces, punctuation, digits, symbols: take the script around them
    INHERITED, // combining marks, joiners, variation selectors: take the previous character's
    LATIN,
    GREEK,
    CYRILLIC,
    HEBREW,
    ARABIC,
    THAI,
    HAN, // ideographs, kana, CJK punctuation and full-width forms
    HANGUL,
};

// The bidirectional class, reduced to what a simplified bidi pass uses.
enum class TextDirection {
    LEFT_TO_RIGHT,
    RIGHT_TO_LEFT,
    NUMBER,  // European and Arabic-Indic digits: drawn left to right inside any text
    NEUTRAL, // spaces and punctuation: take the direction around them
    MARK,    // takes the previous character's
};

TextScript scriptOf(uint32_t codePoint);
TextDirection directionOf(uint32_t codePoint);
// A combining mark: never starts a line or a cluster.
bool isCombiningMark(uint32_t codePoint);
// Spaces a line may break after; they hang at the end of a line.
bool isBreakingSpace(uint32_t codePoint);
// The four-letter ISO 15924 tag HarfBuzz shapes with.
const char* scriptTag(TextScript script);

// One decoded code point and where it sits in the UTF-8 text.
struct DecodedCodePoint {
    uint32_t codePoint;
    std::size_t byteStart;
    std::size_t byteLength;
};

// Decodes UTF-8; a malformed byte becomes one U+FFFD.
std::vector<DecodedCodePoint> decodeUtf8(const std::string& text);

} // namespace stagekit
