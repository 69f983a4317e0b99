#pragma once

#include "stagekit/base/Color.h"
#include "stagekit/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stagekit {

class Texture2D;

// One vertex in design coordinates (y up), with a colour that multiplies the texture.
struct V2F_C4B_T2F {
    Vec2 position;
    Color4B color;
    Vec2 texCoord; // 0..1, v grows downwards in the picture
};

// Writes the indices of `quadCount` quads stored four corners each (bottom-left, bottom-right,
// top-left, top-right): two triangles a quad, six indices.
void fillQuadIndices(uint16_t* indices, std::size_t quadCount);

enum class BlendMode {
    NORMAL,   // source alpha, one minus source alpha
    ADDITIVE, // source alpha, one
};

// Where drawing goes. Visiting the scene emits draw commands here; a backend draws them for
// real, the recording renderer keeps them for tests and benchmarks.
class Renderer {
public:
    virtual ~Renderer() = default;

    // `designSize` is the visible design area; the backend maps it onto its viewport.
    virtual void beginFrame(const Size& designSize, const Color4F& clearColor) = 0;
    // `texture` null draws solid vertex colours.
    virtual void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices,
                               std::size_t vertexCount, const uint16_t* indices,
                               std::size_t indexCount, BlendMode blend) = 0;
    // Clips to `rect` (design coordinates) intersected with the current clip, until popped.
    virtual void pushScissor(const Rect& rect) = 0;
    virtual void popScissor() = 0;
    virtual void endFrame() = 0;

    // The last finished frame as RGBA rows, top row first. False when the renderer cannot tell.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

} // namespace stagekit
