/*
 * Slices a picture into a three by three grid and stretches the pieces to fill the content size
 * while the corners keep theirs. The create and init functions end in setup, which stores the
 * source region and marks the layout dirty. Changing the insets or the content size marks it dirty
 * too, and updateLayout runs on the next draw or getQuadCount. That method cuts the original
 * picture at the insets, maps the cuts to the content size and stores up to nine quads in node
 * space. draw then transforms and colours those cached quads, so moving or tinting the node needs
 * no new layout.
 */
#include "stagekit/nodes/Scale9Sprite.h"

#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

#include <algorithm>
#include <new>

namespace stagekit {

namespace {

// Splits a destination length among the two caps and the stretched centre; caps that do not
// fit shrink in proportion.
void splitAxis(float total, float capA, float capB, float out[4]) {
    float caps = capA + capB;
    // Caps of 40 and 20 in a length of 30 are halved, giving 0, 20, 20, 30 with no centre left; in
    // a length of 100 they give 0, 40, 80, 100. Testing caps above zero keeps the division valid.
    if (caps > total && caps > 0.0f) {
        float k = total / caps;
        capA *= k;
        capB *= k;
    }
    out[0] = 0.0f;
    out[1] = capA;
    // The maximum keeps the cuts in rising order even if rounding puts the second a little before
    // the first.
    out[2] = std::max(capA, total - capB);
    out[3] = total;
}
} // namespace

template <typename Init> Scale9Sprite* Scale9Sprite::make(Init init) {
    return autoreleaseIfInitialised(new (std::nothrow) Scale9Sprite(), init);
}

Scale9Sprite::~Scale9Sprite() {
    safeRelease(_texture);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect,
                                   const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

// The empty rect passed on stands for the whole texture, which initWithFile fills in.
Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect::kZero, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return create(file, Rect::kZero, Rect::kZero);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame)
        return nullptr;
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWithSpriteFrame(frame, Rect::kZero);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
    // A null lookup result is turned into a null return by createWithSpriteFrame.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name),
                                 capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrameName(name, Rect::kZero);
}

bool Scale9Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::kAnchorMiddle);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    if (!init())
        return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return false;
    // A rect with either side at zero or below counts as not given. The chosen size is also passed
    // as the original size with no offset, so a file picture has no trimmed margin.
    Rect r = rect.size.width > 0.0f && rect.size.height > 0.0f
                 ? rect
                 : Rect(Vec2::kZero, texture->getContentSize());
    return setup(texture, r, false, Vec2::kZero, r.size, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !init())
        return false;
    return setup(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
                 frame->getOriginalSize(), capInsets);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame)
        return;
    // Copied first because setup overwrites the content size with the frame's original size. One
    // positive side is enough for the old size to be restored.
    Size keep = _contentSize;
    bool hadSize = keep.width > 0.0f || keep.height > 0.0f;
    setup(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
          frame->getOriginalSize(), capInsets);
    if (hadSize)
        setContentSize(keep);
}

