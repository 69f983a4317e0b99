#pragma once

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/BlendFunc.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/render/Renderer.h"
#include "stagekit/text/TextBackend.h"

#include <string>
#include <string_view>
#include <vector>

namespace stagekit {

class Texture2D;

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;

    TTFConfig() = default;
    TTFConfig(const std::string& path, float size) : fontFilePath(path), fontSize(size) {}
};

// Text on screen, in one of two kinds:
// - text in a font (TTF or system font): measured and rasterised by the current
//   TextBackend. The content size is the fixed dimensions where given (a zero height takes
//   the text's height), else the measured text. A fixed width wraps the text. The picture
//   is made again, lazily at the next draw, after any change; the text colour and the
//   node's colour and opacity multiply into the vertex colour. A missing font file is no
//   error: the backend falls back to a font it has.
// - a character map: a picture of equal cells laid out in rows, left to right, top to
//   bottom; the character c shows cell (c - first character). Characters outside the map
//   take their space but draw nothing. The content size is length × cell width by the cell
//   height.
class Label : public Node {
public:
    // An empty label in the default font.
    STAGEKIT_CREATE_FUNC(Label)
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::kZero,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                float maxLineWidth = 0.0f);
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float fontSize, const Size& dimensions = Size::kZero,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the picture is missing or the cell size is not positive.
    static Label* createWithCharMap(std::string_view charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                    int startCharMap);
    ~Label() override;

    bool init() override;
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                      const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    bool isCharMap() const { return _charMapTexture != nullptr; }

    // Keeps the text's storage, so a short text that changes (a score) allocates nothing.
    virtual void setString(std::string_view text);
    const std::string& getString() const { return _text; }
    // Code points for font text, characters for a character map.
    int getStringLength() const;

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // Font text only.
    void setTTFConfig(const TTFConfig& config);
    TTFConfig getTTFConfig() const { return TTFConfig(_fontFile, _fontSize); }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _fontFile; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    float getLineHeight() const { return _metrics.lineHeight; }
    int getStringNumLines() const { return static_cast<int>(_metrics.lines.size()); }
    // The layout of the current text: its lines and measured size.
    const TextMetrics& getTextMetrics() const { return _metrics; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getWidth() const { return _dimensions.width; }
    float getHeight() const { return _dimensions.height; }
    void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }
    float getMaxLineWidth() const { return _dimensions.width; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // The texture drawn: the rasterised text (made now if it is stale) or the character map.
    Texture2D* getTexture();

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Label() = default;
    template <typename Init> static Label* make(Init init);
    // Lays the text out again and updates the content size.
    void relayout();
    void rasterize();
    void updateCharMapQuads();
    void drawCharMap(Renderer* renderer, const AffineTransform& transform);

    std::string _text;
    Color4B _textColor = Color4B::kWhite;
    BlendFunc _blendFunc;

    // Font text.
    std::string _fontFile;
    float _fontSize = 12.0f;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    TextMetrics _metrics;
    Texture2D* _textTexture = nullptr;
    bool _textDirty = true;
    std::vector<uint8_t> _pixelBuffer;
    Vec2 _texCoordMax; // the part of the text picture the content size covers
    V2F_C4B_T2F _quad[4];

    // Character map.
    Texture2D* _charMapTexture = nullptr;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _startChar = 0;
    // From the free lists, as tiles with a score come and go all through a run.
    std::vector<Vec2, PoolAllocator<Vec2>> _cellPositions; // 4 per drawn character, node space
    std::vector<Vec2, PoolAllocator<Vec2>> _cellTexCoords; // 4 per drawn character
    std::vector<V2F_C4B_T2F, PoolAllocator<V2F_C4B_T2F>> _vertices;
    std::vector<uint16_t, PoolAllocator<uint16_t>> _indices;
};

} // namespace stagekit
