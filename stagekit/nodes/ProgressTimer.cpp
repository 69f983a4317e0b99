/*
 * Draws a sprite partly revealed, as a growing bar or a sweeping sector, by cutting its own
 * triangles from the sprite's quad. The setters store state, and draw rebuilds the geometry on
 * each call, so a change needs no separate refresh. draw picks buildBar or buildRadial, which work
 * in fractions 0..1 of the quad, send their points through pointAt and fill the shared position,
 * texture and index arrays. They return the index count, and 0 means there is nothing to draw.
 */
#include "stagekit/nodes/ProgressTimer.h"

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace stagekit {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Adding 127 before the division rounds to the nearest step: 200 * 200 gives 40127 / 255 = 157,
// and 255 * 255 stays 255. The product is worked out as an int, so it does not wrap at a byte.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

// Clockwise angle from twelve o'clock of `d`, in [0, 2π).
float clockAngle(const Vec2& d) {
    // Passing x first makes straight up 0 and right π/2; left comes out as -π/2 and is lifted to
    // 3π/2.
    float a = std::atan2(d.x, d.y);
    return a < 0.0f ? a + kTwoPi : a;
}
} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite)
        return nullptr;
    return autoreleaseIfInitialised(new (std::nothrow) ProgressTimer(), [&](ProgressTimer* timer) {
        return timer->initWithSprite(sprite);
    });
}

ProgressTimer::~ProgressTimer() {
    safeRelease(_sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::kAnchorMiddle);
    _type = Type::RADIAL;
    _percentage = 0.0f;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1.0f, 1.0f);
    _reverseDirection = false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    assignRetained(_sprite, sprite);
    setContentSize(_sprite ? _sprite->getContentSize() : Size::kZero);
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

// Blends along the bottom and top edges by u, then between them by v, which relies on the quad
// order bottom left, bottom right, top left, top right. It reads _sprite unchecked, so draw tests
// for null first.
void ProgressTimer::pointAt(float u, float v, Vec2& position, Vec2& texCoord) const {
    const Vec2* p = _sprite->getLocalQuadPositions();
    const Vec2* t = _sprite->getQuadTexCoords();
    position = Vec2::lerp(Vec2::lerp(p[0], p[1], u), Vec2::lerp(p[2], p[3], u), v);
    texCoord = Vec2::lerp(Vec2::lerp(t[0], t[1], u), Vec2::lerp(t[2], t[3], u), v);
}

int ProgressTimer::buildBar() {
    const float alpha = _percentage / 100.0f;
    // Half the revealed span on each axis. With rate (1, 0), midpoint (0, 0.5) and 25 percent it
    // is (0.125, 0.5): x runs -0.125..0.125, which keepInside slides to 0..0.25, and y covers
    // 0..1.
    const Vec2 offset((1.0f - _barChangeRate.x + alpha * _barChangeRate.x) * 0.5f,
                      (1.0f - _barChangeRate.y + alpha * _barChangeRate.y) * 0.5f);
    Vec2 lo = _midpoint - offset, hi = _midpoint + offset;
    // Keep the revealed span inside the sprite, sliding it off the edge it would cross.
    auto keepInside = [](float& low, float& high) {
        if (low < 0.0f) {
            high -= low;
            low = 0.0f;
        }
        if (high > 1.0f) {
            low -= high - 1.0f;
            high = 1.0f;
        }
    };
    keepInside(lo.x, hi.x);
    keepInside(lo.y, hi.y);
    if (hi.x - lo.x <= 0.0f || hi.y - lo.y <= 0.0f)
        return 0;
    pointAt(lo.x, lo.y, _localPositions[0], _texCoords[0]);
    pointAt(hi.x, lo.y, _localPositions[1], _texCoords[1]);
    pointAt(lo.x, hi.y, _localPositions[2], _texCoords[2]);
    pointAt(hi.x, hi.y, _localPositions[3], _texCoords[3]);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::copy(quad, quad + 6, _indices);
    return 6;
}

