/*
 * Draws textured triangles on a canvas through WebGL 1. Between beginFrame and endFrame,
 * drawTriangles turns design coordinates into clip space with the mapping held in _frame, and
 * textureFor uploads each texture when it is first drawn. makeObjects sets up the program, buffers
 * and vertex layout once per context, and later draws count on them staying bound. When the
 * browser drops the context, _contextLost holds back GL work; on its return a new _generation
 * marks the old texture handles as stale.
 */
#include "stagekit/backends/web/WebRenderer.h"

#include "stagekit/backends/web/WebView.h"
#include "stagekit/render/Texture2D.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace stagekit {

// What a Texture2D holds as its backend handle.
struct WebRenderer::TextureHandle {
    // This name means something only in the context it was made in, so it is used or deleted only
    // after checking the generation.
    GLuint texture = 0;
    // The context generation it was made in; a texture of an earlier one is gone with it.
    std::weak_ptr<bool> generation;
    // The filter last set on the texture; textureFor compares it with the texture's current
    // setting.
    bool antialias = true;
};

namespace {

const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec4 aColor;
attribute vec2 aTexCoord;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    vColor = aColor;
    vTexCoord = aTexCoord;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// The texel is multiplied by the vertex colour, so a white texel gives the vertex colour
// unchanged.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoord) * vColor;
}
)";

// Returns 0 after printing the log when the source does not compile, which makeObjects takes as
// failure.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {0};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        std::fprintf(stderr, "WebRenderer: shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// With source alpha 0.5, a red of 0.8 drawn over 0.4 gives 0.8 * 0.5 + 0.4 = 0.8 when additive,
// and 0.8 * 0.5 + 0.4 * 0.5 = 0.6 otherwise. Colours must arrive without alpha multiplied in,
// since it is applied here.
void applyBlend(BlendMode blend) {
    if (blend == BlendMode::ADDITIVE)
        // Source alpha, one on colour; the destination keeps its alpha.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

std::unique_ptr<WebRenderer> WebRenderer::create(WebView* view) {
    if (!view)
        return nullptr;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas keeps the page behind it from showing through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // Screen captures read the last frame after it was shown.
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(view->getCanvasSelector().c_str(), &attributes);
    // Emscripten reports failure as zero or a negative code.
    if (context <= 0) {
        std::fprintf(stderr, "WebRenderer: no WebGL context on %s\n",
                     view->getCanvasSelector().c_str());
        return nullptr;
    }
    std::unique_ptr<WebRenderer> renderer(new WebRenderer(view, static_cast<int>(context)));
    // Dropping the renderer here runs its destructor, which removes the callbacks and destroys the
    // context.
    if (!renderer->makeObjects())
        return nullptr;
    return renderer;
}

WebRenderer::WebRenderer(WebView* view, int context)
    : _view(view), _context(context), _generation(std::make_shared<bool>(true)) {
    // Keeps the view alive as long as the renderer, which reads its canvas selector and viewport
    // up to the destructor.
    _view->retain();
    emscripten_webgl_make_context_current(_context);
    const char* canvas = _view->getCanvasSelector().c_str();
    // The browser keeps the bare `this` pointer, so the destructor has to take both callbacks off
    // again.
    emscripten_set_webglcontextlost_callback(
        canvas, this, EM_TRUE, [](int type, const void* event, void* self) {
            return static_cast<EM_BOOL>(onContextLost(type, event, self));
        });
    emscripten_set_webglcontextrestored_callback(
        canvas, this, EM_TRUE, [](int type, const void* event, void* self) {
            return static_cast<EM_BOOL>(onContextRestored(type, event, self));
        });
}

WebRenderer::~WebRenderer() {
    const char* canvas = _view->getCanvasSelector().c_str();
    // The callbacks go first, so that nothing about the dying context reaches a renderer being
    // taken apart.
    emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_TRUE, nullptr);
    _generation.reset(); // the textures' GPU copies go with the context
    // The generation is gone by now, so texture handles that outlive the renderer no longer call
    // GL when they are deleted.
    emscripten_webgl_destroy_context(_context);
    _view->release();
}

