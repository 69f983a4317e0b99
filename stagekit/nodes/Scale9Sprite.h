#pragma once

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/render/Renderer.h"

#include <string>

namespace stagekit {

class SpriteFrame;
class Texture2D;

// A nine-patch picture: the cap-inset rectangle marks the centre of the original picture
// (x from the left, y from the top, in pixels); the corners keep their size, the edges
// stretch along one axis and the centre along both to fill the content size. When the
// content size is smaller than the corners, the corners shrink to fit. Trimmed sheet frames
// are sliced in their untrimmed space, so insets always refer to the original picture.
//
// Like sprites, the `create*` functions return null when the picture or frame is missing.
class Scale9Sprite : public Node {
public:
    STAGEKIT_CREATE_FUNC(Scale9Sprite)
    // Insets of Rect::kZero split the picture into equal thirds.
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    ~Scale9Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // Keeps the content size when one was set, else takes the frame's original size.
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::kZero);
    Texture2D* getTexture() const { return _texture; }

    void setCapInsets(const Rect& capInsets);
    // The insets in effect (the thirds when none were given).
    Rect getCapInsets() const;
    void setInsetLeft(float value);
    void setInsetTop(float value);
    void setInsetRight(float value);
    void setInsetBottom(float value);
    float getInsetLeft() const;
    float getInsetTop() const;
    float getInsetRight() const;
    float getInsetBottom() const;

    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _contentSize; }
    const Size& getOriginalSize() const { return _originalSize; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

    // The number of quads the current layout draws (9, fewer when a trimmed frame leaves
    // some patches empty).
    int getQuadCount() const;

protected:
    Scale9Sprite() = default;
    // Constructs, runs `init(object)`, autoreleases; null when `init` fails.
    template <typename Init> static Scale9Sprite* make(Init init);
    bool setup(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
               const Size& originalSize, const Rect& capInsets);
    void updateLayout() const;

    Texture2D* _texture = nullptr;
    Rect _rect; // the (trimmed) picture in the texture, displayed size
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Rect _capInsets;

    static constexpr int kMaxQuads = 9;
    mutable bool _layoutDirty = true;
    mutable int _quadCount = 0;
    mutable Vec2 _localPositions[kMaxQuads * 4];
    mutable Vec2 _texCoords[kMaxQuads * 4];
    V2F_C4B_T2F _vertices[kMaxQuads * 4];
    uint16_t _indices[kMaxQuads * 6];
};

} // namespace stagekit
