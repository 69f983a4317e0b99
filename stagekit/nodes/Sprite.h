#pragma once

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/BlendFunc.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/render/Renderer.h"

#include <string>

namespace stagekit {

class SpriteFrame;
class Texture2D;

// A textured quad: a rectangle of a texture shown at the node's content size. Frames from a
// sheet may be rotated in the texture and trimmed; the quad then sits inside the untrimmed
// size where the frame's offset puts it. Without a texture a non-empty rect draws a solid
// rectangle in the sprite's colour.
//
// The `create*` functions return null when the picture or the frame does not exist, so a
// caller that wants a placeholder makes one with `create()`. Setting the content size by hand
// does not stretch the picture; the quad keeps the rect's size.
class Sprite : public Node {
public:
    // An empty sprite: no texture, zero size.
    STAGEKIT_CREATE_FUNC(Sprite)
    // Null when the file is missing or does not decode.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    // Null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the sprite-frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithFile(const std::string& filename);

    // Keeps the rect.
    virtual void setTexture(Texture2D* texture);
    // Shows the whole picture, loaded through the texture cache; a missing file leaves the
    // sprite unchanged.
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }

    // The rect in texture pixels; the content size becomes the rect's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Where the trimmed quad sits inside the content size.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // Shows the frame: its texture, rect, rotation, offset and original size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // A name the cache does not know leaves the sprite unchanged.
    void setSpriteFrame(const std::string& name);
    // The frame being shown: the one last set, or a new one describing the sprite.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendMode(BlendMode mode) { _blendFunc = BlendFunc::fromBlendMode(mode); }
    BlendMode getBlendMode() const { return _blendFunc.toBlendMode(); }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

    // The quad in node space and its texture coordinates, corners in the order bottom-left,
    // bottom-right, top-left, top-right. Progress timers cut their shapes out of it.
    const Vec2* getLocalQuadPositions() const { return _localPositions; }
    const Vec2* getQuadTexCoords() const { return _texCoords; }

protected:
    Sprite();
    // Constructs, runs `init(object)`, autoreleases; null when `init` fails.
    template <typename Init> static Sprite* make(Init init);
    void updateQuad();

    Texture2D* _texture = nullptr;
    SpriteFrame* _spriteFrame = nullptr; // the frame last set, retained
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffset; // the frame's offset, y up
    Vec2 _offsetPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blendFunc;

    Vec2 _localPositions[4];
    Vec2 _texCoords[4];
    V2F_C4B_T2F _quad[4];
};

} // namespace stagekit
