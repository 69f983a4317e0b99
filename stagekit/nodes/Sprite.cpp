/*
 * Shows a rectangular region of a texture, possibly trimmed, rotated or flipped, as one quad.
 * Changes to the texture, region, frame or flips end in updateQuad, which derives local corner
 * positions and texture coordinates from the stored state; draw only transforms and colours them.
 * Whatever updateQuad reads must therefore be set before it runs. The sprite also keeps the last
 * frame it was given, which getSpriteFrame hands back while it still matches what is shown.
 */
#include "stagekit/nodes/Sprite.h"

#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

#include <new>

namespace stagekit {

namespace {
// Two triangles sharing the diagonal between corners 1 and 2, for corners ordered bottom left,
// bottom right, top left, top right.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

} // namespace

template <typename Init> Sprite* Sprite::make(Init init) {
    return autoreleaseIfInitialised(new (std::nothrow) Sprite(), init);
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    safeRelease(_texture);
    safeRelease(_spriteFrame);
}

Sprite* Sprite::create(const std::string& filename) {
    return make([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    // The texture is looked up before a sprite is made, so a missing picture returns null without
    // building one.
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture)
        return nullptr;
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, false); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture)
        return nullptr;
    Rect rect(Vec2::kZero, texture->getContentSize());
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, false); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture)
        return nullptr;
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    // An unknown name that yields a null frame gives a null sprite, through the check in
    // createWithSpriteFrame.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init() {
    // Gives a sprite with an empty region, which draw skips until a region with area is set.
    return initWithTexture(nullptr, Rect::kZero, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::kAnchorMiddle);
    // Flips, offset and texture are set before setTextureRect, because its updateQuad call reads
    // them.
    _flippedX = _flippedY = false;
    _unflippedOffset = Vec2::kZero;
    _blendFunc = BlendFunc::kAlphaNonPremultiplied;
    safeRelease(_spriteFrame);
    assignRetained(_texture, texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return false;
    // Sets up the node and texture with the region as if untrimmed; setSpriteFrame then finds the
    // same texture and replaces the layout with the frame's offset and original size.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty())
        return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture)
        return false;
    return initWithTexture(texture, Rect(Vec2::kZero, texture->getContentSize()), false);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture)
        return;
    assignRetained(_texture, texture);
    updateQuad(); // texture coordinates depend on the texture's size
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    // When the picture cannot be loaded, the sprite keeps showing what it had.
    if (!texture)
        return;
    setTexture(texture);
    safeRelease(_spriteFrame);
    // The old frame's trim offset must go before the new region is laid out, or the whole picture
    // would be shifted by it. Flips are kept.
    _unflippedOffset = Vec2::kZero;
    setTextureRect(Rect(Vec2::kZero, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // The content size comes first because updateQuad centres the region in it. The rect's size is
    // the size as shown, even for a rotated region.
    setContentSize(untrimmedSize);
    updateQuad();
}

void Sprite::updateQuad() {
    // The stored offset stays unflipped and a copy is negated, so toggling a flip twice restores
    // the same place.
    Vec2 offset = _unflippedOffset;
    if (_flippedX)
        offset.x = -offset.x;
    if (_flippedY)
        offset.y = -offset.y;
    // Places the trimmed region within the content size. Content 100 wide, region 60 and offset 5
    // give x 25; flipped, the offset is -5 and x is 15, so the wider margin changes sides.
    _offsetPosition = Vec2(offset.x + (_contentSize.width - _rect.size.width) * 0.5f,
                           offset.y + (_contentSize.height - _rect.size.height) * 0.5f);

    const float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _localPositions[0] = Vec2(x1, y1);
    _localPositions[1] = Vec2(x2, y1);
    _localPositions[2] = Vec2(x1, y2);
    _localPositions[3] = Vec2(x2, y2);

    // The positions are already set by now, so a sprite without a texture still has a quad to
    // draw; its texture coordinates are just zero.
    if (!_texture) {
        for (Vec2& t : _texCoords)
            t = Vec2::kZero;
        return;
    }
    const float tw = static_cast<float>(_texture->getPixelsWide());
    const float th = static_cast<float>(_texture->getPixelsHigh());
    if (tw <= 0.0f || th <= 0.0f)
        return;
    // The region in the texture; a rotated frame lies turned a quarter clockwise, so it takes
    // the frame's height across and its width down, and its left edge runs along the top.
    const Size region = _rectRotated ? Size(_rect.size.height, _rect.size.width) : _rect.size;
    // Texture coordinates are fractions of the texture's pixel size and grow downwards, so top is
    // the smaller value.
    const float left = _rect.origin.x / tw, right = (_rect.origin.x + region.width) / tw;
    const float top = _rect.origin.y / th, bottom = (_rect.origin.y + region.height) / th;
    // Bit 0 of the corner number means right and bit 1 means top, matching the order of
    // _localPositions. A flip inverts the side that is looked up while the positions' order stays.
    for (int corner = 0; corner < 4; ++corner) {
        // The corner's side of the shown picture: right (across) and top (up), after flipping.
        const bool across = ((corner & 1) != 0) != _flippedX;
        const bool up = ((corner & 2) != 0) != _flippedY;
        // Unflipped, corner 0 (bottom left) takes (left, bottom). In a rotated region up runs to
        // the right and across runs down, so the same corner takes (left, top).
        _texCoords[corner] = _rectRotated ? Vec2(up ? right : left, across ? bottom : top)
                                          : Vec2(across ? right : left, up ? top : bottom);
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame->retain(); // the frame may be held only by this sprite
    safeRelease(_spriteFrame);
    _spriteFrame = frame;
    _unflippedOffset = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // setTexture lays the quad out with the old region for the moment; setTextureRect below gives
    // the final one, using the offset stored above.
    if (texture != _texture)
        setTexture(texture);
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame)
        return false;
    // Compares values, not frame objects, so a separate frame describing the same region counts as
    // displayed.
    return frame->getTexture() == _texture && frame->getRect().equals(_rect) &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffset;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The stored frame goes stale when the texture or region is changed directly; a new frame is
    // then made from the current state.
    if (_spriteFrame && isFrameDisplayed(_spriteFrame))
        return _spriteFrame;
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset,
                                          _contentSize);
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped)
        return;
    // Flipping changes both the trim offset and the texture coordinates, so the quad is rebuilt.
    _flippedX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped)
        return;
    _flippedY = flipped;
    updateQuad();
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_rect.size.width <= 0.0f || _rect.size.height <= 0.0f)
        return;
    const Color4B color(_displayedColor, _displayedOpacity);
    for (int i = 0; i < 4; ++i) {
        // Local positions stay in node space, so a new transform or colour needs no updateQuad.
        _quad[i].position = transform.apply(_localPositions[i]);
        _quad[i].color = color;
        _quad[i].texCoord = _texCoords[i];
    }
    renderer->drawTriangles(_texture, _quad, 4, kQuadIndices, 6, _blendFunc.toBlendMode());
}

} // namespace stagekit
