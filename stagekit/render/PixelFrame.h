#pragma once

#include "stagekit/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stagekit {

// A rectangle of whole pixels of a drawing buffer, y down from its top.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool isEmpty() const { return w <= 0 || h <= 0; }
};

// What a drawing backend keeps through a frame, whatever it draws with: the mapping from
// design units (y up) onto the pixels of its drawing buffer (y down), the clip rectangles in
// those pixels, and the draw calls and triangles it drew.
class PixelFrame {
public:
    // Starts a frame in which the design area `designSize` fills the view's `viewport`, given
    // in the points of a frame `frameSize`, on a buffer of `pixelWidth` x `pixelHeight`
    // (high-DPI buffers have more pixels than points). No clip, nothing counted yet.
    void begin(const Size& designSize, const Size& frameSize, const Rect& viewport, int pixelWidth,
               int pixelHeight);
    // Ends it: its counts become the last frame's, the clips go.
    void end();

    float toPixelX(float designX) const { return _originX + designX * _scaleX; }
    float toPixelY(float designY) const { return _originY - designY * _scaleY; }
    // The pixels whose centres are inside, as the software rasteriser decides.
    PixelRect toPixelRect(const Rect& designRect) const;

    // Clips to `designRect` inside the current clip, until popped; popping with no clip does
    // nothing.
    void pushClip(const Rect& designRect);
    void popClip();
    // The current clip, null when nothing clips.
    const PixelRect* getClip() const { return _clips.empty() ? nullptr : &_clips.back(); }

    // Whether a draw with these arguments can show anything: vertices, at least one triangle
    // of them, and a clip that lets something through.
    bool canDraw(const void* vertices, std::size_t vertexCount, const uint16_t* indices,
                 std::size_t indexCount) const;
    // Counts one draw call of `vertexCount` vertices, or of `indexCount` indices when there are.
    void countDraw(std::size_t vertexCount, const uint16_t* indices, std::size_t indexCount);
    // Of the last frame ended.
    std::size_t getDrawCount() const { return _lastDrawCount; }
    std::size_t getTriangleCount() const { return _lastTriangleCount; }

private:
    float _originX = 0.0f;
    float _originY = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    std::vector<PixelRect> _clips;
    std::size_t _drawCount = 0;
    std::size_t _triangleCount = 0;
    std::size_t _lastDrawCount = 0;
    std::size_t _lastTriangleCount = 0;
};

} // namespace stagekit
