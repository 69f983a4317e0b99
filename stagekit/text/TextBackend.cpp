/*
 * Turns the coverage bytes of a backend into coloured pixels and textures, and keeps the current
 * backend. createTexture calls rasterizeRGBA, which calls the virtual rasterizeAlpha, so a backend
 * supplies measuring and coverage and inherits the rest. A false from rasterizeAlpha comes out of
 * createTexture as null.
 */
#include "stagekit/text/TextBackend.h"

#include "stagekit/render/Texture2D.h"

namespace stagekit {

namespace {

// What text is before a runner installs a backend: it takes no room and draws nothing.
class NoTextBackend : public TextBackend {
public:
    TextMetrics measure(const std::string&, const std::string&, float, float) override {
        return TextMetrics();
    }
    bool rasterizeAlpha(const std::string&, const std::string&, float, float, TextHAlignment,
                        TextVAlignment, int width, int height,
                        std::vector<uint8_t>& alpha) override {
        if (width <= 0 || height <= 0)
            return false;
        // Widening before the multiplication makes the product a std::size_t, not an int.
        alpha.assign(static_cast<std::size_t>(width) * height, 0);
        return true;
    }
};

TextBackend* s_current = nullptr;

} // namespace

// Text taller than the image gives a negative top: 30 points centred in 20 start at -5, so both
// ends stick out equally.
float TextBackend::alignedTop(TextVAlignment alignment, float height, float textHeight) {
    if (alignment == TextVAlignment::CENTER)
        return (height - textHeight) * 0.5f;
    return alignment == TextVAlignment::BOTTOM ? height - textHeight : 0.0f;
}

float TextBackend::alignedLeft(TextHAlignment alignment, float width, float lineWidth) {
    if (alignment == TextHAlignment::CENTER)
        return (width - lineWidth) * 0.5f;
    return alignment == TextHAlignment::RIGHT ? width - lineWidth : 0.0f;
}

bool TextBackend::rasterizeRGBA(const std::string& text, const std::string& fontFile,
                                float fontSize, float maxWidth, TextHAlignment hAlignment,
                                TextVAlignment vAlignment, int width, int height,
                                const Color4B& color, std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> alpha;
    if (!rasterizeAlpha(text, fontFile, fontSize, maxWidth, hAlignment, vAlignment, width, height,
                        alpha))
        return false;
    rgba.resize(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4 + 0] = color.r;
        rgba[i * 4 + 1] = color.g;
        rgba[i * 4 + 2] = color.b;
        // Adding 127 rounds to the nearest value: coverage 10 with alpha 200 gives 2127 / 255 = 8,
        // where plain division of 2000 gives 7. Full coverage with alpha 255 stays 255.
        rgba[i * 4 + 3] = static_cast<uint8_t>((alpha[i] * color.a + 127) / 255);
    }
    return true;
}

Texture2D* TextBackend::createTexture(const std::string& text, const std::string& fontFile,
                                      float fontSize, float maxWidth, TextHAlignment hAlignment,
                                      TextVAlignment vAlignment, int width, int height) {
    std::vector<uint8_t> rgba;
    if (!rasterizeRGBA(text, fontFile, fontSize, maxWidth, hAlignment, vAlignment, width, height,
                       Color4B::kWhite, rgba))
        return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithData(rgba.data(), width, height)) {
        // Gives back the reference that came with new; on success that reference passes to the
        // caller.
        texture->release();
        return nullptr;
    }
    return texture;
}

TextBackend* TextBackend::getCurrent() {
    if (s_current)
        return s_current;
    // Built on the first call that finds no backend installed, then reused for the rest of the
    // program.
    static NoTextBackend none;
    return &none;
}

void TextBackend::setCurrent(TextBackend* backend) {
    s_current = backend;
}

} // namespace stagekit
