#pragma once

#include "stagekit/base/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace stagekit {

class SdlAudioBackend;
class SdlRenderer;
class SdlTextBackend;
class SdlView;

// Drives the director in a desktop window: opens the view and its renderer and installs them,
// with the SDL text backend and, when asked, the SDL audio backend. `run` is the real frame
// loop (vsync, measured dt); `runFrames` steps a fixed dt for tests and screenshots.
class SdlRunner {
public:
    struct Options {
        std::string title = "MelodyBloom";
        Size frameSize{360.0f, 640.0f};
        bool resizable = true;
        bool vsync = true;
        bool softwareRenderer = false;
        // Opens the audio device and installs the SDL audio backend in SimpleAudioEngine.
        bool audio = true;
        // The longest frame the game is told about, so a stall does not jump the game ahead.
        float maxDeltaTime = 0.1f;
    };

    SdlRunner();
    explicit SdlRunner(const Options& options);
    // Takes its renderer, text and audio backends back from whoever they were installed in.
    ~SdlRunner();
    SdlRunner(const SdlRunner&) = delete;
    SdlRunner& operator=(const SdlRunner&) = delete;

    // Whether the window and the renderer exist; nothing runs otherwise.
    bool isReady() const { return _view && _renderer; }

    // Frames until the director ends or the window closes. dt is the measured time since the
    // previous frame, at most maxDeltaTime. Without vsync the loop keeps to the director's
    // animation interval; in the background it waits for events instead of drawing.
    void run();
    // Up to `frames` frames of `dt` each, stopping early when the director ends or the window
    // closes. Returns the frames stepped.
    uint64_t runFrames(uint64_t frames, float dt);
    // Reads the input, then one frame step of `dt`.
    void step(float dt);

    SdlView* view() const { return _view; }
    SdlRenderer* renderer() const { return _renderer.get(); }
    SdlTextBackend* textBackend() const { return _text.get(); }
    // Null unless audio was asked for.
    SdlAudioBackend* audioBackend() const { return _audio.get(); }

private:
    bool shouldStop() const;

    Options _options;
    SdlView* _view = nullptr; // retained
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<SdlTextBackend> _text;
    std::unique_ptr<SdlAudioBackend> _audio;
};

} // namespace stagekit
