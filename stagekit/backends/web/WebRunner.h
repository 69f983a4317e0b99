#pragma once

#include "stagekit/backends/web/WebView.h"
#include "stagekit/base/Geometry.h"
#include "stagekit/director/Runner.h"

#include <memory>
#include <string>

namespace stagekit {

class WebAudioBackend;
class WebRenderer;
class WebTextBackend;

// Drives the director in the page: takes the canvas as the view, makes its WebGL renderer and
// installs them, with the canvas text backend and the WebAudio backend. `run` hands the frame
// loop to the browser (requestAnimationFrame) and returns: dt is the measured time since the
// previous frame, at most maxDeltaTime. While the page is hidden nothing is drawn. Input: the
// canvas's mouse and touch events, the window's keys, the page's visibility and focus, handled
// by the browser between frames. Not here: gamepads, text input, pointer lock.
class WebRunner : public Runner {
public:
    struct Options {
        std::string canvasSelector = "#canvas";
        float maxDeltaTime = 0.1f;
    };

    explicit WebRunner(const Options& options);
    // Stops the loop and takes its renderer, text and audio backends back.
    ~WebRunner();
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    // Whether the canvas and the WebGL renderer exist; nothing runs otherwise.
    bool isReady() const override { return _view && _renderer; }

    // Frames from now on, until the director ends, `stop` is called or, when `frames` is not
    // 0, that many have run. Returns 0 at once; the browser calls the frames.
    uint64_t run(uint64_t frames = 0) override;
    void stop() override;
    // One frame step of `dt`, not drawn while the page is hidden.
    void step(float dt) override;

    WebView* view() const override { return _view; }
    WebRenderer* renderer() const { return _renderer.get(); }

private:
    static void frame(void* self);

    Options _options;
    WebView* _view = nullptr; // retained
    std::unique_ptr<WebRenderer> _renderer;
    std::unique_ptr<WebTextBackend> _text;
    std::unique_ptr<WebAudioBackend> _audio;
    double _last = 0.0;
    uint64_t _frames = 0; // asked for; 0 for no limit
    uint64_t _stepped = 0;
    bool _running = false;
};

} // namespace stagekit
