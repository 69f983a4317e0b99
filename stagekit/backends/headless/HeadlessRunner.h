#pragma once

#include "stagekit/backends/headless/HeadlessTextBackend.h"
#include "stagekit/backends/headless/HeadlessView.h"
#include "stagekit/backends/headless/RecordingAudioBackend.h"
#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/director/Runner.h"

#include <cstdint>

namespace stagekit {

// Drives the director with no window: installs a headless view, a recording renderer, the
// recording audio backend and the headless text backend, and steps frames with a fixed delta
// time. No input of its own: tests and tools put touches and keys in through the view. Always
// ready.
class HeadlessRunner : public Runner {
public:
    explicit HeadlessRunner(const Size& frameSize = Size(720.0f, 1280.0f), float dt = 1.0f / 60.0f);
    // Takes the renderer and the backends back from wherever they are still installed.
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    bool isReady() const override { return true; }
    HeadlessView* view() const override { return _view; }
    // One frame step of the runner's dt.
    void step() { step(_dt); }
    void step(float dt) override;
    // Steps of the runner's dt.
    uint64_t run(uint64_t frames = 0) override;
    void stop() override { _stopRequested = true; }

    RecordingRenderer& renderer() { return _renderer; }
    // Every call the audio engine passed on while this runner's backend was installed.
    RecordingAudioBackend& audio() { return _audio; }
    HeadlessTextBackend& text() { return _text; }
    float dt() const { return _dt; }

private:
    HeadlessView* _view = nullptr; // retained
    RecordingRenderer _renderer;
    RecordingAudioBackend _audio;
    HeadlessTextBackend _text;
    float _dt;
    bool _stopRequested = false;
};

} // namespace stagekit
