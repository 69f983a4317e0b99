#pragma once

#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/base/Geometry.h"
#include "stagekit/director/Runner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_semaphore;

namespace stagekit {

class SdlAudioBackend;
class SdlRenderer;
class SdlTextBackend;

// Drives the director in a desktop window: opens the view and its renderer and installs them,
// with the SDL text backend and, when asked, the SDL audio backend. `run` is the real frame
// loop (measured dt); `runFrames` steps a fixed dt for tests and screenshots. Input: SDL's
// window, mouse, finger and key events, read before each step and, without vsync, as they
// arrive between frames. Not here: game controllers, text input, drag and drop.
class SdlRunner : public Runner {
public:
    struct Options {
        // The window's title: the application's own, given by the app.
        std::string title;
        Size frameSize{360.0f, 640.0f};
        bool resizable = true;
        // Off, the runner paces the frames itself and handles every event the moment it
        // arrives, also between frames, so a tap reaches the game (and its note the mixer)
        // within a few milliseconds. On, presenting waits for the display's refresh and input
        // is read once a frame, up to a frame late.
        bool vsync = false;
        bool softwareRenderer = false;
        // Off, the renderer frees a texture's pixels once it has uploaded them.
        bool keepTexturePixels = true;
        // Opens the audio device and installs the SDL audio backend in SimpleAudioEngine.
        bool audio = true;
        // The longest frame the game is told about, so a stall does not jump the game ahead.
        float maxDeltaTime = 0.1f;
    };

    explicit SdlRunner(const Options& options);
    // Takes its renderer, text and audio backends back from whoever they were installed in.
    ~SdlRunner();
    SdlRunner(const SdlRunner&) = delete;
    SdlRunner& operator=(const SdlRunner&) = delete;

    // Whether the window and the renderer exist; nothing runs otherwise.
    bool isReady() const override { return _view && _renderer; }

    // Frames until the director ends, the window closes, `stop` is called or, when `frames` is
    // not 0, that many frames have run. dt is the measured time since the previous frame, at
    // most maxDeltaTime. Without vsync frames come every frameInterval() and events are
    // handled as they arrive in between. While the window is minimised or hidden, or the
    // director is stopped, the loop waits for events (stepping ten times a second for the
    // main-thread queue) and draws nothing. Returns the frames stepped.
    uint64_t run(uint64_t frames = 0) override;
    // Makes run return after the frame step or the wait it is in.
    void stop() override { _stopRequested = true; }
    // Up to `frames` frames of `dt` each, stopping early when the director ends or the window
    // closes. Returns the frames stepped.
    uint64_t runFrames(uint64_t frames, float dt);
    // Reads the input, then one frame step of `dt` (not drawn while the window is minimised).
    void step(float dt) override;

    // The time between frames without vsync: the window's display refresh, 60 Hz when the
    // display does not say.
    double frameInterval() const;

    SdlView* view() const override { return _view; }

    // Sees every SDL event the loop reads, before the view handles it: for what works inside
    // this backend on SDL's own events (the tap injector, the loop's tests). Empty removes it.
    using EventHook = std::function<void(const SDL_Event&)>;
    void setEventHook(EventHook hook) { _eventHook = std::move(hook); }

    // Wakes the loop from its wait between frames at once, for a thread that has just pushed an
    // event onto SDL's queue. A window system's driver wakes it by itself; SDL's offscreen and
    // dummy drivers cannot wait for events and would see it only at their next millisecond's
    // poll. Any thread.
    void wake();

    // What SDL last said went wrong (a window that did not open).
    static std::string lastError();
    SdlRenderer* renderer() const { return _renderer.get(); }

private:
    bool shouldStop() const;
    bool isIdle() const;
    void handleEvent(const SDL_Event& event);
    // Handles events as they arrive until `deadline` (performance-counter seconds), or until
    // the loop should stop or stops being idle when `idle`.
    void waitUntil(double deadline, bool idle);
    // The next event, waiting up to `milliseconds` for one.
    bool waitForEvent(SDL_Event& event, int milliseconds);

    Options _options;
    SdlView* _view = nullptr; // retained
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<SdlTextBackend> _text;
    std::unique_ptr<SdlAudioBackend> _audio;
    EventHook _eventHook;
    bool _stopRequested = false;
    // Waited on between frames, instead of SDL's event wait, where the driver cannot wait.
    SDL_semaphore* _wakeUp = nullptr;
};

} // namespace stagekit
