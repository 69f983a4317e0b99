#pragma once

#include <cstdint>

namespace stagekit {

class GLView;

// What every backend's runner implements, the one shape of headless, SDL and web: made, it
// opens the view and the drawing, text and sound backends and installs them in the director
// and the engines; gone, it takes them back. In between it steps frames.
class Runner {
public:
    // Sees the frames a runner steps, for measuring them. Called on the main thread.
    class Observer {
    public:
        virtual ~Observer() = default;
        // After every frame step, with how long it took (reading the input and the step).
        virtual void onFrame(double seconds) = 0;
    };

    virtual ~Runner() = default;

    // Whether the view and the renderer exist; nothing runs otherwise.
    virtual bool isReady() const = 0;
    virtual GLView* view() const = 0;
    // Reads the input there is, then one frame step of `dt` (not drawn while the view is in
    // the background).
    virtual void step(float dt) = 0;
    // Frames until the director ends, the view closes, `stop` is called or, when `frames` is
    // not 0, that many frames have run; returns the frames stepped. Where the platform calls
    // the frames itself (the browser) it returns at once, and the frames follow.
    virtual uint64_t run(uint64_t frames = 0) = 0;
    // Makes run return (or the platform stop calling frames) after the frame in progress.
    virtual void stop() = 0;

    // Not owned; null removes it.
    void setObserver(Observer* observer) { _observer = observer; }

protected:
    Observer* _observer = nullptr;
};

} // namespace stagekit