bool Scale9Sprite::setup(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize, const Rect& capInsets) {
    assignRetained(_texture, texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    // Without a usable original size the picture is treated as untrimmed. This must be settled
    // before setContentSize below, which takes its value.
    _originalSize =
        originalSize.width > 0.0f && originalSize.height > 0.0f ? originalSize : rect.size;
    _capInsets = capInsets;
    setContentSize(_originalSize);
    _layoutDirty = true;
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    _layoutDirty = true;
}

Rect Scale9Sprite::getCapInsets() const {
    // An all-zero rect means "not given", so a 90 by 60 picture yields the centre (30, 20, 30,
    // 20). The thirds are worked out on each call and follow _originalSize.
    if (_capInsets.equals(Rect::kZero)) {
        float w = _originalSize.width / 3.0f, h = _originalSize.height / 3.0f;
        return Rect(w, h, w, h);
    }
    return _capInsets;
}

float Scale9Sprite::getInsetLeft() const {
    return getCapInsets().origin.x;
}
float Scale9Sprite::getInsetTop() const {
    return getCapInsets().origin.y;
}
float Scale9Sprite::getInsetRight() const {
    return _originalSize.width - getCapInsets().getMaxX();
}
float Scale9Sprite::getInsetBottom() const {
    return _originalSize.height - getCapInsets().getMaxY();
}

void Scale9Sprite::setInsetLeft(float value) {
    // Each inset setter starts from the insets in effect and moves one edge while the opposite
    // edge stays. On a 90 wide picture with default thirds, a left inset of 10 stores x 10 and
    // width 50, so the right inset remains 30.
    Rect r = getCapInsets();
    float right = r.getMaxX();
    setCapInsets(Rect(value, r.origin.y, right - value, r.size.height));
}
void Scale9Sprite::setInsetTop(float value) {
    Rect r = getCapInsets();
    float bottom = r.getMaxY();
    setCapInsets(Rect(r.origin.x, value, r.size.width, bottom - value));
}
void Scale9Sprite::setInsetRight(float value) {
    Rect r = getCapInsets();
    // Here the left edge stays and the width takes up the change: 90 wide, right inset 10 and left
    // edge 30 give a width of 50.
    setCapInsets(
        Rect(r.origin.x, r.origin.y, _originalSize.width - value - r.origin.x, r.size.height));
}
void Scale9Sprite::setInsetBottom(float value) {
    Rect r = getCapInsets();
    setCapInsets(
        Rect(r.origin.x, r.origin.y, r.size.width, _originalSize.height - value - r.origin.y));
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The quads depend on the content size. setup and setPreferredSize also pass through this
    // override.
    _layoutDirty = true;
}

int Scale9Sprite::getQuadCount() const {
    if (_layoutDirty)
        updateLayout();
    return _quadCount;
}

void Scale9Sprite::updateLayout() const {
    // Both are reset before the early return, so a picture with no area leaves a valid, empty
    // layout that is not recomputed on each draw.
    _layoutDirty = false;
    _quadCount = 0;
    const float ow = _originalSize.width, oh = _originalSize.height;
    if (ow <= 0.0f || oh <= 0.0f || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f)
        return;

    Rect caps = getCapInsets();
    // Source columns and rows in the original picture, top-down.
    float srcX[4] = {0.0f, caps.getMinX(), caps.getMaxX(), ow};
    float srcY[4] = {0.0f, caps.getMinY(), caps.getMaxY(), oh};
    // Insets are stored unchecked, so the inner cuts are limited to the picture here; the two
    // maximums below then collapse a centre whose edges have crossed to zero size.
    for (int i = 1; i < 3; ++i) {
        srcX[i] = std::clamp(srcX[i], 0.0f, ow);
        srcY[i] = std::clamp(srcY[i], 0.0f, oh);
    }
    srcX[2] = std::max(srcX[2], srcX[1]);
    srcY[2] = std::max(srcY[2], srcY[1]);

    // Destination columns left to right, rows top-down (measured from the top edge).
    float dstX[4], dstY[4];
    // The caps are the source widths outside the centre. A 90 wide picture cut at 30 and 60 and
    // shown 200 wide gives 0, 30, 170, 200.
    splitAxis(_contentSize.width, srcX[1], ow - srcX[2], dstX);
    splitAxis(_contentSize.height, srcY[1], oh - srcY[2], dstY);

    // Where the trimmed picture lies in the original, top-down.
    const float rw = _rect.size.width, rh = _rect.size.height;
    // The offset runs from the original's centre to the trimmed picture's centre, with y up, hence
    // the minus for y. Original 100, trimmed 60 and offset 5 leave 25 on the left, but 15 at the
    // top.
    const float trimX = (ow - rw) * 0.5f + _offset.x;
    const float trimY = (oh - rh) * 0.5f - _offset.y;

    const float tw = _texture ? static_cast<float>(_texture->getPixelsWide()) : 0.0f;
    const float th = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 0.0f;
    auto texCoord = [&](float ox, float oy) {
        if (tw <= 0.0f || th <= 0.0f)
            return Vec2::kZero;
        float u = ox - trimX, v = oy - trimY; // in the trimmed picture, top-down
        // A rotated picture lies a quarter turn clockwise: its top faces right and its left edge
        // runs along the top. For a 40 by 30 picture at (10, 20), the top left corner is at texel
        // (40, 20) and the bottom right at (10, 60).
        if (_rotated)
            return Vec2((_rect.origin.x + (rh - v)) / tw, (_rect.origin.y + u) / th);
        return Vec2((_rect.origin.x + u) / tw, (_rect.origin.y + v) / th);
    };
    // Carries a source coordinate into the stretched patch in proportion: with source 30..60 and
    // destination 30..170, 45 becomes 100. An empty source span returns the patch's start instead
    // of dividing by zero.
    auto mapAxis = [](const float* src, const float* dst, int i, float value) {
        float span = src[i + 1] - src[i];
        if (span <= 0.0f)
            return dst[i];
        return dst[i] + (value - src[i]) / span * (dst[i + 1] - dst[i]);
    };

    const float height = _contentSize.height;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The patch clipped to the trimmed picture.
            float x0 = std::max(srcX[col], trimX), x1 = std::min(srcX[col + 1], trimX + rw);
            float y0 = std::max(srcY[row], trimY), y1 = std::min(srcY[row + 1], trimY + rh);
            if (x1 <= x0 || y1 <= y0)
                continue;
            float dx0 = mapAxis(srcX, dstX, col, x0), dx1 = mapAxis(srcX, dstX, col, x1);
            // Rows are measured down from the top while node space has y up, so the distance is
            // taken from the height.
            float dyTop = height - mapAxis(srcY, dstY, row, y0);
            float dyBottom = height - mapAxis(srcY, dstY, row, y1);
            // Patches squeezed to nothing, such as the centre when the caps fill the whole length,
            // are dropped.
            if (dx1 <= dx0 || dyTop <= dyBottom)
                continue;
            // Quads are packed by count, not by row and column, so skipped patches leave no gaps
            // in the arrays draw walks.
            int base = _quadCount * 4;
            _localPositions[base + 0] = Vec2(dx0, dyBottom);
            _localPositions[base + 1] = Vec2(dx1, dyBottom);
            _localPositions[base + 2] = Vec2(dx0, dyTop);
            _localPositions[base + 3] = Vec2(dx1, dyTop);
            // Corner order must match the positions above; y1 is the lower edge because source
            // rows grow downwards.
            _texCoords[base + 0] = texCoord(x0, y1);
            _texCoords[base + 1] = texCoord(x1, y1);
            _texCoords[base + 2] = texCoord(x0, y0);
            _texCoords[base + 3] = texCoord(x1, y0);
            ++_quadCount;
        }
    }
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_layoutDirty)
        updateLayout();
    if (_quadCount == 0)
        return;
    const Color4B color(_displayedColor, _displayedOpacity);
    const int vertexCount = _quadCount * 4;
    for (int i = 0; i < vertexCount; ++i) {
        _vertices[i].position = transform.apply(_localPositions[i]);
        _vertices[i].color = color;
        _vertices[i].texCoord = _texCoords[i];
    }
    fillQuadIndices(_indices, static_cast<std::size_t>(_quadCount));
    renderer->drawTriangles(_texture, _vertices, static_cast<std::size_t>(vertexCount), _indices,
                            static_cast<std::size_t>(_quadCount) * 6, BlendMode::NORMAL);
}

} // namespace stagekit
