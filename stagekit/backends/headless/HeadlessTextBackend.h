#pragma once

#include "stagekit/text/TextBackend.h"

namespace stagekit {

// A deterministic text backend that needs no fonts, for tests, tools and headless runs. Every
// code point advances 0.6 × the font size (wide East Asian ones 1.0 ×), lines are 1.2 × the
// size apart, and wrapping breaks at spaces (or beside wide characters, or inside a word too
// long for a line). Each visible glyph is drawn as a filled box inside its advance, so drawn
// text has pixels where a real font would. Font files are ignored.
class HeadlessTextBackend : public TextBackend {
public:
    static constexpr float kAdvance = 0.6f;
    static constexpr float kWideAdvance = 1.0f;
    static constexpr float kLineHeight = 1.2f;

    TextMetrics measure(const std::string& text, const std::string& fontFile, float fontSize,
                        float maxWidth) override;
    bool rasterizeAlpha(const std::string& text, const std::string& fontFile, float fontSize,
                        float maxWidth, TextHAlignment hAlignment, TextVAlignment vAlignment,
                        int width, int height, std::vector<uint8_t>& alpha) override;

    // Whether a code point takes a full em (CJK ideographs, kana, hangul, full-width forms).
    static bool isWide(uint32_t codePoint);
};

} // namespace stagekit
