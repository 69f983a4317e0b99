#pragma once

#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/render/SoftwareRasterizer.h"

namespace stagekit {

// Draws a whole recorded frame with `rasterizer` into a `width` × `height` buffer, the design
// area mapped onto `viewport`: cleared to the frame's clear colour, then every draw with the
// clip it was recorded with.
void rasterizeFrame(const RecordedFrame& frame, int width, int height, const Rect& viewport,
                    SoftwareRasterizer& rasterizer);

// A pixel reader for RecordingRenderer: the last frame at its recorded frame size and
// viewport, drawn on the CPU, so that screenshots work without a window.
RecordingRenderer::PixelReader makeSoftwarePixelReader();

} // namespace stagekit
