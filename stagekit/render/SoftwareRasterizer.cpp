/*
 * Turns batches of design-space triangles into RGBA bytes on the CPU. begin sizes and clears the
 * buffer and fixes the design-to-pixel mapping that clip boxes and vertices both use, so it has to
 * come before any clipping or drawing. drawTriangles takes the top clip box, checks each index
 * triple and passes it to fillTriangle, which tests pixel centres against integer edges, then
 * samples the texture and blends. Clip boxes are intersected when pushed, so drawing consults only
 * the last one.
 */
#include "stagekit/render/SoftwareRasterizer.h"

#include "stagekit/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace stagekit {

namespace {

// Vertices are snapped to 1/256 pixel so that edge tests are exact integers: two triangles
// sharing an edge cover every pixel on it exactly once.
constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixel = int64_t(1) << kSubpixelBits;
// Far beyond any screen; keeps the edge products inside 64 bits.
constexpr double kMaxPixelCoordinate = double(1 << 20);

struct FixedPoint {
    int64_t x, y;
};

// Twice the signed area of a, b and the point. With rows growing downwards it is positive below an
// edge that runs right: a (0,0), b (256,0), point (0,256) gives 65536. Corners stay under 2^28
// units, so differences stay under 2^29 and each product under 2^58.
int64_t edge(const FixedPoint& a, const FixedPoint& b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Pixel centres exactly on an edge belong to the triangle when the edge is a top or a left
// one (rows grow downwards).
bool isTopLeft(const FixedPoint& a, const FixedPoint& b) {
    int64_t dx = b.x - a.x, dy = b.y - a.y;
    // Holds only for the positive winding that fillTriangle sets up first. A shared edge runs in
    // opposite directions in its two triangles, so exactly one of them accepts a centre lying on
    // it; otherwise blending would hit that pixel twice or leave a gap.
    return (dy == 0 && dx > 0) || dy < 0;
}

uint8_t toByte(float v) {
    // Written as a negation so that NaN also becomes 0 instead of reaching the cast.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    // Rounds to nearest: 127.5 becomes 128.
    return static_cast<uint8_t>(v + 0.5f);
}

struct Rgba {
    float r, g, b, a; // 0..255
};

// Does no range check: callers clamp x and y to the picture first. The offset is computed in
// size_t, so large pictures do not overflow int.
Rgba texel(const PixelBuffer& pixels, int width, int x, int y) {
    const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {float(p[0]), float(p[1]), float(p[2]), float(p[3])};
}

// Clamps to the edge: anything outside 0..1 takes the border texel.
float clampUnit(float t) {
    // NaN fails the comparison and becomes 0, which keeps the integer casts in sample defined.
    return t > 0.0f ? std::min(t, 1.0f) : 0.0f;
}

// Reading the pixels may first finish a decode that is still pending, so the first sample of a
// texture can be slow.
Rgba sample(const Texture2D* texture, float u, float v) {
    const PixelBuffer& pixels = texture->getPixels();
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    u = clampUnit(u);
    v = clampUnit(v);
    if (!texture->isAntialias()) {
        // A coordinate of exactly 1 would land one past the end: with w = 4 it gives 4, cut back
        // to 3.
        int x = std::min(static_cast<int>(u * w), w - 1);
        int y = std::min(static_cast<int>(v * h), h - 1);
        return texel(pixels, w, x, y);
    }
    // Texel centres sit at half positions, hence the shift. With w = 4 and u = 0.5, fx is 1.5, so
    // texels 1 and 2 mix equally.
    float fx = u * w - 0.5f, fy = v * h - 0.5f;
    // Floor, not a cast, because fx can be negative: u = 0 gives -0.5, so ix is -1 and tx 0.5, and
    // both neighbours clamp to texel 0. Truncation would give a weight of -0.5 and extrapolate.
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int ix = static_cast<int>(x0f), iy = static_cast<int>(y0f);
    int x0 = std::clamp(ix, 0, w - 1), x1 = std::clamp(ix + 1, 0, w - 1);
    int y0 = std::clamp(iy, 0, h - 1), y1 = std::clamp(iy + 1, 0, h - 1);
    Rgba a = texel(pixels, w, x0, y0), b = texel(pixels, w, x1, y0);
    Rgba c = texel(pixels, w, x0, y1), d = texel(pixels, w, x1, y1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
        float top = pa + (pb - pa) * tx, bottom = pc + (pd - pc) * tx;
        return top + (bottom - top) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

// The source colour is not premultiplied; its alpha is applied here. Source 200 at half alpha over
// 100 gives 100 + 50 = 150 in normal mode and 100 + 100 = 200 in additive mode, where larger sums
// saturate at 255.
void blendInto(uint8_t* dst, const Rgba& src, BlendMode blend) {
    float sa = src.a / 255.0f;
    for (int i = 0; i < 3; ++i) {
        float s = (&src.r)[i] * sa;
        float d = dst[i];
        dst[i] = toByte(blend == BlendMode::ADDITIVE ? s + d : s + d * (1.0f - sa));
    }
    // Coverage accumulates the same way for both modes, so captures stay opaque over an
    // opaque background.
    dst[3] = toByte(src.a + dst[3] * (1.0f - sa));
}

} // namespace

void SoftwareRasterizer::begin(int width, int height, const Size& designSize,
                               const Color4F& clearColor) {
    begin(width, height, designSize,
          Rect(0.0f, 0.0f, static_cast<float>(std::max(width, 0)),
               static_cast<float>(std::max(height, 0))),
          clearColor);
}

void SoftwareRasterizer::begin(int width, int height, const Size& designSize, const Rect& viewport,
                               const Color4F& clearColor) {
    // Negative sizes become 0, which gives an empty buffer and clip boxes that let nothing
    // through.
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _designSize = designSize;
    _viewport = viewport;
    // A push left without its pop in an earlier frame must not clip this one.
    _clipStack.clear();
    const uint8_t clear[4] = {toByte(clearColor.r * 255.0f), toByte(clearColor.g * 255.0f),
                              toByte(clearColor.b * 255.0f), toByte(clearColor.a * 255.0f)};
    _pixels.resize(static_cast<std::size_t>(_width) * _height * 4);
    for (std::size_t i = 0; i < _pixels.size(); i += 4)
        std::copy(clear, clear + 4, &_pixels[i]);
}

SoftwareRasterizer::PixelBox SoftwareRasterizer::designToPixelBox(const Rect& rect) const {
    // An empty design size falls back to a scale of 1 instead of dividing by zero; fillTriangle
    // does the same, so clips and vertices stay aligned.
    float sx = _designSize.width > 0.0f ? _viewport.size.width / _designSize.width : 1.0f;
    float sy = _designSize.height > 0.0f ? _viewport.size.height / _designSize.height : 1.0f;
    float left = _viewport.origin.x + rect.getMinX() * sx;
    float right = _viewport.origin.x + rect.getMaxX() * sx;
    // The y axis flips here, so the top row comes from the rectangle's maximum y. For a design
    // height of 100 drawn at scale 2 from row 0, y from 10 to 30 becomes rows 140 to 180.
    float top = _viewport.origin.y + (_designSize.height - rect.getMaxY()) * sy;
    float bottom = _viewport.origin.y + (_designSize.height - rect.getMinY()) * sy;
    // A pixel is inside when its centre is.
    auto first = [](float edgeCoordinate, int limit) {
        // Gives the first pixel whose centre is at or after the edge: 2.5 gives 2, 2.6 gives 3.
        // Used for the far edges too, it yields an exclusive end, so adjoining rectangles share no
        // pixel. Clamping before the cast keeps huge values in int range.
        float v = std::ceil(edgeCoordinate - 0.5f);
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
    };
    return {first(left, _width), first(top, _height), first(right, _width), first(bottom, _height)};
}

void SoftwareRasterizer::pushScissor(const Rect& rect) {
    PixelBox box = designToPixelBox(rect);
    if (!_clipStack.empty()) {
        const PixelBox& outer = _clipStack.back();
        // Boxes that do not overlap end with min above max, such as 20 and 10. They are still
        // pushed so that pops stay paired, and drawTriangles rejects them.
        box = {std::max(box.minX, outer.minX), std::max(box.minY, outer.minY),
               std::min(box.maxX, outer.maxX), std::min(box.maxY, outer.maxY)};
    }
    _clipStack.push_back(box);
}

void SoftwareRasterizer::popScissor() {
    if (!_clipStack.empty())
        _clipStack.pop_back();
}

void SoftwareRasterizer::drawTriangles(const Texture2D* texture, const V2F_C4B_T2F* vertices,
                                       std::size_t vertexCount, const uint16_t* indices,
                                       std::size_t indexCount, BlendMode blend) {
    if (!vertices || !indices)
        return;
    PixelBox clip = _clipStack.empty() ? PixelBox{0, 0, _width, _height} : _clipStack.back();
    if (clip.minX >= clip.maxX || clip.minY >= clip.maxY)
        return;
    // Without pixels there is nothing to sample, so the triangles take their vertex colours alone.
    // This also keeps texel from indexing an empty buffer.
    if (texture && texture->getPixels().empty())
        texture = nullptr;
    // One or two leftover indices at the end are ignored.
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A bad index drops just its own triangle; the rest of the batch is still drawn.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        fillTriangle(texture, vertices[a], vertices[b], vertices[c], blend, clip);
    }
}

void SoftwareRasterizer::fillTriangle(const Texture2D* texture, const V2F_C4B_T2F& va,
                                      const V2F_C4B_T2F& vb, const V2F_C4B_T2F& vc, BlendMode blend,
                                      const PixelBox& clip) {
    const V2F_C4B_T2F* v[3] = {&va, &vb, &vc};
    float sx = _designSize.width > 0.0f ? _viewport.size.width / _designSize.width : 1.0f;
    float sy = _designSize.height > 0.0f ? _viewport.size.height / _designSize.height : 1.0f;
    FixedPoint p[3];
    for (int i = 0; i < 3; ++i) {
        double x = _viewport.origin.x + double(v[i]->position.x) * sx;
        double y = _viewport.origin.y + (double(_designSize.height) - v[i]->position.y) * sy;
        // A corner out of range, or NaN, drops the whole triangle; nothing is cut to fit. The
        // negated test is what catches NaN.
        if (!(std::fabs(x) < kMaxPixelCoordinate && std::fabs(y) < kMaxPixelCoordinate))
            return;
        p[i] = {std::llround(x * kSubpixel), std::llround(y * kSubpixel)};
    }
    // Zero means the corners are in line or snapped together; such a triangle covers nothing and
    // would make the inverse area infinite.
    int64_t area = edge(p[0], p[1], p[2].x, p[2].y);
    if (area == 0)
        return;
    if (area < 0) {
        // Both windings are drawn. Swapping two corners makes the area positive, as the inside
        // test and isTopLeft need, and the vertices swap along so that colours and texture
        // coordinates stay with their corners.
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }
    // Edge i is the one facing vertex i; its value is vertex i's barycentric weight.
    const FixedPoint* from[3] = {&p[1], &p[2], &p[0]};
    const FixedPoint* to[3] = {&p[2], &p[0], &p[1]};
    bool topLeft[3];
    for (int i = 0; i < 3; ++i)
        topLeft[i] = isTopLeft(*from[i], *to[i]);

    auto pixelFloor = [](int64_t fixed) {
        // Integer division rounds towards zero, so negatives need their own branch: -1 gives pixel
        // -1, not 0, and -256 gives -1 as well.
        return static_cast<int>(fixed >= 0 ? fixed / kSubpixel
                                           : -((-fixed + kSubpixel - 1) / kSubpixel));
    };
    // The clip lies within the buffer, so limiting the bounding box to it is what keeps the pixel
    // index below in range.
    int minX = std::max(clip.minX, pixelFloor(std::min({p[0].x, p[1].x, p[2].x})));
    int maxX = std::min(clip.maxX, pixelFloor(std::max({p[0].x, p[1].x, p[2].x})) + 1);
    int minY = std::max(clip.minY, pixelFloor(std::min({p[0].y, p[1].y, p[2].y})));
    int maxY = std::min(clip.maxY, pixelFloor(std::max({p[0].y, p[1].y, p[2].y})) + 1);

    const double inverseArea = 1.0 / double(area);
    for (int y = minY; y < maxY; ++y) {
        // Samples at the pixel's centre: row 3 gives 3 * 256 + 128 = 896.
        int64_t cy = int64_t(y) * kSubpixel + kSubpixel / 2;
        for (int x = minX; x < maxX; ++x) {
            int64_t cx = int64_t(x) * kSubpixel + kSubpixel / 2;
            int64_t w[3];
            bool inside = true;
            // Stops at the first edge that fails, leaving later weights unset; they are read only
            // once all three have passed.
            for (int i = 0; i < 3 && inside; ++i) {
                w[i] = edge(*from[i], *to[i], cx, cy);
                inside = w[i] > 0 || (w[i] == 0 && topLeft[i]);
            }
            if (!inside)
                continue;
            // The three edge values add up to the area, so these weights add up to 1 apart from
            // rounding.
            float l[3] = {float(w[0] * inverseArea), float(w[1] * inverseArea),
                          float(w[2] * inverseArea)};
            auto interpolate = [&](float a, float b, float c) {
                return a * l[0] + b * l[1] + c * l[2];
            };
            Rgba color = {
                interpolate(v[0]->color.r, v[1]->color.r, v[2]->color.r),
                interpolate(v[0]->color.g, v[1]->color.g, v[2]->color.g),
                interpolate(v[0]->color.b, v[1]->color.b, v[2]->color.b),
                interpolate(v[0]->color.a, v[1]->color.a, v[2]->color.a),
            };
            if (texture) {
                float u = interpolate(v[0]->texCoord.x, v[1]->texCoord.x, v[2]->texCoord.x);
                float t = interpolate(v[0]->texCoord.y, v[1]->texCoord.y, v[2]->texCoord.y);
                Rgba tex = sample(texture, u, t);
                color = {tex.r * color.r / 255.0f, tex.g * color.g / 255.0f,
                         tex.b * color.b / 255.0f, tex.a * color.a / 255.0f};
            }
            blendInto(&_pixels[(static_cast<std::size_t>(y) * _width + x) * 4], color, blend);
        }
    }
}

} // namespace stagekit
