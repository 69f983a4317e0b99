/*
 * Checks how text is split into runs, ordered, wrapped, measured and drawn by the SDL text
 * backend, using the fonts of the game's package. The fixture points FileUtils at that package,
 * and the tests then ask one backend for a layout, metrics or a coverage image. Expected values
 * are mostly relations, such as one width against another or where the ink lies, so they don't
 * hang on exact glyph shapes. Coverage images hold one byte per pixel, row after row, and a pixel
 * counts as ink above 64.
 */
#include "LanguageSamples.h"
#include "tests/support/sdl/SdlStage.h"

#include "stagekit/backends/sdl2/SdlTextBackend.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace stagekit;

namespace {

// Asked for by name in nearly every test, yet drawn with a shipped font in its place, as
// SubstitutesTheGameFontWithTheShippedOne shows.
const char* const kGameFont = "fonts/HelveticaNeueLTPro-Md.otf";

class SdlTextBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `text` is constructed before SetUp() runs, so the backend has to find its fonts when
        // first asked and not in its constructor.
        FileUtils::getInstance()->setPackageRoot(MELODYBLOOM_PACKAGE_DIR);
        ASSERT_TRUE(text.hasFonts());
    }
    // Drops the package root with the instance, so a root changed by one test does not reach the
    // next.
    void TearDown() override { FileUtils::destroyInstance(); }

    // Coverage of `s` drawn alone, tightly sized.
    std::vector<uint8_t> draw(const std::string& s, int& width, int& height, float size = 32,
                              TextHAlignment h = TextHAlignment::LEFT) {
        // A maximum width of 0 means no wrapping. The measured size is cut to whole pixels, 47.6
        // becoming 47, and kept at 1 or more so that the image is never empty.
        TextMetrics m = text.measure(s, kGameFont, size, 0);
        width = std::max(1, static_cast<int>(m.size.width));
        height = std::max(1, static_cast<int>(m.size.height));
        std::vector<uint8_t> alpha;
        // EXPECT_ and not ASSERT_, because this function returns a value.
        EXPECT_TRUE(text.rasterizeAlpha(s, kGameFont, size, 0, h, TextVAlignment::TOP, width,
                                        height, alpha));
        return alpha;
    }

    SdlTextBackend text;
};

std::string fileNameOf(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // returned.
    return path.substr(path.find_last_of('/') + 1);
}

// The threshold of 64, about a quarter of full coverage, leaves out the faint edges of smoothed
// glyphs.
int inkCount(const std::vector<uint8_t>& alpha) {
    return static_cast<int>(
        std::count_if(alpha.begin(), alpha.end(), [](uint8_t a) { return a > 64; }));
}

// The first row with ink, from the top.
int topInkRow(const std::vector<uint8_t>& alpha, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha[y * width + x] > 64)
                return y;
    // No ink at all gives `height`, one past the last row, so a blank image ranks below any drawn
    // one of the same height.
    return height;
}

TEST_F(SdlTextBackendTest, EveryLanguageDrawsWithNoMissingGlyphs) {
    for (const LanguageSample& sample : kLanguageSamples) {
        SCOPED_TRACE(sample.language);
        // An empty list means that a glyph was found for every character of the sample.
        EXPECT_EQ(text.missingGlyphs(sample.text, kGameFont), std::vector<uint32_t>());
        SdlTextBackend::Layout layout = text.layout(sample.text, kGameFont, 32, 0);
        ASSERT_EQ(layout.lines.size(), 1u);
        // One run in the expected font is enough, so a sample may also hold characters that
        // another font draws.
        bool usesFont = false;
        for (const SdlTextBackend::Run& run : layout.lines[0].runs)
            usesFont = usesFont || fileNameOf(run.fontPath) == sample.font;
        EXPECT_TRUE(usesFont) << "no run in " << sample.font;
        int width = 0, height = 0;
        std::vector<uint8_t> alpha = draw(sample.text, width, height);
        // At least 4% of the image must be ink: for 200 x 40 pixels, more than 320.
        EXPECT_GT(inkCount(alpha), width * height / 25);
    }
}

