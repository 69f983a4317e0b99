#pragma once

#include "stagekit/render/PixelFrame.h"
#include "stagekit/render/Renderer.h"

#include <SDL_pixels.h>
#include <SDL_render.h>

#include <memory>
#include <string>
#include <vector>

namespace stagekit {

class SdlView;

// Draws the engine's commands with SDL2's renderer into the view's window: textured triangles
// with vertex colours (SDL_RenderGeometry), normal and additive blending, nested clip
// rectangles. The design area (y up) maps onto the view's viewport (show-all bars around it).
// A frame is drawn into a target texture the size of the window's pixels and then copied to
// the window, so the last frame can be read back at any time for screen captures.
// Textures are uploaded from Texture2D's pixels when first drawn and kept on the texture
// through its backend handle; when the renderer keeps the only copy, as soon as they are made.
class SdlRenderer : public Renderer {
public:
    struct Options {
        bool vsync = true;
        // Skips the accelerated drivers (the software one is always the fallback).
        bool software = false;
        // Off, a texture's pixels are freed once uploaded: the renderer keeps the only copy, and
        // uploads every texture as soon as it has pixels, drawn or not.
        bool keepTexturePixels = true;
    };

    // Null when SDL can make no renderer for the view's window.
    static std::unique_ptr<SdlRenderer> create(SdlView* view, const Options& options);
    static std::unique_ptr<SdlRenderer> create(SdlView* view) { return create(view, Options()); }
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const Size& designSize, const Color4F& clearColor) override;
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, std::size_t vertexCount,
                       const uint16_t* indices, std::size_t indexCount, BlendMode blend) override;
    void pushScissor(const Rect& rect) override;
    void popScissor() override;
    // Shows the frame (waiting for the display's refresh when vsync is on).
    void endFrame() override;
    // The last frame at the window's pixel size, rows top first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    SDL_Renderer* getSdlRenderer() const { return _renderer; }
    // The SDL driver in use ("opengl", "software", ...).
    std::string getDriverName() const;
    bool hasVsync() const;
    // Draw calls and triangles of the last frame.
    std::size_t getDrawCount() const { return _frame.getDrawCount(); }
    std::size_t getTriangleCount() const { return _frame.getTriangleCount(); }

private:
    struct TextureHandle;
    enum class Copy { NONE, UNSCALED, SCALED };

    SdlRenderer(SdlView* view, SDL_Renderer* renderer, bool keepTexturePixels);
    SDL_Texture* textureFor(Texture2D* texture);
    void applyClip();
    // Clips the upright quads of a draw to the target (see the .cpp); false when the draw is
    // not one quad per four vertices.
    bool clipQuadsToTarget(const uint16_t* indices, std::size_t indexCount);
    // Whether SDL's software renderer draws the quad q (four vertices) as a copy from src to
    // dst of a linearly scaled picture, and whether at its size (see the .cpp).
    Copy copyOf(SDL_Texture* texture, const SDL_Vertex* q, SDL_Rect& src, SDL_Rect& dst) const;
    // Draws that copy through a scratch texture; false, drawing nothing, without one.
    bool drawScaledCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                        SDL_Color color);

    SdlView* _view; // retained
    SDL_Renderer* _renderer;
    SDL_Texture* _target = nullptr;
    int _targetWidth = 0;
    int _targetHeight = 0;
    bool _targetSupported = true;
    bool _software = false;
    bool _keepTexturePixels = true;
    bool _hasFrame = false;
    // Textures this renderer made check it is still alive before they destroy themselves.
    std::shared_ptr<bool> _alive;

    // Design units to target pixels, the clips, the counts.
    PixelFrame _frame;
    std::vector<SDL_Vertex> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<uint16_t> _clipIndices; // the quads a draw keeps once clipped to the target
    // Scaled copies on the software renderer: by colour modulation (1) and alpha modulation (2).
    struct Scratch {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    Scratch _scratch[4];
    static constexpr std::size_t kTrianglesAFlush = 64;
    std::size_t _queuedTriangles = 0;
};

} // namespace stagekit
