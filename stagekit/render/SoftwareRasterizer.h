#pragma once

#include "stagekit/base/Color.h"
#include "stagekit/base/Geometry.h"
#include "stagekit/render/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stagekit {

class Texture2D;

// Draws textured, colour-modulated triangles into an RGBA buffer on the CPU, so that headless
// runs can take screenshots. The design area (y up) maps onto a viewport of the buffer given
// in pixels from the top left; row 0 of the buffer is the top.
class SoftwareRasterizer {
public:
    // Clears the whole buffer to `clearColor`; the design area covers all of it.
    void begin(int width, int height, const Size& designSize, const Color4F& clearColor);
    // As above, with the design area mapped onto `viewport` (for letterboxed views).
    void begin(int width, int height, const Size& designSize, const Rect& viewport,
               const Color4F& clearColor);

    // `texture` null fills with the vertex colours. Texture coordinates clamp to the edges;
    // sampling is bilinear for antialiased textures, nearest otherwise.
    void drawTriangles(const Texture2D* texture, const V2F_C4B_T2F* vertices,
                       std::size_t vertexCount, const uint16_t* indices, std::size_t indexCount,
                       BlendMode blend);
    // Clips to `rect` (design coordinates) intersected with the current clip, until popped.
    void pushScissor(const Rect& rect);
    void popScissor();

    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

private:
    struct PixelBox {
        int minX, minY, maxX, maxY; // half-open: [min, max)
    };
    PixelBox designToPixelBox(const Rect& rect) const;
    void fillTriangle(const Texture2D* texture, const V2F_C4B_T2F& a, const V2F_C4B_T2F& b,
                      const V2F_C4B_T2F& c, BlendMode blend, const PixelBox& clip);

    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    Size _designSize;
    Rect _viewport;
    std::vector<PixelBox> _clipStack;
};

} // namespace stagekit
