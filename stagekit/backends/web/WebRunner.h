#pragma once

#include "stagekit/base/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace stagekit {

class WebAudioBackend;
class WebRenderer;
class WebTextBackend;
class WebView;

// Drives the director in the page: takes the canvas as the view, makes its WebGL renderer and
// installs them, with the canvas text backend and the WebAudio backend. `start` hands the frame
// loop to the browser (requestAnimationFrame): dt is the measured time since the previous
// frame, at most maxDeltaTime. While the page is hidden nothing is drawn.
class WebRunner {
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
    bool isReady() const { return _view && _renderer; }

    // Frames from now on, until the director ends. `afterFrame` (may be empty) sees each
    // frame's step time in milliseconds. Returns at once; the browser calls the frames.
    void start(std::function<void(double stepMs)> afterFrame = {});
    void stop();
    // One frame step of `dt`, not drawn while the page is hidden.
    void step(float dt);

    WebView* view() const { return _view; }
    WebRenderer* renderer() const { return _renderer.get(); }
    WebTextBackend* textBackend() const { return _text.get(); }
    WebAudioBackend* audioBackend() const { return _audio.get(); }

private:
    static void frame(void* self);

    Options _options;
    WebView* _view = nullptr; // retained
    std::unique_ptr<WebRenderer> _renderer;
    std::unique_ptr<WebTextBackend> _text;
    std::unique_ptr<WebAudioBackend> _audio;
    std::function<void(double)> _afterFrame;
    double _last = 0.0;
    bool _running = false;
};

} // namespace stagekit
