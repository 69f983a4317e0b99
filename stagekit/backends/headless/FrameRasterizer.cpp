/*
 * Replays a recorded frame's triangle commands through a software rasterizer, in recorded order,
 * and wraps this as a pixel reader. The reader takes its buffer size from the frame and copies the
 * finished pixels out to the caller.
 */
#include "stagekit/backends/headless/FrameRasterizer.h"

#include <cmath>
#include <memory>

namespace stagekit {

void rasterizeFrame(const RecordedFrame& frame, int width, int height, const Rect& viewport,
                    SoftwareRasterizer& rasterizer) {
    rasterizer.begin(width, height, frame.designSize, viewport, frame.clearColor);
    for (const DrawCommand& command : frame.commands) {
        if (command.type != DrawCommand::Type::TRIANGLES)
            continue;
        // The recorded clip is already the intersection of everything pushed.
        if (command.clipped)
            rasterizer.pushScissor(command.clip);
        RecordedSpan<V2F_C4B_T2F> vertices = frame.vertices(command);
        RecordedSpan<uint16_t> indices = frame.indices(command);
        rasterizer.drawTriangles(command.texture, vertices.data, vertices.size, indices.data,
                                 indices.size, command.blend);
        if (command.clipped)
            rasterizer.popScissor();
    }
}

RecordingRenderer::PixelReader makeSoftwarePixelReader() {
    // Shared ownership keeps the rasterizer alive as long as the reader, and copies of the reader
    // use the same one.
    auto rasterizer = std::make_shared<SoftwareRasterizer>();
    return [rasterizer](const RecordedFrame& frame, std::vector<uint8_t>& rgba, int& width,
                        int& height) {
        // Rounded to the nearest pixel: 719.6 gives 720, while 0.4 gives 0 and is rejected below
        // with the outputs untouched.
        const int w = static_cast<int>(std::lround(frame.frameSize.width));
        const int h = static_cast<int>(std::lround(frame.frameSize.height));
        if (w <= 0 || h <= 0)
            return false;
        rasterizeFrame(frame, w, h, frame.viewport, *rasterizer);
        rgba = rasterizer->getPixels();
        width = w;
        height = h;
        return true;
    };
}

} // namespace stagekit