int ProgressTimer::buildRadial() {
    const float alpha = _percentage / 100.0f;
    if (alpha <= 0.0f)
        return 0;
    // Worked out clockwise; a reversed timer is the mirror image.
    const bool mirror = _reverseDirection;
    auto place = [&](int index, Vec2 p) {
        if (mirror)
            p.x = 1.0f - p.x;
        pointAt(p.x, p.y, _localPositions[index], _texCoords[index]);
    };
    // The midpoint is mirrored here and again in place, so it lands where it was set: 0.2 becomes
    // 0.8 and is placed at 0.2.
    const Vec2 m(mirror ? 1.0f - _midpoint.x : _midpoint.x, _midpoint.y);
    const float endAngle = alpha * kTwoPi;

    int count = 0;
    place(count++, m);
    place(count++, Vec2(m.x, 1.0f));
    // Clockwise from the top right, so the corners join the fan in order of rising angle.
    const Vec2 corners[4] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
    for (const Vec2& corner : corners) {
        Vec2 d = corner - m;
        // A corner lying on the midpoint has no direction and would add nothing to the fan.
        if (d.lengthSquared() <= 0.0f)
            continue;
        float a = clockAngle(d);
        // A corner straight above the midpoint (at angle 0) closes the sweep.
        if (a == 0.0f && corner.y > m.y)
            a = kTwoPi;
        // Strictly less: a corner exactly at the end angle is left to the end point. endAngle is
        // at most kTwoPi, so a corner moved to kTwoPi is not added here.
        if (a < endAngle)
            place(count++, corner);
    }
    // Where the sweep's edge meets the border.
    Vec2 dir(std::sin(endAngle), std::cos(endAngle));
    // The smallest distance to a border the ray heads for wins. Near-zero components are skipped
    // to avoid huge quotients. At 25 percent around the centre the ray points right, t is 0.5 and
    // the sweep ends at (1, 0.5).
    float t = 1e9f;
    if (dir.x > 1e-6f)
        t = std::min(t, (1.0f - m.x) / dir.x);
    else if (dir.x < -1e-6f)
        t = std::min(t, -m.x / dir.x);
    if (dir.y > 1e-6f)
        t = std::min(t, (1.0f - m.y) / dir.y);
    else if (dir.y < -1e-6f)
        t = std::min(t, -m.y / dir.y);
    Vec2 end = m + dir * t;
    end = Vec2(std::clamp(end.x, 0.0f, 1.0f), std::clamp(end.y, 0.0f, 1.0f));
    place(count++, end);

    int indexCount = 0;
    // Fan around vertex 0: four vertices give triangles 0 1 2 and 0 2 3.
    for (int k = 1; k + 1 < count; ++k) {
        _indices[indexCount++] = 0;
        _indices[indexCount++] = static_cast<uint16_t>(k);
        _indices[indexCount++] = static_cast<uint16_t>(k + 1);
    }
    return indexCount;
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!_sprite)
        return;
    const Rect& rect = _sprite->getTextureRect();
    if (rect.size.width <= 0.0f || rect.size.height <= 0.0f)
        return;
    const int indexCount = _type == Type::BAR ? buildBar() : buildRadial();
    if (indexCount == 0)
        return;
    // A fan of n triangles has n + 2 vertices, so 6 indices mean 4.
    const int vertexCount = _type == Type::BAR ? 4 : indexCount / 3 + 2;
    const Color3B& sc = _sprite->getColor();
    const Color4B color(multiply(_displayedColor.r, sc.r), multiply(_displayedColor.g, sc.g),
                        multiply(_displayedColor.b, sc.b),
                        multiply(_displayedOpacity, _sprite->getOpacity()));
    for (int i = 0; i < vertexCount; ++i) {
        _vertices[i].position = transform.apply(_localPositions[i]);
        _vertices[i].color = color;
        _vertices[i].texCoord = _texCoords[i];
    }
    renderer->drawTriangles(_sprite->getTexture(), _vertices, static_cast<std::size_t>(vertexCount),
                            _indices, static_cast<std::size_t>(indexCount),
                            _sprite->getBlendMode());
}

} // namespace stagekit
