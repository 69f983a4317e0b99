/*
 * Measures and draws text from fixed advances instead of fonts. Both steps decode the UTF-8 text
 * into glyphs with a width each and then break these into lines, so measuring and drawing with the
 * same arguments agree on the line breaks. Lines are ranges of glyph indices, and each glyph
 * remembers its bytes, which lets a line's text be cut from the original string. No state is kept
 * between calls.
 */
#include "stagekit/backends/headless/HeadlessTextBackend.h"

#include <algorithm>
#include <cmath>

namespace stagekit {

namespace {

struct Glyph {
    uint32_t codePoint;
    std::size_t byteStart;
    std::size_t byteLength;
    float advance;
};

// Decodes UTF-8; a malformed byte counts as one replacement character.
std::vector<Glyph> decode(const std::string& text, float fontSize) {
    std::vector<Glyph> glyphs;
    glyphs.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // What a malformed byte yields: decoding goes on at the very next byte, so a broken
        // sequence does not swallow the valid characters after it.
        uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            // The lead byte's high bits give the length of the sequence; 0 marks a stray
            // continuation byte or an invalid lead.
            std::size_t need = (c & 0xE0) == 0xC0   ? 2
                               : (c & 0xF0) == 0xE0 ? 3
                               : (c & 0xF8) == 0xF0 ? 4
                                                    : 0;
            if (need && i + need <= n) {
                // The lead byte keeps its low 5, 4 or 3 bits and each continuation byte adds 6
                // more: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is é.
                uint32_t value = need == 2 ? (c & 0x1Fu) : need == 3 ? (c & 0x0Fu) : (c & 0x07u);
                bool ok = true;
                for (std::size_t k = 1; k < need; ++k) {
                    unsigned char cc = static_cast<unsigned char>(text[i + k]);
                    if ((cc & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    value = (value << 6) | (cc & 0x3Fu);
                }
                if (ok) {
                    cp = value;
                    len = need;
                }
            }
        }
        float advance = cp == '\n' ? 0.0f
                                   : fontSize * (HeadlessTextBackend::isWide(cp)
                                                     ? HeadlessTextBackend::kWideAdvance
                                                     : HeadlessTextBackend::kAdvance);
        glyphs.push_back({cp, i, len, advance});
        i += len;
    }
    return glyphs;
}

bool isSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

// Lines as ranges of glyphs [begin, end), trailing spaces at a wrap left out of the width.
struct LineRange {
    std::size_t begin;
    std::size_t end;
    float width;
};

// Fills each line as far as it goes, then returns to the last break. At size 10 with a width of
// 20, "ab cd" is 18 wide after the space and c would make it 24, so the next line starts at glyph
// 3; the space is trimmed, leaving "ab" with a width of 12.
std::vector<LineRange> layout(const std::vector<Glyph>& glyphs, float maxWidth) {
    std::vector<LineRange> lines;
    std::size_t start = 0;
    const std::size_t n = glyphs.size();
    auto widthOf = [&](std::size_t b, std::size_t e) {
        float w = 0.0f;
        for (std::size_t k = b; k < e; ++k)
            w += glyphs[k].advance;
        return w;
    };
    auto trimmedEnd = [&](std::size_t b, std::size_t e) {
        while (e > b && isSpace(glyphs[e - 1].codePoint))
            --e;
        return e;
    };

    std::size_t i = start;
    float width = 0.0f;
    // The last place the line may break: the glyph index where the next line would start.
    std::size_t breakAt = 0;
    bool haveBreak = false;
    while (i < n) {
        const Glyph& g = glyphs[i];
        if (g.codePoint == '\n') {
            // Spaces before a newline still count in the width, unlike those at a wrap.
            lines.push_back({start, i, widthOf(start, i)});
            start = i + 1;
            i = start;
            width = 0.0f;
            haveBreak = false;
            continue;
        }
        // A maxWidth of 0 or less turns wrapping off. Spaces never force a wrap and may hang over
        // the edge. With i > start the first glyph of a line stays whatever its width; without
        // that, a glyph wider than the limit would loop for ever. The small tolerance absorbs
        // rounding in the summed advances.
        if (maxWidth > 0.0f && !isSpace(g.codePoint) && i > start &&
            width + g.advance > maxWidth + 1e-3f) {
            // With no break seen on this line, the word itself is split before this glyph.
            std::size_t next = haveBreak ? breakAt : i;
            std::size_t end = trimmedEnd(start, next);
            lines.push_back({start, end, widthOf(start, end)});
            start = next;
            while (start < n && isSpace(glyphs[start].codePoint))
                ++start;
            // Glyphs after the break are walked again, as their widths now count towards the new
            // line.
            i = start;
            width = 0.0f;
            haveBreak = false;
            continue;
        }
        bool wide = HeadlessTextBackend::isWide(g.codePoint);
        if (wide && i > start) {
            breakAt = i; // before a wide character
            haveBreak = true;
        }
        width += g.advance;
        ++i;
        if (isSpace(g.codePoint) || wide) {
            breakAt = i; // after a space or a wide character
            haveBreak = true;
        }
    }
    // The rest is always added, so text ending in a newline gets an empty last line and the result
    // is never empty.
    lines.push_back({start, n, widthOf(start, n)});
    return lines;
}

} // namespace

bool HeadlessTextBackend::isWide(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

TextMetrics HeadlessTextBackend::measure(const std::string& text, const std::string& fontFile,
                                         float fontSize, float maxWidth) {
    (void)fontFile;
    TextMetrics metrics;
    metrics.lineHeight = fontSize * kLineHeight;
    if (text.empty() || fontSize <= 0.0f)
        return metrics;
    std::vector<Glyph> glyphs = decode(text, fontSize);
    std::vector<LineRange> ranges = layout(glyphs, maxWidth);
    float widest = 0.0f;
    metrics.lines.reserve(ranges.size());
    for (const LineRange& r : ranges) {
        TextLine line;
        if (r.end > r.begin) {
            std::size_t b = glyphs[r.begin].byteStart;
            std::size_t e = glyphs[r.end - 1].byteStart + glyphs[r.end - 1].byteLength;
            line.text = text.substr(b, e - b);
        }
        line.width = r.width;
        widest = std::max(widest, r.width);
        metrics.lines.push_back(std::move(line));
    }
    metrics.size = Size(widest, metrics.lineHeight * static_cast<float>(ranges.size()));
    return metrics;
}

bool HeadlessTextBackend::rasterizeAlpha(const std::string& text, const std::string& fontFile,
                                         float fontSize, float maxWidth, TextHAlignment hAlignment,
                                         TextVAlignment vAlignment, int width, int height,
                                         std::vector<uint8_t>& alpha) {
    (void)fontFile;
    if (width <= 0 || height <= 0)
        return false;
    // Zeroed first, so that whatever no box covers, or the whole buffer for an empty text, stays
    // transparent.
    alpha.assign(static_cast<std::size_t>(width) * height, 0);
    if (text.empty() || fontSize <= 0.0f)
        return true;

    std::vector<Glyph> glyphs = decode(text, fontSize);
    std::vector<LineRange> lines = layout(glyphs, maxWidth);
    const float lineHeight = fontSize * kLineHeight;
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    const float top = alignedTop(vAlignment, static_cast<float>(height), textHeight);

    // Fills the pixels whose centres lie inside the box.
    auto fill = [&](float x0, float y0, float x1, float y1) {
        // Pixel p has its centre at p + 0.5, so the first one inside is ceil(x0 - 0.5) and px1 is
        // one past the last: a box from 0.6 to 5.4 covers pixels 1 to 4. The clamping keeps writes
        // inside the buffer.
        int px0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
        int px1 = std::min(width, static_cast<int>(std::ceil(x1 - 0.5f)));
        int py0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
        int py1 = std::min(height, static_cast<int>(std::ceil(y1 - 0.5f)));
        // A glyph wholly past the right edge (a label sized smaller than its text) fills nothing.
        if (px0 >= px1)
            return;
        for (int y = py0; y < py1; ++y)
            std::fill(alpha.begin() + static_cast<std::ptrdiff_t>(y) * width + px0,
                      alpha.begin() + static_cast<std::ptrdiff_t>(y) * width + px1, 255);
    };

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const LineRange& line = lines[l];
        float x = alignedLeft(hAlignment, static_cast<float>(width), line.width);
        const float lineTop = top + lineHeight * static_cast<float>(l);
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Glyph& g = glyphs[k];
            // The box takes the middle 80% of the advance and 70% of the line height, which leaves
            // gaps between neighbouring glyphs and lines.
            if (!isSpace(g.codePoint))
                fill(x + g.advance * 0.1f, lineTop + lineHeight * 0.15f, x + g.advance * 0.9f,
                     lineTop + lineHeight * 0.85f);
            x += g.advance;
        }
    }
    return true;
}

} // namespace stagekit