int WebRenderer::onContextLost(int, const void*, void* self) {
    auto* renderer = static_cast<WebRenderer*>(self);
    renderer->_contextLost = true;
    // readPixels fails from here until a whole frame has been drawn in the restored context.
    renderer->_hasFrame = false;
    // Handled: the browser may restore the context later.
    return EM_TRUE;
}

int WebRenderer::onContextRestored(int, const void*, void* self) {
    auto* renderer = static_cast<WebRenderer*>(self);
    // Every texture made in the lost context is uploaded again when next drawn.
    renderer->_generation = std::make_shared<bool>(true);
    emscripten_webgl_make_context_current(renderer->_context);
    // If the objects cannot be built again the context still counts as lost, and drawing stays
    // off.
    renderer->_contextLost = !renderer->makeObjects();
    return EM_TRUE;
}

// Runs for the first context and for every restored one. The names from a lost context are simply
// overwritten, as their objects went with it.
bool WebRenderer::makeObjects() {
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment)
        return false;
    _program = glCreateProgram();
    glAttachShader(_program, vertex);
    glAttachShader(_program, fragment);
    // Attribute locations take effect at linking, so they are set before it. 0, 1 and 2 are the
    // numbers used for the pointers below.
    glBindAttribLocation(_program, 0, "aPosition");
    glBindAttribLocation(_program, 1, "aColor");
    glBindAttribLocation(_program, 2, "aTexCoord");
    glLinkProgram(_program);
    // The program keeps attached shaders alive, so these calls only give up our own hold on them.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "WebRenderer: the shaders do not link\n");
        return false;
    }
    glUseProgram(_program);
    // Sampler 0 means texture unit 0, the GL_TEXTURE0 that drawTriangles makes active.
    glUniform1i(glGetUniformLocation(_program, "uTexture"), 0);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // A pointer remembers the array buffer bound at this moment, so _vertexBuffer must be bound
    // first. Draws refill that same buffer, which keeps the pointers valid.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, x)));
    // Normalised bytes: 255 reaches the shader as 1.0 and 51 as 0.2.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, u)));
    // Solid colours sample one white texel.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _white);
    // The default minifying filter needs mipmaps; without them the texel would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

