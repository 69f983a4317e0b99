#pragma once

#include "stagekit/render/PixelFrame.h"
#include "stagekit/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace stagekit {

class WebView;

// Draws the engine's commands with WebGL into the view's canvas: textured triangles with
// vertex colours (a white texture for solid colour), normal and additive blending, nested
// scissor rectangles. The design area (y up) maps onto the view's viewport in the canvas's
// pixels, which are its CSS size times the device pixel ratio. The drawing buffer is kept
// after each frame so the last frame can be read back at any time for screen captures.
// Textures are uploaded from Texture2D's pixels when first drawn; after a lost context is
// restored, the shaders are made again and every texture is uploaded again when next drawn.
class WebRenderer : public Renderer {
public:
    // Null when the canvas gives no WebGL context.
    static std::unique_ptr<WebRenderer> create(WebView* view);
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    void beginFrame(const Size& designSize, const Color4F& clearColor) override;
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, std::size_t vertexCount,
                       const uint16_t* indices, std::size_t indexCount, BlendMode blend) override;
    void pushScissor(const Rect& rect) override;
    void popScissor() override;
    void endFrame() override;
    // The last frame at the canvas's pixel size, rows top first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    // Whether the context is lost (nothing draws until the browser restores it).
    bool isContextLost() const { return _contextLost; }
    // Draw calls and triangles of the last frame.
    std::size_t getDrawCount() const { return _frame.getDrawCount(); }
    std::size_t getTriangleCount() const { return _frame.getTriangleCount(); }

private:
    struct TextureHandle;
    struct GpuVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };

    WebRenderer(WebView* view, int context);
    bool makeObjects();
    unsigned textureFor(Texture2D* texture);
    void applyScissor();
    static int onContextLost(int type, const void* event, void* self);
    static int onContextRestored(int type, const void* event, void* self);

    WebView* _view; // retained
    int _context;
    bool _contextLost = false;
    // Textures check it before they free their GPU copy: a new one after every restore.
    std::shared_ptr<bool> _generation;
    unsigned _program = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    unsigned _white = 0;
    int _width = 0; // drawing buffer in pixels
    int _height = 0;
    bool _hasFrame = false;
    bool _inFrame = false;

    // Design units to the drawing buffer's pixels, the clips, the counts.
    PixelFrame _frame;
    std::vector<GpuVertex> _vertices;
};

} // namespace stagekit
