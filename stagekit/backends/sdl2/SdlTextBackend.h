#pragma once

#include "stagekit/backends/headless/HeadlessTextBackend.h"
#include "stagekit/backends/sdl2/FontLocator.h"
#include "stagekit/text/TextBackend.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace stagekit {

// Text through SDL2_ttf with HarfBuzz shaping. A text is split into runs by script and
// direction, each run drawn in the first font of its chain that has its glyphs (see
// FontLocator), shaped with its script and direction: Arabic comes out right to left and
// joined, Thai with its marks stacked. Lines follow a simplified bidirectional order (the
// first strong character sets the paragraph's direction; digits and Latin words inside Arabic
// keep their own order) and wrap at spaces, between CJK characters (not before closing or
// after opening punctuation), and inside a word only when it alone is too wide.
// When no font file can be found at all it falls back to the headless backend's boxes.
class SdlTextBackend : public TextBackend {
public:
    SdlTextBackend();
    ~SdlTextBackend() override;
    SdlTextBackend(const SdlTextBackend&) = delete;
    SdlTextBackend& operator=(const SdlTextBackend&) = delete;

    TextMetrics measure(const std::string& text, const std::string& fontFile, float fontSize,
                        float maxWidth) override;
    bool rasterizeAlpha(const std::string& text, const std::string& fontFile, float fontSize,
                        float maxWidth, TextHAlignment hAlignment, TextVAlignment vAlignment,
                        int width, int height, std::vector<uint8_t>& alpha) override;

    // One piece of a line drawn with one font in one direction.
    struct Run {
        std::string text; // logical order
        std::string fontPath;
        TextScript script = TextScript::COMMON;
        bool rightToLeft = false;
        float x = 0.0f; // from the line's left edge
        float width = 0.0f;
    };
    struct Line {
        std::string text; // logical order, without the break and the spaces it hangs
        float width = 0.0f;
        std::vector<Run> runs; // visual order, left to right
    };
    struct Layout {
        std::vector<Line> lines;
        float lineHeight = 0.0f;
        float baseline = 0.0f; // from a line's top
    };
    // How a text lays out; empty when no font is found.
    Layout layout(const std::string& text, const std::string& fontFile, float fontSize,
                  float maxWidth);

    // The code points of `text` whose run's font lacks them (spaces and controls aside): what
    // would draw as missing-glyph boxes. Every code point when no font is found.
    std::vector<uint32_t> missingGlyphs(const std::string& text, const std::string& fontFile);

    FontLocator& fontLocator() { return _locator; }
    // Whether SDL2_ttf started and at least one font was found for the default font.
    bool hasFonts();
    // Forgets opened fonts and font lookups (after the package folder changes).
    void clearCache();

private:
    // A font file's open fonts, each at the size it was last set to. A few sizes of a file
    // stay open at once, so that a screen's labels do not set one font back and forth; every
    // size opened on its own would hold the file's tables, shaping data and glyphs once more.
    struct FontFile {
        struct Open {
            TTF_Font* font = nullptr;
            int pixelSize = 0;
            unsigned long lastUse = 0;
        };
        std::string path;
        std::vector<Open> open; // empty when the file does not open
        unsigned long uses = 0;
    };
    static constexpr std::size_t kOpenSizesPerFile = 3;
    // A font file at one size.
    struct Face {
        TTF_Font* font = nullptr; // one of the file's; null when it does not open
        FontFile* file = nullptr;
        int pixelSize = 0;
        int ascent = 0;
        int descent = 0; // positive, below the baseline
        int lineSkip = 0;
        // A font of the file set to this face's size, for measuring and drawing (which glyphs
        // the file has does not depend on the size): one open at it, else a newly opened one
        // while the file has fewer than kOpenSizesPerFile, else the one used longest ago.
        TTF_Font* sized() const;
    };

    // The steps of one layout.
    struct LayoutPass;

    const FontLocator::Chain& chainFor(const std::string& fontFile);
    // Null font inside when the file does not open; it is not tried again.
    Face* face(const std::string& path, int pixelSize);
    // With the hinting and kerning every text is drawn with; null when it does not open.
    static TTF_Font* openFont(const std::string& path, int pixelSize);
    // The face that tells which glyphs a font has, one per font file: a face per size of
    // every font of a chain would hold memory for fonts the text is not drawn with.
    Face* coverageFace(const std::string& path);
    static constexpr int kCoverageSize = 16;

    FontLocator _locator;
    bool _ttfReady = false;
    std::map<std::string, FontFile> _files;
    std::map<std::pair<std::string, int>, Face> _faces;
    std::map<std::string, FontLocator::Chain> _chains;
    HeadlessTextBackend _noFonts;
};

} // namespace stagekit