TEST_F(SdlTextBackendTest, EachSizeOfAFontDrawsAsIfItWereTheOnlyOne) {
    // The sizes of a font file share a few open fonts, more sizes here than stay open: every
    // size, drawn or measured between others, lays out and draws exactly as a backend that
    // only ever saw that size.
    const char* const texts[] = {"Score 120", "العربية 12", "日本語のテキスト"};
    // 18 and 32 come twice, so each is asked for again after other sizes have been in use.
    const float sizes[] = {32, 18, 45, 18, 32};
    for (const char* s : texts) {
        for (float size : sizes) {
            SCOPED_TRACE(std::string(s) + " at " + std::to_string(size));
            // A new backend for each size gives a reference that no earlier size can have touched.
            SdlTextBackend alone;
            const TextMetrics expected = alone.measure(s, kGameFont, size, 0);
            // Two spare pixels each way make up for the fraction lost in the cast.
            const int width = static_cast<int>(expected.size.width) + 2;
            const int height = static_cast<int>(expected.size.height) + 2;
            std::vector<uint8_t> expectedAlpha, alpha;
            ASSERT_TRUE(alone.rasterizeAlpha(s, kGameFont, size, 0, TextHAlignment::CENTER,
                                             TextVAlignment::CENTER, width, height, expectedAlpha));
            // Another size of the same text in between, on the shared backend.
            text.measure(s, kGameFont, size + 7, 0);
            const TextMetrics metrics = text.measure(s, kGameFont, size, 0);
            EXPECT_EQ(metrics.size.width, expected.size.width);
            EXPECT_EQ(metrics.lineHeight, expected.lineHeight);
            std::vector<uint8_t> other;
            // The image is thrown away: drawing at double size is only there to disturb the shared
            // fonts before the real drawing, so it does not matter if the text overflows.
            text.rasterizeAlpha(s, kGameFont, size * 2, 0, TextHAlignment::CENTER,
                                TextVAlignment::CENTER, width, height, other);
            ASSERT_TRUE(text.rasterizeAlpha(s, kGameFont, size, 0, TextHAlignment::CENTER,
                                            TextVAlignment::CENTER, width, height, alpha));
            // Compared byte for byte; a glyph taken from a neighbouring size would show up here.
            EXPECT_EQ(alpha, expectedAlpha);
            EXPECT_GT(inkCount(alpha), 0);
            // And the size is the one asked for: the line grows with it.
            EXPECT_NEAR(metrics.lineHeight / size,
                        text.measure(s, kGameFont, 40, 0).lineHeight / 40, 0.15);
        }
    }
}

