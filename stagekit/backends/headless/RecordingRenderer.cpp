/*
 * Copies what a scene draws into plain vectors that tests and a pixel reader can examine. Calls
 * between beginFrame and endFrame fill the current frame; endFrame swaps it with the last one,
 * which is what readPixels hands out. A stack of clip rectangles runs alongside, so that each draw
 * carries the clip in force and can be replayed without following the scissor commands.
 */
#include "stagekit/backends/headless/RecordingRenderer.h"

#include "stagekit/director/GLView.h"

namespace stagekit {

std::size_t RecordedFrame::drawCount() const {
    std::size_t count = 0;
    for (const DrawCommand& command : commands)
        if (command.type == DrawCommand::Type::TRIANGLES)
            ++count;
    return count;
}

std::size_t RecordedFrame::triangleCount() const {
    std::size_t count = 0;
    for (const DrawCommand& command : commands)
        if (command.type == DrawCommand::Type::TRIANGLES)
            count += command.indexCount / 3;
    return count;
}

void RecordedFrame::clear() {
    designSize = Size::kZero;
    frameSize = Size::kZero;
    viewport = Rect::kZero;
    clearColor = Color4F();
    commands.clear();
    vertexPool.clear();
    indexPool.clear();
}

RecordingRenderer::RecordingRenderer() {
    // Both frames get the room, as they trade buffers at the end of each frame.
    for (RecordedFrame* frame : {&_current, &_last}) {
        frame->commands.reserve(1024);
        frame->vertexPool.reserve(4096);
        frame->indexPool.reserve(6144);
    }
    _clipStack.reserve(16);
}

void RecordingRenderer::beginFrame(const Size& designSize, const Color4F& clearColor) {
    _current.clear();
    _current.designSize = designSize;
    if (_view) {
        _current.frameSize = _view->getFrameSize();
        _current.viewport = _view->getViewPortRect();
    } else {
        _current.frameSize = designSize;
        _current.viewport = Rect(Vec2::kZero, designSize);
    }
    _current.clearColor = clearColor;
    _clipStack.clear();
    _inFrame = true;
}

void RecordingRenderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices,
                                      std::size_t vertexCount, const uint16_t* indices,
                                      std::size_t indexCount, BlendMode blend) {
    // Empty draws leave no command, so drawCount() does not include them.
    if (!vertices || vertexCount == 0 || !indices || indexCount == 0)
        return;
    DrawCommand command;
    command.type = DrawCommand::Type::TRIANGLES;
    command.texture = texture;
    command.blend = blend;
    // Taken before the copy below, so it is where this draw's vertices begin. The indices are
    // copied as given and count from that vertex, not from the start of the pool: a quad recorded
    // after another has firstVertex 4 and still indices 0 to 3, so 16 bits suffice however large
    // the pool grows.
    command.firstVertex = _current.vertexPool.size();
    command.vertexCount = vertexCount;
    command.firstIndex = _current.indexPool.size();
    command.indexCount = indexCount;
    command.clipped = !_clipStack.empty();
    if (command.clipped)
        command.clip = _clipStack.back();
    _current.vertexPool.insert(_current.vertexPool.end(), vertices, vertices + vertexCount);
    _current.indexPool.insert(_current.indexPool.end(), indices, indices + indexCount);
    _current.commands.push_back(command);
}

void RecordingRenderer::pushScissor(const Rect& rect) {
    DrawCommand command;
    command.type = DrawCommand::Type::PUSH_SCISSOR;
    command.clip = rect;
    _current.commands.push_back(command);
    // Each entry is already cut by those below it, so the top one alone is the clip in effect: x
    // from 50 to 150 pushed inside 0 to 100 leaves 50 to 100.
    _clipStack.push_back(_clipStack.empty() ? rect : _clipStack.back().intersection(rect));
}

void RecordingRenderer::popScissor() {
    DrawCommand command;
    command.type = DrawCommand::Type::POP_SCISSOR;
    _current.commands.push_back(command);
    // A pop with nothing pushed is recorded but changes no clip.
    if (!_clipStack.empty())
        _clipStack.pop_back();
}

void RecordingRenderer::endFrame() {
    // Swapping keeps both frames' buffers: the next beginFrame clears without freeing.
    _last.commands.swap(_current.commands);
    _last.vertexPool.swap(_current.vertexPool);
    _last.indexPool.swap(_current.indexPool);
    _last.designSize = _current.designSize;
    _last.frameSize = _current.frameSize;
    _last.viewport = _current.viewport;
    _last.clearColor = _current.clearColor;
    // After the swap this holds the older frame, whose contents must not mix with the next one.
    _current.clear();
    _clipStack.clear();
    _inFrame = false;
    ++_frameCount;
}

bool RecordingRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!_pixelReader || _frameCount == 0)
        return false;
    return _pixelReader(_last, rgba, width, height);
}

} // namespace stagekit
