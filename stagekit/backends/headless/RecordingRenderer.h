#pragma once

#include "stagekit/render/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace stagekit {

class GLView;

// A read-only view of a run of recorded vertices or indices.
template <typename T> struct RecordedSpan {
    const T* data = nullptr;
    std::size_t size = 0;
    const T* begin() const { return data; }
    const T* end() const { return data + size; }
    const T& operator[](std::size_t i) const { return data[i]; }
    bool empty() const { return size == 0; }
};

// One thing the scene asked the renderer to do.
struct DrawCommand {
    enum class Type { TRIANGLES, PUSH_SCISSOR, POP_SCISSOR };
    Type type = Type::TRIANGLES;
    // TRIANGLES: the texture (null for solid colour), the blend mode, and where the copied
    // vertices and indices sit in the frame's pools.
    Texture2D* texture = nullptr;
    BlendMode blend = BlendMode::NORMAL;
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
    // TRIANGLES: whether a scissor was active and the clip in effect (the intersection of the
    // pushed rectangles). PUSH_SCISSOR: `clip` is the rectangle as given.
    bool clipped = false;
    Rect clip;
};

// Everything one frame drew.
class RecordedFrame {
public:
    Size designSize;
    // The view's frame in pixels and the part of it the design area maps onto (from the top
    // left); the design size and all of it when the renderer has no view.
    Size frameSize;
    Rect viewport;
    Color4F clearColor;
    std::vector<DrawCommand> commands;
    std::vector<V2F_C4B_T2F> vertexPool;
    std::vector<uint16_t> indexPool;

    RecordedSpan<V2F_C4B_T2F> vertices(const DrawCommand& command) const {
        return {vertexPool.data() + command.firstVertex, command.vertexCount};
    }
    RecordedSpan<uint16_t> indices(const DrawCommand& command) const {
        return {indexPool.data() + command.firstIndex, command.indexCount};
    }
    std::size_t drawCount() const;
    std::size_t triangleCount() const;
    // Keeps the capacity of every pool.
    void clear();
};

// Keeps what each frame drew so tests and benchmarks can read it. After warm-up it records
// without touching the heap: the two frames swap and their pools keep their capacity.
class RecordingRenderer : public Renderer {
public:
    // Turns a recorded frame into pixels; installed by whoever can rasterise.
    using PixelReader = std::function<bool(const RecordedFrame& frame, std::vector<uint8_t>& rgba,
                                           int& width, int& height)>;

    RecordingRenderer();

    void beginFrame(const Size& designSize, const Color4F& clearColor) override;
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, std::size_t vertexCount,
                       const uint16_t* indices, std::size_t indexCount, BlendMode blend) override;
    void pushScissor(const Rect& rect) override;
    void popScissor() override;
    void endFrame() override;
    // Asks the pixel reader about the last finished frame; false when none is installed.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    void setPixelReader(PixelReader reader) { _pixelReader = std::move(reader); }
    // The view whose frame size each frame records. Not owned: whoever sets it keeps it alive,
    // or sets null first.
    void setView(const GLView* view) { _view = view; }

    // The last finished frame (empty before the first one ends).
    const RecordedFrame& lastFrame() const { return _last; }
    // The frame being recorded between beginFrame and endFrame.
    const RecordedFrame& currentFrame() const { return _current; }
    bool isInFrame() const { return _inFrame; }
    uint64_t getFrameCount() const { return _frameCount; }

private:
    RecordedFrame _current;
    RecordedFrame _last;
    std::vector<Rect> _clipStack;
    bool _inFrame = false;
    uint64_t _frameCount = 0;
    PixelReader _pixelReader;
    const GLView* _view = nullptr;
};

} // namespace stagekit
