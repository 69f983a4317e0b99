// Where every text backend breaks lines, with each code point ten points wide.
#include "stagekit/text/LineBreaking.h"
#include "stagekit/text/TextScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

// The wrapped lines of a paragraph as UTF-8, without the spaces they hang.
std::vector<std::string> wrap(const std::string& text, float maxWidth) {
    std::u32string codePoints;
    std::vector<DecodedCodePoint> decoded = decodeUtf8(text);
    for (const DecodedCodePoint& d : decoded)
        codePoints += static_cast<char32_t>(d.codePoint);
    std::vector<std::string> lines;
    wrapParagraph(
        codePoints, 0, codePoints.size(), maxWidth,
        [](std::size_t begin, std::size_t end) { return 10.0f * static_cast<float>(end - begin); },
        [&](std::size_t begin, std::size_t end) {
            end = trimmedEnd(codePoints, begin, end);
            if (end == begin) {
                lines.emplace_back();
                return;
            }
            const std::size_t from = decoded[begin].byteStart;
            const std::size_t to = decoded[end - 1].byteStart + decoded[end - 1].byteLength;
            lines.push_back(text.substr(from, to - from));
        });
    return lines;
}

TEST(LineBreakingTest, WrapsAtTheRulesOfTheGamesLanguages) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // At spaces; the spaces hang and the next line starts after them.
        {"tap the  tiles", 60, {"tap", "the", "tiles"}},
        {"tap the tiles", 70, {"tap the", "tiles"}},
        // Exactly as wide as the box still fits.
        {"abcdef", 60, {"abcdef"}},
        // A word too wide alone is cut where it must.
        {"abcdefgh", 30, {"abc", "def", "gh"}},
        // Between CJK characters, but no line starts with a full stop or a small kana...
        {"开始游戏", 20, {"开始", "游戏"}},
        {"こんにちは。さ", 50, {"こんにち", "は。さ"}},
        {"ちょっと", 30, {"ちょっ", "と"}},
        // ...and none ends with an opening bracket.
        {"设「最高」分", 20, {"设", "「最", "高」", "分"}},
        // A combining mark stays on its letter; a Thai leading vowel with its consonant.
        {"abe\u0301cd", 30, {"ab", "e\u0301c", "d"}},
        {"กเกเก", 20, {"ก", "เก", "เก"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap(c.text, c.maxWidth), c.lines) << c.text << " at " << c.maxWidth;
}

TEST(LineBreakingTest, TrimsOnlyTheSpacesBeforeTheEnd) {
    const std::u32string text = U"  a b  ";
    EXPECT_EQ(trimmedEnd(text, 0, text.size()), 5u);
    EXPECT_EQ(trimmedEnd(text, 0, 2), 0u);
    EXPECT_EQ(trimmedEnd(text, 3, 4), 3u);
}

// Text with line breaks: each paragraph heard before its lines, wrapped on its own; an empty
// paragraph, or any paragraph without a width to wrap to, is one line.
TEST(LineBreakingTest, WrapsEachParagraphOfATextOnItsOwn) {
    struct Case {
        std::u32string text;
        float maxWidth;
        std::vector<std::string> events; // "p b e" a paragraph, "l b e" a line
    };
    const Case cases[] = {
        {U"ab cd\nef", 30, {"p 0 5", "l 0 3", "l 3 5", "p 6 8", "l 6 8"}},
        {U"ab cd\nef", 0, {"p 0 5", "l 0 5", "p 6 8", "l 6 8"}},
        {U"\nab\n", 30, {"p 0 0", "l 0 0", "p 1 3", "l 1 3", "p 4 4", "l 4 4"}},
        {U"", 30, {"p 0 0", "l 0 0"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> events;
        auto note = [&events](const char* kind, std::size_t b, std::size_t e) {
            events.push_back(std::string(kind) + " " + std::to_string(b) + " " + std::to_string(e));
        };
        wrapText(
            c.text, c.maxWidth,
            [](std::size_t b, std::size_t e) { return 10.0f * static_cast<float>(e - b); },
            [&](std::size_t b, std::size_t e) { note("l", b, e); },
            [&](std::size_t b, std::size_t e) { note("p", b, e); });
        EXPECT_EQ(events, c.events) << c.text.size() << " code points at " << c.maxWidth;
    }
}

} // namespace
