/*
 * Draws a string in one of two ways: as a single quad textured with text that the text backend
 * rasterizes, or as one quad per character cut from a grid texture. Font text is measured as soon
 * as its string, font or dimensions change, so the content size is current at once, while the
 * pixels wait behind _textDirty until draw or getTexture needs them. Grid text builds its
 * positions and texture coordinates on each change of string, and drawing only transforms and
 * colours them. isCharMap picks the path throughout.
 */
#include "stagekit/nodes/Label.h"

#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

#include <cmath>
#include <new>
#include <utility>

namespace stagekit {

namespace {
// Corners run bottom left, bottom right, top left, top right; the two triangles share the diagonal
// from 1 to 2 and wind the same way.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Adding 127 rounds to nearest instead of down, and 255 leaves the other factor unchanged: 128 *
// 255 gives 32767 / 255 = 128.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}
} // namespace

template <typename Init> Label* Label::make(Init init) {
    return autoreleaseIfInitialised(new (std::nothrow) Label(), init);
}

Label::~Label() {
    safeRelease(_textTexture);
    safeRelease(_charMapTexture);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    return make([&](Label* l) {
        return l->initWithFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text,
                            TextHAlignment hAlignment, float maxLineWidth) {
    // A height of 0 leaves the height to be measured, and a maxLineWidth of 0 does the same for
    // the width.
    return createWithTTF(text, config.fontFilePath, config.fontSize, Size(maxLineWidth, 0.0f),
                         hAlignment, TextVAlignment::TOP);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return createWithTTF(text, font, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithCharMap(std::string_view charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    // A null texture from the cache is turned down by initWithCharMap.
    return createWithCharMap(TextureCache::getInstance()->addImage(charMapFile), itemWidth,
                             itemHeight, startCharMap);
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    return make(
        [&](Label* l) { return l->initWithCharMap(texture, itemWidth, itemHeight, startCharMap); });
}

bool Label::init() {
    return initWithFont("", "", 12.0f, Size::kZero, TextHAlignment::LEFT, TextVAlignment::TOP);
}

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions, TextHAlignment hAlignment,
                         TextVAlignment vAlignment) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::kAnchorMiddle);
    // Has to go before relayout, which returns at once for a char-map label.
    safeRelease(_charMapTexture);
    _text = text;
    _fontFile = fontFile;
    _fontSize = fontSize;
    _dimensions = dimensions;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
    return true;
}

bool Label::initWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    // The item sizes are divisors in updateCharMapQuads, so zero must not get past here.
    if (!texture || itemWidth <= 0 || itemHeight <= 0)
        return false;
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::kAnchorMiddle);
    // Set before updateCharMapQuads, which reads the texture's size.
    assignRetained(_charMapTexture, texture);
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap;
    _text.clear();
    updateCharMapQuads();
    return true;
}

void Label::setString(std::string_view text) {
    if (text == _text)
        return;
    _text = text;
    if (isCharMap())
        updateCharMapQuads();
    else
        relayout();
}

