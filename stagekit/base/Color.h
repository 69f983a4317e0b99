/*
 * Holds colours as bytes without alpha, bytes with alpha, or floats with alpha, and converts
 * between them. Bytes become floats by dividing by 255, while the way back is rounded and clamped
 * out of line. Conversions that take only another colour are explicit, so precision or alpha is
 * not lost unnoticed.
 */
#pragma once

#include <cstdint>

namespace stagekit {

struct Color4B;
struct Color4F;

// Default-constructed colours are white, not black; the types with alpha also start opaque.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    // Drops alpha without premultiplying: a half-transparent red becomes full red.
    explicit Color3B(const Color4B& c);
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B kWhite, kBlack, kRed, kGreen, kBlue, kYellow, kGray;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa)
        : r(pr), g(pg), b(pb), a(pa) {}
    Color4B(const Color3B& c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B kWhite, kBlack, kTransparent;
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // Maps 0 to 0.0 and 255 to exactly 1.0; 51 becomes 0.2.
    explicit Color4F(const Color4B& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    Color4F(const Color3B& c, float pa)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}
    // Compares floats exactly, so colours reached by different arithmetic may differ here yet
    // convert to the same bytes.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F kWhite, kBlack;
};

} // namespace stagekit
