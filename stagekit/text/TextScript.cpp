/*
 * Decodes UTF-8 into code points and sorts them by script, direction and breaking behaviour, using
 * fixed ranges and no state. isCombiningMark is the base of the others: scriptOf and directionOf
 * ask it first, so a mark is never given the script of the block it sits in. directionOf then
 * builds on scriptOf, except for digits, which it picks out beforehand.
 */
#include "stagekit/text/TextScript.h"

namespace stagekit {

namespace {
bool in(uint32_t cp, uint32_t first, uint32_t last) {
    return cp >= first && cp <= last;
}

// Shared so that these digits are COMMON in scriptOf and NUMBER in directionOf, although they lie
// inside the Arabic block.
bool isArabicDigit(uint32_t cp) {
    return in(cp, 0x0660, 0x0669) || in(cp, 0x06F0, 0x06F9);
}
} // namespace

// Besides true accents this takes in the zero-width joiners (0x200C, 0x200D) and the variation
// selectors, which must stay with the character before them. Gaps in the ranges are deliberate
// boundaries: 0x05BE, between two Hebrew ranges, is punctuation and not a mark.
bool isCombiningMark(uint32_t cp) {
    return in(cp, 0x0300, 0x036F) || in(cp, 0x0483, 0x0489) || in(cp, 0x0591, 0x05BD) ||
           cp == 0x05BF || in(cp, 0x05C1, 0x05C2) || in(cp, 0x05C4, 0x05C5) || cp == 0x05C7 ||
           in(cp, 0x0610, 0x061A) || in(cp, 0x064B, 0x065F) || cp == 0x0670 ||
           in(cp, 0x06D6, 0x06DC) || in(cp, 0x06DF, 0x06E4) || in(cp, 0x06E7, 0x06E8) ||
           in(cp, 0x06EA, 0x06ED) || in(cp, 0x08D3, 0x08FF) || cp == 0x0E31 ||
           in(cp, 0x0E34, 0x0E3A) || in(cp, 0x0E47, 0x0E4E) || in(cp, 0x1AB0, 0x1AFF) ||
           in(cp, 0x1DC0, 0x1DFF) || in(cp, 0x200C, 0x200D) || in(cp, 0x20D0, 0x20FF) ||
           in(cp, 0x3099, 0x309A) || in(cp, 0xFE00, 0xFE0F) || in(cp, 0xFE20, 0xFE2F) ||
           in(cp, 0xE0100, 0xE01EF);
}

// The no-break space 0x00A0 is not in the set, so line breaking neither trims it nor hangs it at a
// line's end.
bool isBreakingSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000 || in(cp, 0x2000, 0x200A) || cp == 0x205F;
}

// The tests up to 0x52F are a ladder of upper bounds, each relying on the ones above having
// returned, so their order matters. The later ones are explicit ranges, and what matches none,
// such as the emoji 0x1F600, is COMMON.
TextScript scriptOf(uint32_t cp) {
    if (isCombiningMark(cp))
        return TextScript::INHERITED;
    if (cp < 0x80)
        return (in(cp, 'A', 'Z') || in(cp, 'a', 'z')) ? TextScript::LATIN : TextScript::COMMON;
    if (cp < 0xC0)
        return (cp == 0xAA || cp == 0xBA) ? TextScript::LATIN : TextScript::COMMON;
    // The multiplication and division signs sit among the accented letters.
    if (cp <= 0x24F)
        return (cp == 0xD7 || cp == 0xF7) ? TextScript::COMMON : TextScript::LATIN;
    if (cp <= 0x2AF)
        return TextScript::LATIN;
    if (cp <= 0x36F)
        return TextScript::COMMON;
    if (cp <= 0x3FF)
        return TextScript::GREEK;
    if (cp <= 0x52F)
        return TextScript::CYRILLIC;
    if (in(cp, 0x0590, 0x05FF) || in(cp, 0xFB1D, 0xFB4F))
        return TextScript::HEBREW;
    // 0xFEFF, the byte order mark, closes the last Arabic range but is no letter.
    if (in(cp, 0x0600, 0x06FF) || in(cp, 0x0750, 0x077F) || in(cp, 0x08A0, 0x08FF) ||
        in(cp, 0xFB50, 0xFDFF) || in(cp, 0xFE70, 0xFEFF))
        return (isArabicDigit(cp) || cp == 0xFEFF) ? TextScript::COMMON : TextScript::ARABIC;
    if (in(cp, 0x0E00, 0x0E7F))
        return TextScript::THAI;
    if (in(cp, 0x1100, 0x11FF) || in(cp, 0x3130, 0x318F) || in(cp, 0xA960, 0xA97F) ||
        in(cp, 0xAC00, 0xD7FF))
        return TextScript::HANGUL;
    if (in(cp, 0x1C80, 0x1C8F) || in(cp, 0x2DE0, 0x2DFF) || in(cp, 0xA640, 0xA69F))
        return TextScript::CYRILLIC;
    if (in(cp, 0x1E00, 0x1EFF) || in(cp, 0x2C60, 0x2C7F) || in(cp, 0xA720, 0xA7FF) ||
        in(cp, 0xFB00, 0xFB06))
        return TextScript::LATIN;
    if (in(cp, 0x1F00, 0x1FFF))
        return TextScript::GREEK;
    // HAN here also covers kana, East Asian punctuation and full-width forms, which lets
    // canBreakBefore treat them alike. The ranges skip 0x3130 to 0x318F, already returned as
    // HANGUL.
    if (in(cp, 0x2E80, 0x2FFF) || in(cp, 0x3000, 0x312F) || in(cp, 0x31A0, 0x33FF) ||
        in(cp, 0x3400, 0x4DBF) || in(cp, 0x4E00, 0x9FFF) || in(cp, 0xF900, 0xFAFF) ||
        in(cp, 0xFE30, 0xFE4F) || in(cp, 0xFF00, 0xFFEF) || in(cp, 0x20000, 0x3FFFF))
        return TextScript::HAN;
    return TextScript::COMMON;
}