int Label::getStringLength() const {
    // A char map draws one cell per byte, so bytes are what counts there.
    if (isCharMap())
        return static_cast<int>(_text.size());
    int count = 0;
    for (char c : _text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// No new rasterizing is needed: the text's pixels are white and draw multiplies this colour in.
void Label::setTextColor(const Color4B& color) {
    _textColor = color;
}

void Label::setTTFConfig(const TTFConfig& config) {
    _fontFile = config.fontFilePath;
    _fontSize = config.fontSize;
    relayout();
}

void Label::setSystemFontName(const std::string& font) {
    if (font == _fontFile)
        return;
    _fontFile = font;
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (size == _fontSize)
        return;
    _fontSize = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    if (_dimensions == Size(width, height))
        return;
    _dimensions = Size(width, height);
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setHorizontalAlignment(hAlignment);
    setVerticalAlignment(vAlignment);
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    if (hAlignment == _hAlignment)
        return;
    _hAlignment = hAlignment;
    // Measuring takes no alignment, so the size stands and only the pixels have to be made again.
    _textDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    if (vAlignment == _vAlignment)
        return;
    _vAlignment = vAlignment;
    _textDirty = true;
}

void Label::relayout() {
    if (isCharMap())
        return;
    const float wrap = _dimensions.width > 0.0f ? _dimensions.width : 0.0f;
    _metrics = TextBackend::getCurrent()->measure(_text, _fontFile, _fontSize, wrap);
    Size size = _metrics.size;
    // A dimension above zero overrides the measured one: with dimensions 200 x 0 the label is 200
    // wide and as tall as its wrapped text.
    if (_dimensions.width > 0.0f)
        size.width = _dimensions.width;
    if (_dimensions.height > 0.0f)
        size.height = _dimensions.height;
    setContentSize(size);
    _textDirty = true;
}

void Label::rasterize() {
    // Cleared before the work, so text that fails to rasterize is not tried again on each draw,
    // only after the next change.
    _textDirty = false;
    // Rounds up to whole pixels, but the small allowance keeps float noise from adding one:
    // 100.0005 gives 100, while 99.5 gives 100 as well.
    const int width = static_cast<int>(std::ceil(_contentSize.width - 1e-3f));
    const int height = static_cast<int>(std::ceil(_contentSize.height - 1e-3f));
    if (_text.empty() || width <= 0 || height <= 0) {
        safeRelease(_textTexture);
        return;
    }
    const float wrap = _dimensions.width > 0.0f ? _dimensions.width : 0.0f;
    if (!TextBackend::getCurrent()->rasterizeRGBA(_text, _fontFile, _fontSize, wrap, _hAlignment,
                                                  _vAlignment, width, height, Color4B::kWhite,
                                                  _pixelBuffer)) {
        safeRelease(_textTexture);
        return;
    }
    if (!_textTexture)
        _textTexture = new Texture2D();
    // Handed over, not copied: the renderer takes the pixels on upload, so a label's text is not
    // held twice over.
    if (!_textTexture->initWithPixels(std::move(_pixelBuffer), width, height)) {
        safeRelease(_textTexture);
        return;
    }
    // The part of the texture the content covers, so the rounding up does not stretch the text:
    // 99.5 wide in 100 pixels gives 0.995.
    _texCoordMax = Vec2(_contentSize.width / width, _contentSize.height / height);
}

void Label::updateCharMapQuads() {
    const std::size_t n = _text.size();
    // Counts all characters, including those without a cell: three characters 16 wide make 48.
    setContentSize(Size(static_cast<float>(n * _itemWidth), static_cast<float>(_itemHeight)));
    _cellPositions.clear();
    _cellTexCoords.clear();
    const int texWidth = _charMapTexture->getPixelsWide();
    const int texHeight = _charMapTexture->getPixelsHigh();
    const int columns = texWidth / _itemWidth;
    const int rows = texHeight / _itemHeight;
    // An item larger than the texture leaves no cells; the position list is already empty, so
    // drawCharMap draws nothing.
    if (columns <= 0 || rows <= 0)
        return;
    // At most 16384 quads fit 16-bit indices.
    const std::size_t drawable = std::min<std::size_t>(n, 16384);
    // Room for a few digits more than now, so that a growing score keeps its arrays.
    constexpr std::size_t kRoom = 8;
    _cellPositions.reserve(std::max(drawable, kRoom) * 4);
    _cellTexCoords.reserve(std::max(drawable, kRoom) * 4);
    const float tw = static_cast<float>(texWidth), th = static_cast<float>(texHeight);
    const float w = static_cast<float>(_itemWidth), h = static_cast<float>(_itemHeight);
    for (std::size_t i = 0; i < drawable; ++i) {
        // The cast keeps bytes above 127 from turning negative. With a start character of 48, '7'
        // (55) is cell 7.
        int cell = static_cast<unsigned char>(_text[i]) - _startChar;
        // A character outside the grid gets no quad but leaves a gap, since x comes from its index
        // in the string.
        if (cell < 0 || cell >= columns * rows)
            continue;
        const float x = static_cast<float>(i) * w;
        // Cells count left to right, then down. Cell 7 with 16-pixel items in an 80-pixel texture
        // has 5 columns, so it sits in column 2, row 1, and spans 0.4 to 0.6 across.
        const float left = (cell % columns) * w / tw, right = left + w / tw;
        const float top = (cell / columns) * h / th, bottom = top + h / th;
        _cellPositions.push_back(Vec2(x, 0.0f));
        _cellPositions.push_back(Vec2(x + w, 0.0f));
        _cellPositions.push_back(Vec2(x, h));
        _cellPositions.push_back(Vec2(x + w, h));
        // Texture rows run downwards while y runs up, so the lower corners take the larger
        // coordinate.
        _cellTexCoords.push_back(Vec2(left, bottom));
        _cellTexCoords.push_back(Vec2(right, bottom));
        _cellTexCoords.push_back(Vec2(left, top));
        _cellTexCoords.push_back(Vec2(right, top));
    }
    const std::size_t quads = _cellPositions.size() / 4;
    // Reserving by the capacity of the positions, not their number, gives these arrays the same
    // spare room.
    _vertices.reserve(_cellPositions.capacity());
    _indices.reserve(_cellPositions.capacity() / 4 * 6);
    _vertices.resize(quads * 4);
    _indices.resize(quads * 6);
    fillQuadIndices(_indices.data(), quads);
}

Texture2D* Label::getTexture() {
    if (isCharMap())
        return _charMapTexture;
    // Lets a caller get the current text before the first draw; the result is null when there is
    // nothing to show.
    if (_textDirty)
        rasterize();
    return _textTexture;
}

void Label::draw(Renderer* renderer, const AffineTransform& transform) {
    if (isCharMap()) {
        drawCharMap(renderer, transform);
        return;
    }
    if (_textDirty)
        rasterize();
    if (!_textTexture)
        return;
    const float w = _contentSize.width, h = _contentSize.height;
    const Vec2 corners[4] = {{0.0f, 0.0f}, {w, 0.0f}, {0.0f, h}, {w, h}};
    // The image's top row is at 0, so the quad's lower corners take _texCoordMax.y.
    const Vec2 uv[4] = {{0.0f, _texCoordMax.y},
                        {_texCoordMax.x, _texCoordMax.y},
                        {0.0f, 0.0f},
                        {_texCoordMax.x, 0.0f}};
    const Color4B color(
        multiply(_textColor.r, _displayedColor.r), multiply(_textColor.g, _displayedColor.g),
        multiply(_textColor.b, _displayedColor.b), multiply(_textColor.a, _displayedOpacity));
    for (int i = 0; i < 4; ++i) {
        _quad[i].position = transform.apply(corners[i]);
        _quad[i].color = color;
        _quad[i].texCoord = uv[i];
    }
    renderer->drawTriangles(_textTexture, _quad, 4, kQuadIndices, 6, _blendFunc.toBlendMode());
}

void Label::drawCharMap(Renderer* renderer, const AffineTransform& transform) {
    const std::size_t count = _cellPositions.size();
    if (count == 0)
        return;
    // The text colour plays no part here; only the node's displayed colour and opacity tint the
    // cells.
    const Color4B color(_displayedColor, _displayedOpacity);
    for (std::size_t i = 0; i < count; ++i) {
        // Positions are kept in the label's own space and transformed on each draw, so moving the
        // node does not rebuild the quads.
        _vertices[i].position = transform.apply(_cellPositions[i]);
        _vertices[i].color = color;
        _vertices[i].texCoord = _cellTexCoords[i];
    }
    renderer->drawTriangles(_charMapTexture, _vertices.data(), count, _indices.data(),
                            _indices.size(), _blendFunc.toBlendMode());
}

} // namespace stagekit
