#pragma once

#include "stagekit/base/Color.h"
#include "stagekit/base/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stagekit {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// One laid-out line: its text (without the line break) and its advance width in points.
struct TextLine {
    std::string text;
    float width = 0.0f;
};

// How a text lays out: the lines after breaking at '\n' and, with a maximum width, wrapping;
// the size is the widest line by the height of all lines.
struct TextMetrics {
    Size size;
    float lineHeight = 0.0f;
    std::vector<TextLine> lines;
};

// Measures and rasterises text in a font file at a size in points (one pixel per point).
// A backend that cannot open the font uses a fallback; text never fails for a missing font.
// The current backend is global and installed by the runner (headless or window); until one
// is, text takes no room and draws nothing.
class TextBackend {
public:
    virtual ~TextBackend() = default;

    // `maxWidth` <= 0 wraps only at '\n'.
    virtual TextMetrics measure(const std::string& text, const std::string& fontFile,
                                float fontSize, float maxWidth) = 0;

    // Draws the text into `alpha` (width × height coverage bytes, rows top first), laid out
    // with `maxWidth` as `measure` does and aligned inside the whole image. Lines or glyphs
    // that fall outside are clipped. False when the image size is not positive.
    virtual bool rasterizeAlpha(const std::string& text, const std::string& fontFile,
                                float fontSize, float maxWidth, TextHAlignment hAlignment,
                                TextVAlignment vAlignment, int width, int height,
                                std::vector<uint8_t>& alpha) = 0;

    // The same as RGBA pixels of `color`, the coverage multiplying its alpha.
    bool rasterizeRGBA(const std::string& text, const std::string& fontFile, float fontSize,
                       float maxWidth, TextHAlignment hAlignment, TextVAlignment vAlignment,
                       int width, int height, const Color4B& color, std::vector<uint8_t>& rgba);
    // A new texture (the caller owns its reference) of white text; null when the size is not
    // positive.
    Texture2D* createTexture(const std::string& text, const std::string& fontFile, float fontSize,
                             float maxWidth, TextHAlignment hAlignment, TextVAlignment vAlignment,
                             int width, int height);

    // Never null.
    static TextBackend* getCurrent();
    // The backend stays owned by the caller; null goes back to no text.
    static void setCurrent(TextBackend* backend);

protected:
    // Where a block of lines `textHeight` tall starts below the top of an image `height` tall,
    // and where a line `lineWidth` wide starts right of the left edge of one `width` wide.
    static float alignedTop(TextVAlignment alignment, float height, float textHeight);
    static float alignedLeft(TextHAlignment alignment, float width, float lineWidth);
};

} // namespace stagekit
