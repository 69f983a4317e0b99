/*
 * Measures, wraps and draws text by asking the page's canvas, one CSS font string per request.
 * Both `measure` and `rasterizeAlpha` go through `layout`, so a label is drawn with the same
 * breaks and widths it was measured with. `layout` caches the ascent and descent by CSS font; the
 * file-wide fontGeneration, raised whenever a font load ends, tells each backend to drop that
 * cache.
 */
#include "stagekit/backends/web/WebTextBackend.h"

#include "stagekit/text/LineBreaking.h"
#include "stagekit/text/TextScript.h"

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
double stagekitText_measure(const char* text, const char* font);
void stagekitText_metrics(const char* font, float* out);
void stagekitText_begin(int width, int height);
void stagekitText_drawLine(const char* text, const char* font, float x, float baseline);
void stagekitText_readAlpha(uint8_t* out, int width, int height);
void stagekitText_loadFont(const char* family, const char* path, int weight,
                           void (*done)(void*, int), void* user);
}

namespace stagekit {

namespace {

// The package's fonts: family, file, weight. The families follow in this order in every CSS
// font, so each character is drawn by the first that has it.
const struct {
    const char* family;
    const char* file;
    int weight;
} kFonts[] = {
    {"stagekit-latin", "NotoSans-Regular.ttf", 400},
    {"stagekit-latin", "NotoSans-Bold.ttf", 700},
    {"stagekit-arabic", "NotoSansArabic-Regular.ttf", 400},
    {"stagekit-arabic", "NotoSansArabic-Bold.ttf", 700},
    {"stagekit-thai", "NotoSansThai-Regular.ttf", 400},
    {"stagekit-thai", "NotoSansThai-Bold.ttf", 700},
};
const char* const kCjkFamily = "stagekit-cjk";

// Fonts measured before a late font arrived measure again.
int fontGeneration = 0;

// Looks for the words anywhere in the lowercased name, so "NotoSans-BOLD.ttf" is bold. The hyphen
// in "-bd" counts: "Arial-BD.ttf" is bold, "arialbd.ttf" is not.
bool isBold(const std::string& fontFile) {
    std::string name = fontFile;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"bold", "-bd", "heavy", "black"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace

// "NotoSans-Bold.ttf" at 24 gives "bold 24.000000px stagekit-latin, stagekit-arabic,
// stagekit-thai, stagekit-cjk, sans-serif". The string is also the key of the metrics cache. Apart
// from boldness, the requested file has no say in the families.
std::string WebTextBackend::cssFont(const std::string& fontFile, float fontSize) {
    std::string font = isBold(fontFile) ? "bold " : "";
    font += std::to_string(fontSize) + "px ";
    std::string families;
    for (const auto& f : kFonts) {
        // A family stands in kFonts once per weight; its second entry must not list it again.
        if (families.find(f.family) != std::string::npos)
            continue;
        families += std::string(families.empty() ? "" : ", ") + f.family;
    }
    families += std::string(", ") + kCjkFamily;
    return font + families + ", sans-serif";
}

void WebTextBackend::loadPackageFonts(const std::string& fontsDir, const std::string& cjkFontUrl,
                                      bool waitForCjk, std::function<void(int)> done) {
    // Shared by the callbacks of one load. It is on the heap because they may come after
    // loadPackageFonts has returned.
    struct Pending {
        int left = 0;
        int loaded = 0;
        std::function<void(int)> done;
    };
    // Captures nothing, so that it converts to the plain function pointer the page takes; its
    // state comes through `user`.
    auto finished = [](void* user, int ok) {
        auto* p = static_cast<Pending*>(user);
        p->loaded += ok ? 1 : 0;
        // Raised for a failed load too, which costs no more than measuring again.
        ++fontGeneration;
        if (--p->left == 0) {
            // The last callback takes ownership and frees the struct after `done` has run, so
            // `user` must not be used again.
            std::unique_ptr<Pending> owned(p);
            if (owned->done)
                owned->done(owned->loaded);
        }
    };
    // The full count is set before the first request: six files, or 7 with the CJK font. A
    // callback that came at once could then not bring it to 0 early.
    const int waited = static_cast<int>(std::size(kFonts)) + (waitForCjk ? 1 : 0);
    auto* pending = new Pending{waited, 0, std::move(done)};
    for (const auto& f : kFonts)
        stagekitText_loadFont(f.family, (fontsDir + f.file).c_str(), f.weight, finished, pending);
    if (waitForCjk) {
        stagekitText_loadFont(kCjkFamily, ("url:" + cjkFontUrl).c_str(), 400, finished, pending);
    } else {
        auto* late = new Pending{1, 0, nullptr};
        stagekitText_loadFont(kCjkFamily, ("url:" + cjkFontUrl).c_str(), 400, finished, late);
    }
}

float WebTextBackend::widthOf(const std::string& text, const std::string& font) {
    return static_cast<float>(stagekitText_measure(text.c_str(), font.c_str()));
}

WebTextBackend::Layout WebTextBackend::layout(const std::string& text, const std::string& fontFile,
                                              float fontSize, float maxWidth) {
    Layout result;
    const std::string font = cssFont(fontFile, fontSize);
    // Only ascent and descent are cached; widths are asked of the canvas each time and need no
    // clearing. The member starts at -1, so the first layout always takes this branch.
    if (_fontGeneration != fontGeneration) {
        _fontGeneration = fontGeneration;
        _metrics.clear();
    }
    auto metrics = _metrics.find(font);
    if (metrics == _metrics.end()) {
        float m[2] = {0.0f, 0.0f};
        stagekitText_metrics(font.c_str(), m);
        // Both are rounded up before they are added: an ascent of 25.3 and a descent of 6.1 become
        // 26 and 7, a line of 33.
        metrics = _metrics.emplace(font, std::make_pair(std::ceil(m[0]), std::ceil(m[1]))).first;
    }
    // Stays at least 1 even if both metrics are 0.
    result.lineHeight = std::max(1.0f, metrics->second.first + metrics->second.second);
    result.baseline = metrics->second.first;

    // Wrapping counts in code points while the page takes UTF-8, so each code point's byte
    // position is kept to get back. In "aé b" the range 0 to 2 ends with é, at byte 1 and 2 bytes
    // long, which gives the 3 bytes of "aé".
    const std::vector<DecodedCodePoint> decoded = decodeUtf8(text);
    std::u32string codePoints;
    codePoints.reserve(decoded.size());
    for (const DecodedCodePoint& d : decoded)
        codePoints += static_cast<char32_t>(d.codePoint);
    auto textOf = [&](std::size_t begin, std::size_t end) {
        if (end <= begin)
            return std::string();
        const std::size_t from = decoded[begin].byteStart;
        return text.substr(from, decoded[end - 1].byteStart + decoded[end - 1].byteLength - from);
    };
    // The range is measured as a whole, not summed by character, because kerning and joined
    // letters change the width. An empty range does not call the page.
    auto widthOfRange = [&](std::size_t begin, std::size_t end) {
        return end > begin ? widthOf(textOf(begin, end), font) : 0.0f;
    };
    // The end is trimmed before the width is taken, so text and width describe the same range and
    // alignment does not count what was cut.
    auto addLine = [&](std::size_t begin, std::size_t end) {
        end = trimmedEnd(codePoints, begin, end);
        result.lines.push_back({textOf(begin, end), widthOfRange(begin, end)});
    };
    wrapText(codePoints, maxWidth, widthOfRange, addLine);
    return result;
}

TextMetrics WebTextBackend::measure(const std::string& text, const std::string& fontFile,
                                    float fontSize, float maxWidth) {
    TextMetrics metrics;
    if (fontSize <= 0.0f)
        return metrics;
    Layout layout = this->layout(text, fontFile, fontSize, maxWidth);
    metrics.lineHeight = layout.lineHeight;
    // Empty text still reports the line height, with no lines; a font size of 0 or less reports
    // nothing.
    if (text.empty())
        return metrics;
    float widest = 0.0f;
    for (TextLine& line : layout.lines) {
        widest = std::max(widest, line.width);
        metrics.lines.push_back(std::move(line));
    }
    // The width is rounded up so that the widest line fits in whole pixels: 100.2 wide and three
    // lines of 33 give 101 by 99.
    metrics.size = Size(std::ceil(widest), layout.lineHeight * metrics.lines.size());
    return metrics;
}

// Fails only for a bitmap without area. Empty text or a font size of 0 or less succeeds with every
// byte 0. The previous contents of `alpha` are replaced.
bool WebTextBackend::rasterizeAlpha(const std::string& text, const std::string& fontFile,
                                    float fontSize, float maxWidth, TextHAlignment hAlignment,
                                    TextVAlignment vAlignment, int width, int height,
                                    std::vector<uint8_t>& alpha) {
    if (width <= 0 || height <= 0)
        return false;
    // The cast makes the product a size_t, since width times height could overflow an int.
    alpha.assign(static_cast<std::size_t>(width) * height, 0);
    if (text.empty() || fontSize <= 0.0f)
        return true;
    const Layout layout = this->layout(text, fontFile, fontSize, maxWidth);
    const std::string font = cssFont(fontFile, fontSize);
    const float textHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    const float top = alignedTop(vAlignment, static_cast<float>(height), textHeight);
    // The page's canvas carries the drawing between these calls, so the order is fixed: begin,
    // draw each line, then read back with the same size.
    stagekitText_begin(width, height);
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        const TextLine& line = layout.lines[l];
        const float left = alignedLeft(hAlignment, static_cast<float>(width), line.width);
        // With top 10, line height 33 and ascent 26, the second line's baseline is at 10 + 33 + 26
        // = 69.
        const float baseline = top + layout.lineHeight * static_cast<float>(l) + layout.baseline;
        stagekitText_drawLine(line.text.c_str(), font.c_str(), left, baseline);
    }
    stagekitText_readAlpha(alpha.data(), width, height);
    return true;
}

} // namespace stagekit