TEST_F(SdlTextBackendTest, SplitsMixedTextIntoRunsByScript) {
    // The spaces between words make no runs of their own, so four scripts give four fonts. The
    // line starts with Latin text and so reads from the left, which leaves the Arabic run last.
    SdlTextBackend::Layout layout = text.layout("Score 日本 ภาษา العربية", kGameFont, 24, 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    std::vector<std::string> fonts;
    for (const SdlTextBackend::Run& run : layout.lines[0].runs)
        fonts.push_back(fileNameOf(run.fontPath));
    EXPECT_EQ(fonts,
              (std::vector<std::string>{"NotoSans-Regular.ttf", "wqy-microhei.ttc",
                                        "NotoSansThai-Regular.ttf", "NotoSansArabic-Regular.ttf"}));
}

// Runs in visual order, left to right.
std::vector<std::string> visualRuns(SdlTextBackend& text, const std::string& s) {
    std::vector<std::string> runs;
    const SdlTextBackend::Layout layout = text.layout(s, kGameFont, 24, 0);
    // at(0) throws when there is no line, which fails the test instead of reading past the end.
    for (const SdlTextBackend::Run& run : layout.lines.at(0).runs) {
        std::string t = run.text;
        // Which run a space between words belongs to is not part of the check, so both ends are
        // trimmed. For a run of spaces only, npos + 1 is 0 and everything is erased.
        t.erase(t.find_last_not_of(' ') + 1);
        t.erase(0, t.find_first_not_of(' '));
        // The mark gives the direction: "<" for right to left, ">" for left to right.
        runs.push_back(t + (run.rightToLeft ? " <" : " >"));
    }
    return runs;
}

TEST_F(SdlTextBackendTest, OrdersRightToLeftRunsAndKeepsNumbersLeftToRight) {
    struct Case {
        const char* text;
        std::vector<std::string> runs;
    };
    // `text` is in the order it is typed and read, `runs` in the order seen from left to right. An
    // editor may itself reorder the Arabic lines on screen, so go by the order of the list
    // elements when changing them. In the fourth case the letters swap sides around the number,
    // while its digits stay "12".
    const Case cases[] = {
        // A Latin paragraph keeps Arabic words where they come, each drawn right to left.
        {"Level مرحبا", {"Level >", "مرحبا <"}},
        // An Arabic paragraph reads from the right: the Latin word ends up on the left.
        {"مرحبا Level", {"Level >", "مرحبا <"}},
        {"المستوى 12", {"12 >", "المستوى <"}},
        {"أ 12 ب", {"ب <", "12 >", "أ <"}},
        {"Score: 12", {"Score: 12 >"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(visualRuns(text, c.text), c.runs);
    }
}

TEST_F(SdlTextBackendTest, DrawsArabicFromTheRight) {
    // Alef is a tall stroke, beh sits low: in the upper part of the line only alef has ink,
    // and alef comes first, so on the right.
    int width = 0, height = 0;
    // The spaces keep the two letters unjoined and far enough apart to tell left from right.
    std::vector<uint8_t> alpha = draw("ا      ب", width, height, 48);
    SdlTextBackend::Layout layout = text.layout("ا      ب", kGameFont, 48, 0);
    // Rows count downwards, so this takes only the rows more than 20 pixels above the baseline,
    // out of reach of the low letter.
    const int upperEnd = static_cast<int>(layout.baseline) - 20;
    long sumX = 0, count = 0;
    for (int y = 0; y < upperEnd; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha[y * width + x] > 64) {
                sumX += x;
                ++count;
            }
    // Also guards the division below, since no ink would leave `count` at 0.
    ASSERT_GT(count, 0);
    // The mean column of the ink lies in the right half only if the tall letter was put there.
    EXPECT_GT(sumX / count, width / 2);
}

TEST_F(SdlTextBackendTest, ShapesArabicLettersTogether) {
    // Joined, the letters take their connecting forms and lam-alef becomes one ligature:
    // the word is narrower than its letters side by side.
    const float joined = text.measure("سلام", kGameFont, 32, 0).size.width;
    // Measured one at a time, the letters cannot join, so this is the sum of their isolated
    // widths.
    float apart = 0.0f;
    for (const char* letter : {"س", "ل", "ا", "م"})
        apart += text.measure(letter, kGameFont, 32, 0).size.width;
    // Ten per cent is asked for so that rounding or slight kerning cannot pass for joining.
    EXPECT_LT(joined, apart * 0.9f);
}

TEST_F(SdlTextBackendTest, StacksThaiToneMarksAboveUpperVowels) {
    // Shaped, a tone mark over an upper vowel is lifted above it; unshaped it would sit where
    // it sits over a bare consonant.
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint8_t> toneOnly = draw("ท่", w1, h1, 48);
    std::vector<uint8_t> stacked = draw("ที่", w2, h2, 48);
    // A smaller row is higher up. The margin of 3 wants a real lift: with the lone mark at row 12,
    // the stacked one must start at row 8 or above.
    EXPECT_LT(topInkRow(stacked, w2, h2), topInkRow(toneOnly, w1, h1) - 3);
}

TEST_F(SdlTextBackendTest, WrapsWithinTheWidth) {
    struct Case {
        const char* text;
        float maxWidth;
        const char* joiner; // what the break removed
    };
    // Breaks at spaces drop the space, so the joiner puts it back. Chinese, Thai and a single word
    // too long for the line break with nothing removed.
    const Case cases[] = {
        {"Tap the tiles in time with the music to play the song", 150, " "},
        {"開始遊戲設定最高分解鎖鑽石關卡", 100, ""},
        {"Supercalifragilisticexpialidocious", 90, ""},
        {"ภาษาไทยเริ่มเกมใหม่ที่นี่ภาษาไทย", 90, ""},
        {"ابدأ اللعبة مرة أخرى الآن", 90, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextMetrics m = text.measure(c.text, kGameFont, 24, c.maxWidth);
        ASSERT_GT(m.lines.size(), 1u);
        std::string joined;
        // The first line gets no joiner. Gluing the lines together must give back the input
        // exactly, which shows that no character was lost, doubled or moved by the wrapping.
        for (std::size_t i = 0; i < m.lines.size(); ++i) {
            EXPECT_LE(m.lines[i].width, c.maxWidth) << m.lines[i].text;
            // No break may leave an empty line behind, even when a single word has to be cut.
            EXPECT_GT(m.lines[i].width, 0.0f);
            joined += (i ? c.joiner : "") + m.lines[i].text;
        }
        EXPECT_EQ(joined, c.text);
        EXPECT_FLOAT_EQ(m.size.height, m.lineHeight * m.lines.size());
    }
}

TEST_F(SdlTextBackendTest, KeepsClosingPunctuationOffTheStartOfALine) {
    // Wide enough for the five kana but not the full stop after them.
    const float fiveKana = text.measure("こんにちは", kGameFont, 24, 0).size.width;
    // The 2 extra pixels keep rounding from pushing out the fifth kana. With no room left for the
    // full stop, the break has to fall earlier so that it takes a character along.
    TextMetrics m = text.measure("こんにちは。さようなら", kGameFont, 24, fiveKana + 2);
    ASSERT_GT(m.lines.size(), 1u);
    // rfind with position 0 can only match at the very start, so a result of 0 would mean that the
    // line begins with the full stop.
    for (const TextLine& line : m.lines)
        EXPECT_NE(line.text.rfind("。", 0), 0u) << line.text;
}

TEST_F(SdlTextBackendTest, BreaksLinesAtNewlinesAndDropsControlCharacters) {
    // Both kinds of line ending must give the same three lines, so "\r\n" counts as one break.
    for (const char* s : {"One\n\nThree", "One\r\n\r\nThree"}) {
        TextMetrics m = text.measure(s, kGameFont, 24, 0);
        ASSERT_EQ(m.lines.size(), 3u);
        EXPECT_EQ(m.lines[0].text, "One");
        // The blank line keeps its place in the list, with no text and no width.
        EXPECT_EQ(m.lines[1].text, "");
        EXPECT_EQ(m.lines[1].width, 0.0f);
        EXPECT_EQ(m.lines[2].text, "Three");
        // Equal to "One" measured alone: the line ending adds nothing to the width.
        EXPECT_EQ(m.lines[0].width, text.measure("One", kGameFont, 24, 0).size.width);
    }
    // A tab is not simply dropped; it takes the width of a space.
    EXPECT_EQ(text.measure("a\tb", kGameFont, 24, 0).size,
              text.measure("a b", kGameFont, 24, 0).size);
}

TEST_F(SdlTextBackendTest, AlignsLinesInsideTheImage) {
    struct Case {
        TextHAlignment alignment;
        int minLeft;
        int maxLeft;
    };
    const float textWidth = text.measure("Hi", kGameFont, 32, 0).size.width;
    const int width = 300, height = 60;
    const int rightStart = width - static_cast<int>(textWidth);
    const int centreStart = (width - static_cast<int>(textWidth)) / 2;
    // The ranges allow for rounding and for the gap between a glyph's origin and its first ink.
    // With text 28 pixels wide, the centred start is (300 - 28) / 2 = 136, so ink may begin from
    // 134 to 142.
    const Case cases[] = {{TextHAlignment::LEFT, 0, 6},
                          {TextHAlignment::CENTER, centreStart - 2, centreStart + 6},
                          {TextHAlignment::RIGHT, rightStart - 2, rightStart + 6}};
    for (const Case& c : cases) {
        std::vector<uint8_t> alpha;
        ASSERT_TRUE(text.rasterizeAlpha("Hi", kGameFont, 32, 0, c.alignment, TextVAlignment::CENTER,
                                        width, height, alpha));
        // Starts one past the last column, so an image without ink fails the upper bound.
        int left = width;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alpha[y * width + x] > 64)
                    left = std::min(left, x);
        EXPECT_GE(left, c.minLeft);
        EXPECT_LE(left, c.maxLeft);
    }
}

TEST_F(SdlTextBackendTest, SubstitutesTheGameFontWithTheShippedOne) {
    const TextMetrics asked = text.measure("Hello", kGameFont, 30, 0);
    const TextMetrics shipped = text.measure("Hello", "fonts/NotoSans-Regular.ttf", 30, 0);
    EXPECT_EQ(asked.size, shipped.size);
    SdlTextBackend::Layout layout = text.layout("Hello", kGameFont, 30, 0);
    ASSERT_EQ(layout.lines.at(0).runs.size(), 1u);
    // Found in the package, not in the system's folders.
    EXPECT_EQ(layout.lines[0].runs[0].fontPath,
              std::string(MELODYBLOOM_PACKAGE_DIR) + "/fonts/NotoSans-Regular.ttf");
    // Bold must measure differently, otherwise the equal sizes above would prove nothing about
    // which font was used.
    EXPECT_NE(text.measure("Hello", "fonts/NotoSans-Bold.ttf", 30, 0).size.width, asked.size.width);
}

TEST_F(SdlTextBackendTest, FallsBackToBoxesWhenNoFontIsFound) {
    SdlTextBackend bare;
    // Both sources of fonts have to go, the system's folders and the package, before the backend
    // is first asked for one.
    bare.fontLocator().setSystemFontFolders({});
    FileUtils::getInstance()->setPackageRoot("/nonexistent-package");
    EXPECT_FALSE(bare.hasFonts());
    HeadlessTextBackend boxes;
    // Without fonts the metrics are those of the headless backend, so layouts built on them still
    // have a size.
    EXPECT_EQ(bare.measure("Hello", kGameFont, 20, 0).size,
              boxes.measure("Hello", kGameFont, 20, 0).size);
    std::vector<uint8_t> alpha;
    ASSERT_TRUE(bare.rasterizeAlpha("Hello", kGameFont, 20, 0, TextHAlignment::LEFT,
                                    TextVAlignment::TOP, 60, 24, alpha));
    EXPECT_GT(inkCount(alpha), 0);
    // Both characters of "Hi" are reported, as no font has a glyph for either.
    EXPECT_EQ(bare.missingGlyphs("Hi", kGameFont).size(), 2u);
}

TEST_F(SdlTextBackendTest, LabelsMeasureThroughTheInstalledBackend) {
    // The current backend is a global raw pointer and the label measures through it, so it is set
    // before the label is created.
    TextBackend::setCurrent(&text);
    Label* label = Label::createWithTTF("Melody", kGameFont, 28);
    const TextMetrics m = text.measure("Melody", kGameFont, 28, 0);
    EXPECT_EQ(label->getContentSize(), m.size);
    ASSERT_NE(label->getTexture(), nullptr);
    const stagekit::PixelBuffer& pixels = label->getTexture()->getPixels();
    int opaque = 0;
    // Pixels take four bytes with alpha last, so the walk starts at 3 and steps by 4; each
    // comparison adds 0 or 1.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        opaque += pixels[i] > 128;
    EXPECT_GT(opaque, 50);
    // The pool is emptied while the backend is still installed; then the global is reset, as
    // `text` goes away with the fixture.
    AutoreleasePool::getInstance()->clear();
    TextBackend::setCurrent(nullptr);
}

} // namespace
