#include "stagekit/nodes/SpriteFrame.h"

#include "stagekit/base/Macros.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

#include <new>

namespace stagekit {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    return create(textureFile, rect, false, Vec2::kZero, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return autoreleaseIfInitialised(new (std::nothrow) SpriteFrame(), [&](SpriteFrame* frame) {
        return frame->initWithTextureFilename(textureFile, rect, rotated, offset, originalSize);
    });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::kZero, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    return autoreleaseIfInitialised(new (std::nothrow) SpriteFrame(), [&](SpriteFrame* frame) {
        return frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    });
}

SpriteFrame::~SpriteFrame() {
    safeRelease(_texture);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                  const Vec2& offset, const Size& originalSize) {
    assignRetained(_texture, texture);
    _textureFilename.clear();
    // A texture given directly, even a null one, settles the matter, so getTexture will not look
    // for a file.
    _textureLoadTried = true;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& textureFile, const Rect& rect,
                                          bool rotated, const Vec2& offset,
                                          const Size& originalSize) {
    safeRelease(_texture);
    _textureFilename = textureFile;
    // Allows one load by getTexture. No file is touched here, so success does not show that the
    // picture exists.
    _textureLoadTried = false;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame)
        return nullptr;
    frame->_texture = _texture;
    // The clone shares the texture but needs its own reference, because each frame's destructor
    // releases one.
    safeRetain(frame->_texture);
    frame->_textureFilename = _textureFilename;
    // Copied along with the filename, so a clone of a frame not yet loaded loads on its own
    // request, and a clone of one whose load failed does not try again.
    frame->_textureLoadTried = _textureLoadTried;
    frame->_rect = _rect;
    frame->_rotated = _rotated;
    frame->_offset = _offset;
    frame->_originalSize = _originalSize;
    frame->autorelease();
    return frame;
}

Texture2D* SpriteFrame::getTexture() {
    if (!_texture && !_textureLoadTried && !_textureFilename.empty()) {
        // Tried once: a missing picture should not be searched for on every draw.
        _textureLoadTried = true;
        assignRetained(_texture, TextureCache::getInstance()->addImage(_textureFilename));
    }
    return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    // Keeps getTexture from replacing this choice with the file's picture, also when the texture
    // set is null. The stored filename is left as it was.
    _textureLoadTried = true;
}

} // namespace stagekit
