/*
 * Defines the shared constants of the geometry and colour types, the colour conversions kept out
 * of line, and the heavier affine transform operations. The constants live here because a class is
 * still incomplete inside its own body and cannot hold an initialised static member of its own
 * type there.
 */
#include "stagekit/base/Geometry.h"
#include "stagekit/base/AffineTransform.h"
#include "stagekit/base/Color.h"

#include <algorithm>
#include <cmath>

namespace stagekit {

const Vec2 Vec2::kZero(0.0f, 0.0f);
const Vec2 Vec2::kAnchorMiddle(0.5f, 0.5f);
const Vec2 Vec2::kAnchorBottomLeft(0.0f, 0.0f);
const Size Size::kZero(0.0f, 0.0f);
const Rect Rect::kZero(0.0f, 0.0f, 0.0f, 0.0f);

const Color3B Color3B::kWhite(255, 255, 255);
const Color3B Color3B::kBlack(0, 0, 0);
const Color3B Color3B::kRed(255, 0, 0);
const Color3B Color3B::kGreen(0, 255, 0);
const Color3B Color3B::kBlue(0, 0, 255);
const Color3B Color3B::kYellow(255, 255, 0);
const Color3B Color3B::kGray(166, 166, 166);
const Color4B Color4B::kWhite(255, 255, 255, 255);
const Color4B Color4B::kBlack(0, 0, 0, 255);
const Color4B Color4B::kTransparent(0, 0, 0, 0);
const Color4F Color4F::kWhite(1, 1, 1, 1);
const Color4F Color4F::kBlack(0, 0, 0, 1);

namespace {
uint8_t toByte(float v) {
    // Clamping comes first so the result fits a byte: 1.5 gives 255 instead of wrapping. Rounding
    // to nearest turns 0.5 (127.5) into 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color4B::Color4B(const Color4F& c)
    : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

const AffineTransform AffineTransform::kIdentity{};

AffineTransform AffineTransform::rotationDegrees(float degrees) {
    // Negated because the matrix below turns counter-clockwise for positive angles with y up. For
    // 90 degrees, (1, 0) lands on (0, -1), up to rounding.
    float rad = -degrees * static_cast<float>(M_PI) / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs, sn, -sn, cs, 0.0f, 0.0f};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme. Turning a 2 by 1 rectangle by 90 degrees gives bounds 1 wide and 2 high.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::concat(const AffineTransform& f) const {
    // The translation of `f` passes through this transform's linear part before tx and ty are
    // added, so order matters: scale(2, 2) after translation(3, 0) has tx 6, the reverse order tx
    // 3.
    return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
            b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse; the
    // caller gets the identity, which does not undo it.
    if (det == 0.0f)
        return kIdentity;
    float id = 1.0f / det;
    // For scale 2 with tx 6, det is 4 and the inverse has a = 0.5 and tx = -3, taking 8 back to 1.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

} // namespace stagekit
