#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/base/Ref.h"

#include <string>

namespace stagekit {

class Texture2D;

// A region of a texture as a sprite shows it. `rect` is in texture pixels with its size as
// displayed (for a rotated frame the region occupies rect.height × rect.width in the texture,
// turned a quarter clockwise). A trimmed frame sits inside its original (untrimmed) size,
// displaced from the centre by `offset` (y up).
class SpriteFrame : public Ref {
public:
    // The texture is loaded through the texture cache when first asked for; a missing file
    // leaves the frame without texture.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);
    bool initWithTextureFilename(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize);
    SpriteFrame* clone() const;

    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    // One design unit per pixel, so the rect in points and in pixels are the same.
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    const Rect& getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }

protected:
    SpriteFrame() = default;

    Texture2D* _texture = nullptr;
    std::string _textureFilename;
    bool _textureLoadTried = false;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace stagekit
