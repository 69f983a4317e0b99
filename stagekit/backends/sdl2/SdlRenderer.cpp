#include "stagekit/backends/sdl2/SdlRenderer.h"

#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stagekit {

// What a Texture2D holds as its backend handle.
struct SdlRenderer::TextureHandle {
    SDL_Texture* texture = nullptr;
    std::shared_ptr<bool> rendererAlive; // SDL frees a renderer's textures with it
    bool antialias = true;
};

namespace {

SDL_BlendMode sdlBlend(BlendMode blend) {
    // Additive is "source alpha, one" on colour and keeps the destination's alpha.
    return blend == BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

Uint8 toByte(float v) {
    if (!(v > 0.0f))
        return 0;
    return v >= 1.0f ? 255 : static_cast<Uint8>(std::lround(v * 255.0f));
}

// Interpolates a vertex of the upright quad `q` (corners in any order, spanning x0..x1 and
// y0..y1) at the point (x, y) inside it: texture coordinates and colour bilinearly.
SDL_Vertex vertexAt(const SDL_Vertex* q, float x0, float y0, float x1, float y1, float x, float y) {
    const SDL_Vertex* corner[2][2] = {};
    for (int i = 0; i < 4; ++i)
        corner[q[i].position.y == y1][q[i].position.x == x1] = &q[i];
    const float s = (x - x0) / (x1 - x0), t = (y - y0) / (y1 - y0);
    auto mix = [&](float a, float b, float c, float d) {
        return (a * (1 - s) + b * s) * (1 - t) + (c * (1 - s) + d * s) * t;
    };
    auto channel = [&](Uint8 SDL_Color::*c) {
        return static_cast<Uint8>(std::lround(mix(corner[0][0]->color.*c, corner[0][1]->color.*c,
                                                  corner[1][0]->color.*c, corner[1][1]->color.*c)));
    };
    SDL_Vertex out;
    out.position = SDL_FPoint{x, y};
    out.tex_coord.x = mix(corner[0][0]->tex_coord.x, corner[0][1]->tex_coord.x,
                          corner[1][0]->tex_coord.x, corner[1][1]->tex_coord.x);
    out.tex_coord.y = mix(corner[0][0]->tex_coord.y, corner[0][1]->tex_coord.y,
                          corner[1][0]->tex_coord.y, corner[1][1]->tex_coord.y);
    out.color = SDL_Color{channel(&SDL_Color::r), channel(&SDL_Color::g), channel(&SDL_Color::b),
                          channel(&SDL_Color::a)};
    return out;
}

// Whether the four vertices are the corners of a rectangle with upright sides, and its span.
bool isUprightQuad(const SDL_Vertex* q, float& x0, float& y0, float& x1, float& y1) {
    x0 = x1 = q[0].position.x;
    y0 = y1 = q[0].position.y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, q[i].position.x), x1 = std::max(x1, q[i].position.x);
        y0 = std::min(y0, q[i].position.y), y1 = std::max(y1, q[i].position.y);
    }
    if (!(x0 < x1 && y0 < y1))
        return false;
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = q[i].position.x, y = q[i].position.y;
        if ((x != x0 && x != x1) || (y != y0 && y != y1))
            return false;
        seen |= 1 << ((y == y1) * 2 + (x == x1));
    }
    return seen == 0xF;
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::create(SdlView* view, const Options& options) {
    if (!view || !view->getWindow())
        return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = nullptr;
    if (!options.software)
        renderer = SDL_CreateRenderer(
            view->getWindow(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
    if (!renderer)
        renderer = SDL_CreateRenderer(view->getWindow(), -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!renderer) {
        SDL_Log("SdlRenderer: no renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(view, renderer, options.keepTexturePixels));
}

SdlRenderer::SdlRenderer(SdlView* view, SDL_Renderer* renderer, bool keepTexturePixels)
    : _view(view), _renderer(renderer), _keepTexturePixels(keepTexturePixels),
      _alive(std::make_shared<bool>(true)) {
    _view->retain();
    // Room for the largest draws (particle systems of a few hundred quads), so that the first
    // busy frames of a run do not grow these.
    _vertices.reserve(1024);
    _clipIndices.reserve(1536);
    SDL_RendererInfo info;
    _software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (_software) {
        // SDL keeps the commands it queued for reuse and makes more only when more are queued
        // than ever before. Made up front for more than are ever queued between two flushes
        // (the drawing flushes every kTrianglesAFlush triangles), no frame makes any: a
        // zero-area triangle is queued and then skipped.
        const SDL_Vertex point[3] = {};
        for (std::size_t i = 0; i < 3 * kTrianglesAFlush; ++i)
            SDL_RenderGeometry(renderer, nullptr, point, 3, nullptr, 0);
        SDL_RenderFlush(renderer);
    }
    // Holding the only copy, the renderer takes pixels as soon as they are made, so that a
    // picture not drawn yet does not keep a second copy in memory until it is.
    if (!_keepTexturePixels) {
        const SDL_threadID thread = SDL_ThreadID();
        Texture2D::setUploader([this, thread](Texture2D* texture) {
            // Only the drawing thread may use the renderer; elsewhere the first draw uploads.
            if (SDL_ThreadID() == thread)
                textureFor(texture);
        });
    }
}

SdlRenderer::~SdlRenderer() {
    if (!_keepTexturePixels)
        Texture2D::setUploader(nullptr);
    *_alive = false;
    for (Scratch& scratch : _scratch)
        if (scratch.texture)
            SDL_DestroyTexture(scratch.texture);
    if (_target)
        SDL_DestroyTexture(_target);
    SDL_DestroyRenderer(_renderer);
    _view->release();
}

std::string SdlRenderer::getDriverName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(_renderer, &info) == 0 && info.name ? info.name : "";
}

bool SdlRenderer::hasVsync() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(_renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void SdlRenderer::beginFrame(const Size& designSize, const Color4F& clearColor) {
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(_renderer, &outWidth, &outHeight);
    if (_targetSupported && (!_target || outWidth != _targetWidth || outHeight != _targetHeight)) {
        if (_target)
            SDL_DestroyTexture(_target);
        _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    std::max(outWidth, 1), std::max(outHeight, 1));
        if (_target) {
            SDL_SetTextureScaleMode(_target, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(_target, SDL_BLENDMODE_NONE);
        } else {
            SDL_Log("SdlRenderer: no target texture, drawing to the window: %s", SDL_GetError());
            _targetSupported = false;
        }
        _targetWidth = outWidth;
        _targetHeight = outHeight;
        _hasFrame = false;
        for (Scratch& scratch : _scratch) {
            if (scratch.texture)
                SDL_DestroyTexture(scratch.texture);
            scratch = Scratch();
        }
    }
    SDL_SetRenderTarget(_renderer, _target);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, toByte(clearColor.r), toByte(clearColor.g),
                           toByte(clearColor.b), toByte(clearColor.a));
    SDL_RenderClear(_renderer);

    // The view's viewport is in window points; high-DPI windows have more pixels than points.
    _frame.begin(designSize, _view->getFrameSize(), _view->getViewPortRect(), outWidth, outHeight);
}

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture) {
    auto* handle = static_cast<TextureHandle*>(texture->getBackendHandle());
    if (!handle || handle->rendererAlive != _alive) {
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        // Pixels already freed for another renderer cannot be uploaded again.
        if (w <= 0 || h <= 0 || texture->getPixels().empty())
            return nullptr;
        SDL_Texture* made =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!made) {
            SDL_Log("SdlRenderer: cannot make a %dx%d texture: %s", w, h, SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(made, nullptr, texture->getData(), w * 4);
        SDL_SetTextureScaleMode(made, texture->isAntialias() ? SDL_ScaleModeLinear
                                                             : SDL_ScaleModeNearest);
        handle = new TextureHandle{made, _alive, texture->isAntialias()};
        texture->setBackendHandle(handle, [](void* p) {
            auto* h = static_cast<TextureHandle*>(p);
            if (*h->rendererAlive)
                SDL_DestroyTexture(h->texture);
            delete h;
        });
        if (!_keepTexturePixels)
            texture->releasePixels();
    }
    if (handle->antialias != texture->isAntialias()) {
        handle->antialias = texture->isAntialias();
        SDL_SetTextureScaleMode(handle->texture,
                                handle->antialias ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return handle->texture;
}

bool SdlRenderer::clipQuadsToTarget(const uint16_t* indices, std::size_t indexCount) {
    const std::size_t quads = _vertices.size() / 4;
    if (!indices || _vertices.size() % 4 != 0 || indexCount != quads * 6)
        return false;
    const float w = static_cast<float>(_targetWidth), h = static_cast<float>(_targetHeight);
    _clipIndices.clear();
    for (std::size_t q = 0; q < quads; ++q) {
        const uint16_t* tri = indices + q * 6;
        for (int i = 0; i < 6; ++i)
            if (tri[i] < q * 4 || tri[i] >= q * 4 + 4)
                return false; // not one quad per four vertices: drawn as it is
        SDL_Vertex* v = &_vertices[q * 4];
        float x0, y0, x1, y1;
        if (isUprightQuad(v, x0, y0, x1, y1) && (x0 < 0 || y0 < 0 || x1 > w || y1 > h)) {
            const float cx0 = std::max(x0, 0.0f), cy0 = std::max(y0, 0.0f);
            const float cx1 = std::min(x1, w), cy1 = std::min(y1, h);
            if (cx0 >= cx1 || cy0 >= cy1)
                continue; // wholly outside
            const SDL_Vertex original[4] = {v[0], v[1], v[2], v[3]};
            for (int i = 0; i < 4; ++i)
                v[i] = vertexAt(original, x0, y0, x1, y1, original[i].position.x == x0 ? cx0 : cx1,
                                original[i].position.y == y0 ? cy0 : cy1);
        }
        _clipIndices.insert(_clipIndices.end(), tri, tri + 6);
    }
    return true;
}

// SDL 2.26's software renderer draws a quad that is an upright rectangle of one colour as a
// copy. Scaled linearly with blending or a colour, it scales into a new surface and blends that
// one in: four heap allocations a copy, tens a frame. Here the same two steps go through a
// scratch texture kept for the purpose: the picture is scaled into it unblended (SDL's fast
// path, no allocation), then copied at its size, blended and coloured, to the target. The
// pixels are SDL's own. One scratch for each combination of colour and alpha modulation,
// because SDL remaps a surface (one allocation) whenever either is turned on or off.
SdlRenderer::Copy SdlRenderer::copyOf(SDL_Texture* texture, const SDL_Vertex* q, SDL_Rect& src,
                                      SDL_Rect& dst) const {
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &scaleMode);
    float x0, y0, x1, y1;
    if (scaleMode == SDL_ScaleModeNearest || !isUprightQuad(q, x0, y0, x1, y1))
        return Copy::NONE;
    const SDL_Color c = q[0].color;
    const SDL_Vertex *topLeft = nullptr, *bottomRight = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (std::memcmp(&q[i].color, &c, sizeof c) != 0)
            return Copy::NONE;
        if (q[i].position.x == x0 && q[i].position.y == y0)
            topLeft = &q[i];
        if (q[i].position.x == x1 && q[i].position.y == y1)
            bottomRight = &q[i];
    }
    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    // The source and destination rectangles as SDL makes them of the quad.
    src.x = static_cast<int>(topLeft->tex_coord.x * texW);
    src.y = static_cast<int>(topLeft->tex_coord.y * texH);
    src.w = static_cast<int>(bottomRight->tex_coord.x * texW - src.x);
    src.h = static_cast<int>(bottomRight->tex_coord.y * texH - src.y);
    dst = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                   static_cast<int>(y1 - y0)};
    // Mirrored and empty copies take other paths in SDL.
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || dst.x < 0 || dst.y < 0 ||
        dst.x + dst.w > _targetWidth || dst.y + dst.h > _targetHeight)
        return Copy::NONE;
    return src.w == dst.w && src.h == dst.h ? Copy::UNSCALED : Copy::SCALED;
}

bool SdlRenderer::drawScaledCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                                 SDL_Color c) {
    const bool colorMod = (c.r & c.g & c.b) != 0xFF, alphaMod = c.a != 0xFF;
    Scratch& scratch = _scratch[(colorMod ? 1 : 0) | (alphaMod ? 2 : 0)];
    if (dst.w > scratch.width || dst.h > scratch.height) {
        // Grown in steps to the largest copy yet (full-screen pictures only need it whole).
        auto grown = [](int have, int need, int most) {
            return std::min(std::max(have, (need + 63) / 64 * 64), most);
        };
        const int w = grown(scratch.width, dst.w, _targetWidth);
        const int h = grown(scratch.height, dst.h, _targetHeight);
        // The pictures' format (textureFor), so that scaling into it takes SDL's fast path.
        SDL_Texture* made =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!made)
            return false;
        if (scratch.texture)
            SDL_DestroyTexture(scratch.texture);
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        scratch = Scratch{made, w, h};
    }
    const SDL_Rect inside{0, 0, dst.w, dst.h};
    SDL_SetTextureUserData(texture, this); // drawn scaled
    SDL_SetRenderTarget(_renderer, scratch.texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopy(_renderer, texture, &src, &inside);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(_renderer, _target);
    applyClip(); // a texture target starts without one
    SDL_SetTextureColorMod(scratch.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(scratch.texture, c.a);
    SDL_RenderCopy(_renderer, scratch.texture, &inside, &dst);
    _queuedTriangles += 2;
    return true;
}

void SdlRenderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices,
                                std::size_t vertexCount, const uint16_t* indices,
                                std::size_t indexCount, BlendMode blend) {
    if (!_frame.canDraw(vertices, vertexCount, indices, indexCount))
        return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = textureFor(texture);
        if (!sdlTexture)
            return;
        SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, sdlBlend(blend));
    }
    _vertices.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        SDL_Vertex& out = _vertices[i];
        out.position.x = _frame.toPixelX(v.position.x);
        out.position.y = _frame.toPixelY(v.position.y);
        if (_software) {
            // SDL's software renderer draws a quad that is an upright rectangle as a copy to a
            // whole-pixel rectangle, truncating its position and size separately, so two
            // quads sharing a fractional edge can leave a row of pixels between them. On whole
            // pixels, shared edges stay shared.
            out.position.x = std::round(out.position.x);
            out.position.y = std::round(out.position.y);
        }
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord.x = v.texCoord.x;
        out.tex_coord.y = v.texCoord.y;
    }
    const uint16_t* drawIndices = indices;
    std::size_t drawCount = indexCount;
    if (_software && clipQuadsToTarget(indices, indexCount)) {
        drawIndices = _clipIndices.data();
        drawCount = _clipIndices.size();
    }
    const int stride = static_cast<int>(sizeof(SDL_Vertex));
    auto geometry = [&](const uint16_t* first, std::size_t count) {
        SDL_RenderGeometryRaw(_renderer, sdlTexture, &_vertices[0].position.x, stride,
                              &_vertices[0].color, stride, &_vertices[0].tex_coord.x, stride,
                              static_cast<int>(vertexCount), first, static_cast<int>(count), 2);
    };
    // SDL's software renderer queues a command for each rectangle and triangle, and reuses
    // them; flushed this often, they never outnumber those the constructor had it make.
    auto draw = [&](const uint16_t* first, std::size_t count) {
        if (!_software)
            return geometry(first, count);
        for (std::size_t done = 0; done < count; done += kTrianglesAFlush * 3) {
            const std::size_t part = std::min(count - done, kTrianglesAFlush * 3);
            geometry(first + done, part);
            _queuedTriangles += part / 3;
            if (_queuedTriangles >= kTrianglesAFlush) {
                SDL_RenderFlush(_renderer);
                _queuedTriangles = 0;
            }
        }
    };
    if (!drawIndices) {
        _indices.resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i)
            _indices[i] = static_cast<uint16_t>(i);
        drawIndices = _indices.data();
        drawCount = vertexCount;
    }
    if (drawCount == 0) {
        // every quad lay outside the target
    } else if (_software && sdlTexture && blend == BlendMode::NORMAL &&
               drawIndices == _clipIndices.data()) {
        // Runs of quads that are not scaled copies are drawn together, in their order.
        std::size_t run = 0;
        for (std::size_t i = 0; i < drawCount; i += 6) {
            const SDL_Vertex* q = &_vertices[drawIndices[i] / 4 * 4];
            SDL_Rect src, dst;
            const Copy copy = copyOf(sdlTexture, q, src, dst);
            // A picture drawn scaled is drawn at its own size as two triangles: SDL remaps a
            // picture's blits, allocating, each time it turns from scaled to unscaled ones.
            if (copy == Copy::NONE ||
                (copy == Copy::UNSCALED && !SDL_GetTextureUserData(sdlTexture)))
                continue;
            if (i > run)
                draw(drawIndices + run, i - run);
            if (copy == Copy::UNSCALED) {
                draw(drawIndices + i, 3);
                draw(drawIndices + i + 3, 3);
            } else if (!drawScaledCopy(sdlTexture, src, dst, q[0].color)) {
                draw(drawIndices + i, 6); // SDL's own way
            }
            run = i + 6;
        }
        if (drawCount > run)
            draw(drawIndices + run, drawCount - run);
    } else if (_software && blend == BlendMode::ADDITIVE) {
        // SDL 2.26's software renderer turns two triangles that make a rectangle into a
        // rectangle fill that loses additive blending; one triangle at a time it keeps it.
        for (std::size_t i = 0; i + 3 <= drawCount; i += 3)
            draw(drawIndices + i, 3);
    } else {
        draw(drawIndices, drawCount);
    }
    _frame.countDraw(vertexCount, indices, indexCount);
}

void SdlRenderer::applyClip() {
    const PixelRect* clip = _frame.getClip();
    if (!clip || clip->isEmpty()) {
        SDL_RenderSetClipRect(_renderer, nullptr); // nothing draws while the clip is empty
        return;
    }
    const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(_renderer, &rect);
}

void SdlRenderer::pushScissor(const Rect& rect) {
    _frame.pushClip(rect);
    applyClip();
}

void SdlRenderer::popScissor() {
    _frame.popClip();
    applyClip();
}

void SdlRenderer::endFrame() {
    _frame.end();
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_target) {
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderCopy(_renderer, _target, nullptr, nullptr);
    }
    SDL_RenderPresent(_renderer);
    _hasFrame = _target != nullptr;
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    // Without a target texture the window's buffer is gone after it is shown.
    if (!_hasFrame || !_target)
        return false;
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, _target);
    rgba.resize(static_cast<std::size_t>(_targetWidth) * _targetHeight * 4);
    const bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                         _targetWidth * 4) == 0;
    SDL_SetRenderTarget(_renderer, previous);
    if (!ok)
        return false;
    width = _targetWidth;
    height = _targetHeight;
    return true;
}

} // namespace stagekit
