/*
 * Checks the per-character text helpers: scriptOf and directionOf classify single code points
 * against a table of expected values, and decodeUtf8 turns bytes into code points that remember
 * where they began and how long they were. The classifiers take code points, not bytes, so UTF-8
 * text has to be decoded before it can be classified.
 */
#include "stagekit/text/TextScript.h"

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

TEST(TextScriptTest, ClassifiesTheScriptsOfTheGamesLanguages) {
    struct Case {
        uint32_t codePoint;
        TextScript script;
        TextDirection direction;
    };
    // Script and direction are judged separately: the Arabic-Indic three has the script COMMON and
    // the direction NUMBER, just as '7' has.
    const Case cases[] = {
        {'A', TextScript::LATIN, TextDirection::LEFT_TO_RIGHT},
        {0x00E9, TextScript::LATIN, TextDirection::LEFT_TO_RIGHT},    // é
        {0x1EBF, TextScript::LATIN, TextDirection::LEFT_TO_RIGHT},    // ế
        {0x0416, TextScript::CYRILLIC, TextDirection::LEFT_TO_RIGHT}, // Ж
        {0x0627, TextScript::ARABIC, TextDirection::RIGHT_TO_LEFT},   // alef
        {0x0663, TextScript::COMMON, TextDirection::NUMBER},          // Arabic-Indic three
        {0x064E, TextScript::INHERITED, TextDirection::MARK},         // fatha
        {0x0E01, TextScript::THAI, TextDirection::LEFT_TO_RIGHT},
        {0x0E48, TextScript::INHERITED, TextDirection::MARK}, // Thai tone mark
        {0x4E2D, TextScript::HAN, TextDirection::LEFT_TO_RIGHT},
        {0x3042, TextScript::HAN, TextDirection::LEFT_TO_RIGHT}, // hiragana a
        {0x3002, TextScript::HAN, TextDirection::LEFT_TO_RIGHT}, // ideographic full stop
        {0xD55C, TextScript::HANGUL, TextDirection::LEFT_TO_RIGHT},
        {'7', TextScript::COMMON, TextDirection::NUMBER},
        {' ', TextScript::COMMON, TextDirection::NEUTRAL},
        {':', TextScript::COMMON, TextDirection::NEUTRAL},
        {0x0301, TextScript::INHERITED, TextDirection::MARK}, // combining acute
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scriptOf(c.codePoint), c.script) << std::hex << c.codePoint;
        EXPECT_EQ(directionOf(c.codePoint), c.direction) << std::hex << c.codePoint;
    }
}

TEST(TextScriptTest, DecodesUtf8AndReplacesMalformedBytes) {
    const std::vector<DecodedCodePoint> decoded =
        decodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xFF\xF0\x9F\x8E\xB5\xE4");
    ASSERT_EQ(decoded.size(), 6u);
    const uint32_t expected[] = {'a', 0xE9, 0x4E2D, 0xFFFD, 0x1F3B5, 0xFFFD};
    // These are byte offsets: 1 + 2 + 3 puts the stray 0xFF at 6, and it costs one byte, so
    // decoding resumes at 7. The lead byte at 11 lacks its continuation bytes and becomes a
    // replacement of length 1.
    const std::size_t starts[] = {0, 1, 3, 6, 7, 11};
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        EXPECT_EQ(decoded[i].codePoint, expected[i]) << i;
        EXPECT_EQ(decoded[i].byteStart, starts[i]) << i;
    }
    EXPECT_EQ(decoded[4].byteLength, 4u);
    EXPECT_EQ(decoded[5].byteLength, 1u);
}

} // namespace
