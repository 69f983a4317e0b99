#include "stagekit/backends/web/WebTextBackend.h"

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

bool isBold(const std::string& fontFile) {
    std::string name = fontFile;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"bold", "-bd", "heavy", "black"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

// One UTF-8 code point at `i`, advancing `i`; U+FFFD for a broken sequence.
uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

bool isClosing(uint32_t cp) {
    static const uint32_t closing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF09, 0x300D, 0x300F,
                                       0x3011, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B, 0x30FC, '!',
                                       '?',    ',',    '.',    ')',    ':',    ';'};
    return std::find(std::begin(closing), std::end(closing), cp) != std::end(closing);
}

bool isOpening(uint32_t cp) {
    return cp == 0xFF08 || cp == 0x300C || cp == 0x300E || cp == 0x3010 || cp == '(';
}

// Pieces of a paragraph between which a line may break; a piece keeps its trailing spaces.
std::vector<std::string> breakablePieces(const std::string& paragraph) {
    std::vector<std::string> pieces;
    std::string current;
    uint32_t previous = 0;
    for (std::size_t i = 0; i < paragraph.size();) {
        const std::size_t start = i;
        const uint32_t cp = nextCodePoint(paragraph, i);
        const bool afterSpace = previous == ' ';
        const bool besideCjk =
            (isCjk(cp) || isCjk(previous)) && !isClosing(cp) && !isOpening(previous) && cp != ' ';
        if (!current.empty() && cp != ' ' && (afterSpace || besideCjk)) {
            pieces.push_back(current);
            current.clear();
        }
        current.append(paragraph, start, i - start);
        previous = cp;
    }
    if (!current.empty())
        pieces.push_back(current);
    return pieces;
}

std::string withoutTrailingSpaces(const std::string& s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ')
        --end;
    return s.substr(0, end);
}

} // namespace

std::string WebTextBackend::cssFont(const std::string& fontFile, float fontSize) {
    std::string font = isBold(fontFile) ? "bold " : "";
    font += std::to_string(fontSize) + "px ";
    std::string families;
    for (const auto& f : kFonts) {
        if (families.find(f.family) != std::string::npos)
            continue;
        families += std::string(families.empty() ? "" : ", ") + f.family;
    }
    families += std::string(", ") + kCjkFamily;
    return font + families + ", sans-serif";
}

void WebTextBackend::loadPackageFonts(const std::string& fontsDir, const std::string& cjkFontUrl,
                                      bool waitForCjk, std::function<void(int)> done) {
    struct Pending {
        int left = 0;
        int loaded = 0;
        std::function<void(int)> done;
    };
    auto finished = [](void* user, int ok) {
        auto* p = static_cast<Pending*>(user);
        p->loaded += ok ? 1 : 0;
        ++fontGeneration;
        if (--p->left == 0) {
            std::unique_ptr<Pending> owned(p);
            if (owned->done)
                owned->done(owned->loaded);
        }
    };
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
    if (_fontGeneration != fontGeneration) {
        _fontGeneration = fontGeneration;
        _metrics.clear();
    }
    auto metrics = _metrics.find(font);
    if (metrics == _metrics.end()) {
        float m[2] = {0.0f, 0.0f};
        stagekitText_metrics(font.c_str(), m);
        metrics = _metrics.emplace(font, std::make_pair(std::ceil(m[0]), std::ceil(m[1]))).first;
    }
    result.lineHeight = std::max(1.0f, metrics->second.first + metrics->second.second);
    result.baseline = metrics->second.first;

    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (maxWidth <= 0.0f) {
            result.lines.push_back({paragraph, widthOf(paragraph, font)});
        } else {
            std::string line;
            auto flush = [&] {
                const std::string shown = withoutTrailingSpaces(line);
                result.lines.push_back({shown, widthOf(shown, font)});
                line.clear();
            };
            const std::vector<std::string> pieces = breakablePieces(paragraph);
            for (const std::string& piece : pieces) {
                const std::string candidate = line + piece;
                if (line.empty() || widthOf(withoutTrailingSpaces(candidate), font) <= maxWidth) {
                    line = candidate;
                } else {
                    flush();
                    line = piece;
                }
                // A piece too wide alone breaks between its characters.
                while (widthOf(withoutTrailingSpaces(line), font) > maxWidth) {
                    std::size_t cut = 0, next = 0;
                    while (next < line.size()) {
                        std::size_t probe = next;
                        nextCodePoint(line, probe);
                        if (cut > 0 && widthOf(line.substr(0, probe), font) > maxWidth)
                            break;
                        cut = next = probe;
                    }
                    if (cut == 0 || cut >= line.size())
                        break;
                    const std::string rest = line.substr(cut);
                    line.resize(cut);
                    flush();
                    line = rest;
                }
            }
            if (!line.empty() || pieces.empty())
                flush();
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return result;
}

TextMetrics WebTextBackend::measure(const std::string& text, const std::string& fontFile,
                                    float fontSize, float maxWidth) {
    TextMetrics metrics;
    if (fontSize <= 0.0f)
        return metrics;
    Layout layout = this->layout(text, fontFile, fontSize, maxWidth);
    metrics.lineHeight = layout.lineHeight;
    if (text.empty())
        return metrics;
    float widest = 0.0f;
    for (TextLine& line : layout.lines) {
        widest = std::max(widest, line.width);
        metrics.lines.push_back(std::move(line));
    }
    metrics.size = Size(std::ceil(widest), layout.lineHeight * metrics.lines.size());
    return metrics;
}

bool WebTextBackend::rasterizeAlpha(const std::string& text, const std::string& fontFile,
                                    float fontSize, float maxWidth, TextHAlignment hAlignment,
                                    TextVAlignment vAlignment, int width, int height,
                                    std::vector<uint8_t>& alpha) {
    if (width <= 0 || height <= 0)
        return false;
    alpha.assign(static_cast<std::size_t>(width) * height, 0);
    if (text.empty() || fontSize <= 0.0f)
        return true;
    const Layout layout = this->layout(text, fontFile, fontSize, maxWidth);
    const std::string font = cssFont(fontFile, fontSize);
    const float textHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    float top = 0.0f;
    if (vAlignment == TextVAlignment::CENTER)
        top = (height - textHeight) * 0.5f;
    else if (vAlignment == TextVAlignment::BOTTOM)
        top = height - textHeight;
    stagekitText_begin(width, height);
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        const TextLine& line = layout.lines[l];
        float left = 0.0f;
        if (hAlignment == TextHAlignment::CENTER)
            left = (width - line.width) * 0.5f;
        else if (hAlignment == TextHAlignment::RIGHT)
            left = width - line.width;
        const float baseline = top + layout.lineHeight * static_cast<float>(l) + layout.baseline;
        stagekitText_drawLine(line.text.c_str(), font.c_str(), left, baseline);
    }
    stagekitText_readAlpha(alpha.data(), width, height);
    return true;
}

} // namespace stagekit
