/*
 * Maps design units to buffer pixels, and keeps a clip stack and draw counts for one frame. begin
 * sets the scale and origin that toPixelRect and pushClip rely on, so it comes before them; end
 * publishes the counts the getters return.
 */
#include "stagekit/render/PixelFrame.h"

#include <algorithm>
#include <cmath>

namespace stagekit {

void PixelFrame::begin(const Size& designSize, const Size& frameSize, const Rect& viewport,
                       int pixelWidth, int pixelHeight) {
    const float pointX = frameSize.width > 0.0f ? pixelWidth / frameSize.width : 1.0f;
    const float pointY = frameSize.height > 0.0f ? pixelHeight / frameSize.height : 1.0f;
    // Design units go to points, then to pixels: an 800 pixel buffer on a 400 point frame gives
    // pointX 2, and a 400 point viewport showing 200 units gives _scaleX 4.
    _scaleX = designSize.width > 0.0f ? viewport.size.width * pointX / designSize.width : 1.0f;
    _scaleY = designSize.height > 0.0f ? viewport.size.height * pointY / designSize.height : 1.0f;
    _originX = viewport.origin.x * pointX;
    // The origin is the viewport's bottom edge, since design y grows upwards.
    _originY = viewport.origin.y * pointY + designSize.height * _scaleY;
    _clips.clear();
    _drawCount = 0;
    _triangleCount = 0;
}

void PixelFrame::end() {
    _clips.clear();
    _lastDrawCount = _drawCount;
    _lastTriangleCount = _triangleCount;
}

PixelRect PixelFrame::toPixelRect(const Rect& designRect) const {
    // Pixel 10 has its centre at 10.5: an edge at 10.5 rounds to 10, one at 10.6 to 11. Rectangles
    // sharing an edge therefore neither overlap nor leave a gap.
    auto edge = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
    const int left = edge(toPixelX(designRect.getMinX()));
    const int right = edge(toPixelX(designRect.getMaxX()));
    const int top = edge(toPixelY(designRect.getMaxY()));
    const int bottom = edge(toPixelY(designRect.getMinY()));
    return PixelRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void PixelFrame::pushClip(const Rect& designRect) {
    PixelRect clip = toPixelRect(designRect);
    if (!_clips.empty()) {
        const PixelRect& outer = _clips.back();
        const int left = std::max(clip.x, outer.x);
        const int top = std::max(clip.y, outer.y);
        const int right = std::min(clip.x + clip.w, outer.x + outer.w);
        const int bottom = std::min(clip.y + clip.h, outer.y + outer.h);
        clip = PixelRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    // Pushed even when empty, so pops stay paired and canDraw refuses draws meanwhile.
    _clips.push_back(clip);
}

void PixelFrame::popClip() {
    if (!_clips.empty())
        _clips.pop_back();
}

bool PixelFrame::canDraw(const void* vertices, std::size_t vertexCount, const uint16_t* indices,
                         std::size_t indexCount) const {
    if (!vertices || vertexCount == 0 || (indices && indexCount < 3) ||
        (!indices && vertexCount < 3))
        return false;
    return _clips.empty() || !_clips.back().isEmpty();
}

void PixelFrame::countDraw(std::size_t vertexCount, const uint16_t* indices,
                           std::size_t indexCount) {
    ++_drawCount;
    _triangleCount += (indices ? indexCount : vertexCount) / 3;
}

} // namespace stagekit
