/*
 * Provides the small value types for points, sizes and rectangles, with their arithmetic inline. A
 * rectangle is built from a point and a size, and its edge getters feed the containment, overlap,
 * union and intersection tests. Equality operators compare floats exactly, and separate methods
 * compare within a tolerance. Rectangles are expected to have non-negative sizes, as nothing here
 * normalises them.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace stagekit {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    static const Vec2 kZero;
    static const Vec2 kAnchorMiddle;
    static const Vec2 kAnchorBottomLeft;

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counter-clockwise from this vector with y up: (1, 0) with (0, 1)
    // gives 1. Zero means parallel, or that one vector is zero.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root; enough for comparing lengths, provided the other side is squared
    // too.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    Vec2 getNormalized() const {
        float len = length();
        // A zero vector has no direction and stays (0, 0) instead of dividing by zero; (3, 4)
        // gives (0.6, 0.8).
        return len > 0.0f ? Vec2(x / len, y / len) : Vec2();
    }
    // Angle in radians from the positive x axis.
    float getAngle() const { return std::atan2(y, x); }
    // Positive angles turn counter-clockwise with y up, the opposite sense and a different unit
    // from AffineTransform::rotationDegrees. A quarter turn (pi / 2) of (2, 1) about (1, 1) gives
    // (1, 2), up to rounding.
    Vec2 rotateByAngle(const Vec2& pivot, float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        Vec2 d = *this - pivot;
        return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    // The tolerance applies to each axis separately and includes `eps` itself, so points can be
    // slightly more than `eps` apart diagonally and still match.
    bool fuzzyEquals(const Vec2& o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
    // `t` is not clamped, so values outside 0 to 1 extrapolate: from x 2 to x 6, a `t` of 1.5
    // gives 8.
    static Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
};

inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    static const Size kZero;

    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o) const {
        // An absolute tolerance, meant for rounding noise; it does not grow with the size.
        return std::fabs(width - o.width) < 1e-4f && std::fabs(height - o.height) < 1e-4f;
    }
};

// `origin` is the corner with the smallest x and y. With a negative width the maximum edge falls
// below the minimum one, and `containsPoint` then fails for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    static const Rect kZero;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    bool equals(const Rect& o) const {
        return origin.fuzzyEquals(o.origin, 1e-4f) && size.equals(o.size);
    }

    // All edges count as inside, so a point on the border shared by two adjacent rectangles is in
    // both, and a zero-sized rectangle contains its own origin.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Rectangles are apart only if a gap separates them on some axis. Merely touching counts
        // as intersecting, though `intersection` then returns a zero size: (0, 0, 10, 10) and (10,
        // 0, 5, 5) share just an edge.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // An empty rectangle still contributes its origin: the union of kZero and (5, 5, 1, 1) is (0,
    // 0, 6, 6). Start an accumulation from the first real rectangle, not from kZero.
    Rect unionWithRect(const Rect& r) const {
        float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    // The overlap of two rectangles; a zero-sized rectangle when they do not meet.
    Rect intersection(const Rect& r) const {
        float minX = std::max(getMinX(), r.getMinX()), minY = std::max(getMinY(), r.getMinY());
        float maxX = std::min(getMaxX(), r.getMaxX()), maxY = std::min(getMaxY(), r.getMaxY());
        // Overlap needs a positive extent on both axes. If either is missing, width and height
        // both become 0, so no negative size escapes.
        if (maxX <= minX || maxY <= minY)
            return Rect(minX, minY, 0.0f, 0.0f);
        // For (0, 0, 10, 10) and (6, 4, 10, 10) this is (6, 4, 4, 6).
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
};

} // namespace stagekit