void WebRenderer::beginFrame(const Size& designSize, const Color4F& clearColor) {
    // Decided once per frame: a frame begun with a lost context draws nothing, even if the context
    // returns before endFrame.
    _inFrame = !_contextLost;
    if (_inFrame) {
        emscripten_webgl_make_context_current(_context);
        // Asked again every frame, so a resized canvas is picked up. With a lost context the last
        // size stays.
        emscripten_webgl_get_drawing_buffer_size(_context, &_width, &_height);
    }
    // The view's viewport is in CSS points; the drawing buffer has pixel-ratio times more.
    _frame.begin(designSize, _view->getFrameSize(), _view->getViewPortRect(), _width, _height);
    if (!_inFrame)
        return;
    glViewport(0, 0, _width, _height);
    // A scissor limits glClear too, so it must be off for the whole canvas to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Leaves the texture bound on the active unit, uploading it if needed, and returns its name, or 0
// when it has no size.
GLuint WebRenderer::textureFor(Texture2D* texture) {
    auto* handle = static_cast<TextureHandle*>(texture->getBackendHandle());
    // A handle is stale when its generation has expired or is not the current one. An expired one
    // locks to null, which never equals the live _generation.
    if (!handle || handle->generation.lock() != _generation) {
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        if (w <= 0 || h <= 0)
            return 0;
        GLuint made = 0;
        glGenTextures(1, &made);
        glBindTexture(GL_TEXTURE_2D, made);
        // WebGL 1 samples textures of any size only without repetition and mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->getData());
        // The filter is set below, as for a texture whose setting changed.
        handle = new TextureHandle{made, _generation, !texture->isAntialias()};
        // The handle was made with the opposite of the wanted setting, so the comparison below is
        // sure to differ and set both filters. Otherwise the default filter, which needs mipmaps,
        // would remain.
        texture->setBackendHandle(handle, [](void* p) {
            auto* h = static_cast<TextureHandle*>(p);
            // Once the context is gone its names are void, and the same number may belong to
            // another texture in the restored one, so only the handle is freed.
            if (h->generation.lock())
                glDeleteTextures(1, &h->texture);
            delete h;
        });
    } else {
        glBindTexture(GL_TEXTURE_2D, handle->texture);
    }
    // Acts on the bound texture, which both branches above have made the current one.
    if (handle->antialias != texture->isAntialias()) {
        handle->antialias = texture->isAntialias();
        const GLint filter = handle->antialias ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    return handle->texture;
}

void WebRenderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices,
                                std::size_t vertexCount, const uint16_t* indices,
                                std::size_t indexCount, BlendMode blend) {
    if (!_inFrame || _contextLost || !_frame.canDraw(vertices, vertexCount, indices, indexCount))
        return;
    glActiveTexture(GL_TEXTURE0);
    if (texture) {
        if (!textureFor(texture))
            return;
    } else {
        glBindTexture(GL_TEXTURE_2D, _white);
    }
    applyBlend(blend);
    // Design units to clip space, through the canvas's pixels.
    const float toClipX = _width > 0 ? 2.0f / _width : 0.0f;
    const float toClipY = _height > 0 ? 2.0f / _height : 0.0f;
    // Scratch storage kept between draws, so a batch no larger than an earlier one needs no new
    // allocation.
    _vertices.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        GpuVertex& out = _vertices[i];
        // Pixels 0 to _width become -1 to 1: in a canvas 800 wide, pixel 600 gives 600 * 2 / 800 -
        // 1 = 0.5.
        out.x = _frame.toPixelX(v.position.x) * toClipX - 1.0f;
        // Pixel rows count downwards and clip space upwards, hence the flip: with a height of 600,
        // row 150 gives 1 - 150 * 2 / 600 = 0.5.
        out.y = 1.0f - _frame.toPixelY(v.position.y) * toClipY;
        out.r = v.color.r;
        out.g = v.color.g;
        out.b = v.color.b;
        out.a = v.color.a;
        out.u = v.texCoord.x;
        out.v = v.texCoord.y;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(GpuVertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    if (indices) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)), indices,
                     GL_STREAM_DRAW);
        // With an index buffer bound, the null pointer is an offset: start at its first index.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    } else {
        // Without indices every three vertices form a triangle and leftovers are dropped: 8
        // vertices draw 6.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount - vertexCount % 3));
    }
    _frame.countDraw(vertexCount, indices, indexCount);
}

void WebRenderer::applyScissor() {
    if (!_inFrame || _contextLost)
        return;
    const PixelRect* clip = _frame.getClip();
    // No clip means the whole canvas may be drawn on.
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // In a canvas 600 high, a clip at y 50 with height 100 starts at GL row 600 - 50 - 100 = 450.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(clip->x, _height - clip->y - clip->h, clip->w, clip->h);
}

// The clip is recorded even when nothing can be drawn, so pushes and pops stay paired through a
// lost context.
void WebRenderer::pushScissor(const Rect& rect) {
    _frame.pushClip(rect);
    applyScissor();
}

void WebRenderer::popScissor() {
    _frame.popClip();
    applyScissor();
}

void WebRenderer::endFrame() {
    _frame.end();
    if (_inFrame && !_contextLost) {
        glDisable(GL_SCISSOR_TEST);
        // Set only when the frame could be drawn to its end, which is what lets readPixels answer.
        _hasFrame = true;
    }
    _inFrame = false;
}

// Gives the last finished frame as RGBA rows from the top. On failure width and height stay
// untouched, though rgba may already have been resized.
bool WebRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!_hasFrame || _contextLost || _width <= 0 || _height <= 0)
        return false;
    emscripten_webgl_make_context_current(_context);
    // Widened before multiplying, so the byte count is not worked out in int.
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    rgba.resize(row * _height);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    // GL's rows start at the bottom.
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 change places, then 1 and
    // 3, and row 2 stays.
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* a = rgba.data() + row * y;
        uint8_t* b = rgba.data() + row * (_height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    width = _width;
    height = _height;
    return true;
}

} // namespace stagekit
