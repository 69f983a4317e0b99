#pragma once

#include "stagekit/nodes/Node.h"
#include "stagekit/render/Renderer.h"

namespace stagekit {

class Sprite;

// Shows part of a sprite's quad by a percentage. BAR reveals a rectangle that grows from the
// midpoint along the axes whose bar change rate is 1 (an axis with rate 0 is always shown
// whole); with midpoint (0, y) and rate (1, 0) it fills from the left. RADIAL reveals a
// sector swept clockwise (counter-clockwise when reversed) from twelve o'clock around the
// midpoint. Positions and texture coordinates are cut from the sprite's own quad, so trimmed,
// rotated and flipped frames show right. The sprite's position, scale and rotation are not
// used; its colour and opacity multiply the timer's.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Where the bar grows from or the sector turns around, as a fraction of the sprite.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // 1 on an axis the bar grows along, 0 on an axis it always covers.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    bool isReverseDirection() const { return _reverseDirection; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ProgressTimer() = default;
    // The point at fraction (u, v) of the sprite's quad and its texture coordinate.
    void pointAt(float u, float v, Vec2& position, Vec2& texCoord) const;
    int buildBar();
    int buildRadial();

    Sprite* _sprite = nullptr;
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    bool _reverseDirection = false;

    // The radial fan: centre, start, four corners, end.
    static constexpr int kMaxVertices = 7;
    Vec2 _localPositions[kMaxVertices];
    Vec2 _texCoords[kMaxVertices];
    V2F_C4B_T2F _vertices[kMaxVertices];
    uint16_t _indices[(kMaxVertices - 2) * 3];
};

} // namespace stagekit
