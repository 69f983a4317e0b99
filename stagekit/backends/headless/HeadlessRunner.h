#pragma once

#include "stagekit/backends/headless/HeadlessView.h"
#include "stagekit/render/RecordingRenderer.h"

#include <cstdint>

namespace stagekit {

// Drives the director with no window: installs a headless view and a recording renderer
// and steps frames with a fixed delta time.
class HeadlessRunner {
public:
    explicit HeadlessRunner(const Size& frameSize = Size(720.0f, 1280.0f), float dt = 1.0f / 60.0f);
    // Takes the renderer back from the director when it is still installed.
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    void step();
    // Steps `frames` frames, stopping early when the director ends or the view closes.
    void run(uint64_t frames);

    HeadlessView* view() const { return _view; }
    RecordingRenderer& renderer() { return _renderer; }
    float dt() const { return _dt; }

private:
    HeadlessView* _view = nullptr; // retained
    RecordingRenderer _renderer;
    float _dt;
};

} // namespace stagekit
