#pragma once

#include "stagekit/text/TextBackend.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace stagekit {

// Text through the page's canvas 2D, in the fonts the package ships (loaded with FontFace by
// loadPackageFonts): Noto Sans for Latin, Greek and Cyrillic, Noto Sans Arabic, Noto Sans Thai
// and WenQuanYi Micro Hei for Chinese, Japanese and Korean, in that fallback order, so that
// every language of the game draws; the browser shapes and orders each line (Arabic right to
// left and joined, Thai marks stacked). A requested font whose name says bold draws bold.
// Lines break at '\n' and, with a maximum width, wrap where every backend wraps them
// (LineBreaking), measured by the canvas. The line height is the fonts' ascent plus descent.
class WebTextBackend : public TextBackend {
public:
    WebTextBackend() = default;

    TextMetrics measure(const std::string& text, const std::string& fontFile, float fontSize,
                        float maxWidth) override;
    bool rasterizeAlpha(const std::string& text, const std::string& fontFile, float fontSize,
                        float maxWidth, TextHAlignment hAlignment, TextVAlignment vAlignment,
                        int width, int height, std::vector<uint8_t>& alpha) override;

    // Loads the shipped fonts from the package folder `fontsDir` ("/package/fonts/") and, when
    // `waitForCjk`, the CJK font from the page's address `cjkFontUrl`; `done` runs once every
    // one has loaded or failed, with how many loaded. The CJK font is large: without
    // `waitForCjk` it is fetched only when loadCjkFont asks for it. Until it is there, CJK
    // characters draw in the browser's own fonts.
    static void loadPackageFonts(const std::string& fontsDir, const std::string& cjkFontUrl,
                                 bool waitForCjk, std::function<void(int)> done);
    // Fetches the CJK font from `cjkFontUrl` unless it was asked for before; text drawn after
    // it arrives uses it.
    static void loadCjkFont(const std::string& cjkFontUrl);
    // Whether the CJK font has been asked for.
    static bool isCjkFontRequested();
    // The CSS font of a requested font file at a size.
    static std::string cssFont(const std::string& fontFile, float fontSize);

private:
    struct Layout {
        std::vector<TextLine> lines;
        float lineHeight = 0.0f;
        float baseline = 0.0f;
    };
    Layout layout(const std::string& text, const std::string& fontFile, float fontSize,
                  float maxWidth);
    float widthOf(const std::string& text, const std::string& font);

    std::map<std::string, std::pair<float, float>> _metrics; // by CSS font: ascent, descent
    int _fontGeneration = -1;
};

} // namespace stagekit