TextDirection directionOf(uint32_t cp) {
    if (isCombiningMark(cp))
        return TextDirection::MARK;
    // Must come before the script: ASCII and Arabic digits would otherwise be NEUTRAL as COMMON,
    // and the full-width ones LEFT_TO_RIGHT as HAN.
    if (in(cp, '0', '9') || isArabicDigit(cp) || in(cp, 0xFF10, 0xFF19))
        return TextDirection::NUMBER;
    switch (scriptOf(cp)) {
    case TextScript::ARABIC:
    case TextScript::HEBREW:
        return TextDirection::RIGHT_TO_LEFT;
    case TextScript::COMMON:
    case TextScript::INHERITED:
        return TextDirection::NEUTRAL;
    default:
        return TextDirection::LEFT_TO_RIGHT;
    }
}

// The tags are ISO 15924 codes. COMMON and INHERITED share "Zyyy", the code for undetermined
// script, and the returned literals need no freeing.
const char* scriptTag(TextScript script) {
    switch (script) {
    case TextScript::LATIN:
        return "Latn";
    case TextScript::GREEK:
        return "Grek";
    case TextScript::CYRILLIC:
        return "Cyrl";
    case TextScript::HEBREW:
        return "Hebr";
    case TextScript::ARABIC:
        return "Arab";
    case TextScript::THAI:
        return "Thai";
    case TextScript::HAN:
        return "Hani";
    case TextScript::HANGUL:
        return "Hang";
    case TextScript::COMMON:
    case TextScript::INHERITED:
        break;
    }
    return "Zyyy";
}

// Each entry records the code point, its byte offset and its byte length, and the entries cover
// the text without gaps, so positions map back to bytes. A byte that starts no complete sequence
// becomes 0xFFFD with length 1, and decoding resumes at the very next byte.
std::vector<DecodedCodePoint> decodeUtf8(const std::string& text) {
    std::vector<DecodedCodePoint> out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        std::size_t length = 1;
        // The sequence length comes from the lead byte's high bits; 0 marks a stray continuation
        // byte or one from 0xF8 up, which keeps the 0xFFFD default.
        std::size_t need = c < 0x80             ? 1
                           : (c & 0xE0) == 0xC0 ? 2
                           : (c & 0xF0) == 0xE0 ? 3
                           : (c & 0xF8) == 0xF0 ? 4
                                                : 0;
        if (need == 1) {
            cp = c;
        } else if (need > 1 && i + need <= n) {
            // The lead byte gives its low bits and each following byte six more: E2 82 AC becomes
            // 2, then 0x82, then 0x20AC. Cut short to E2 82, the text yields two 0xFFFD entries
            // instead.
            uint32_t value = need == 2 ? (c & 0x1Fu) : need == 3 ? (c & 0x0Fu) : (c & 0x07u);
            bool ok = true;
            for (std::size_t k = 1; k < need && ok; ++k) {
                const unsigned char cc = static_cast<unsigned char>(text[i + k]);
                ok = (cc & 0xC0) == 0x80;
                value = (value << 6) | (cc & 0x3Fu);
            }
            if (ok) {
                cp = value;
                length = need;
            }
        }
        out.push_back({cp, i, length});
        i += length;
    }
    return out;
}

} // namespace stagekit
