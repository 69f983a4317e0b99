/*
 * Installs the page's text, audio, view and renderer objects in the engine's singletons, then
 * steps the director from a browser callback. The constructor sets everything up, `run` registers
 * `frame`, and `frame` measures the time, steps and decides whether to go on. The destructor
 * undoes the setup.
 */
#include "stagekit/backends/web/WebRunner.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/backends/web/WebAudioBackend.h"
#include "stagekit/backends/web/WebRenderer.h"
#include "stagekit/backends/web/WebTextBackend.h"
#include "stagekit/backends/web/WebView.h"
#include "stagekit/director/Director.h"

#include <emscripten.h>

#include <algorithm>

namespace stagekit {

WebRunner::WebRunner(const Options& options) : _options(options) {
    // Text and audio are installed before the canvas is looked for, so they are in place even when
    // there is none and `isReady` is false.
    _text = std::make_unique<WebTextBackend>();
    TextBackend::setCurrent(_text.get());
    _audio = std::make_unique<WebAudioBackend>();
    SimpleAudioEngine::getInstance()->setBackend(_audio.get());
    _view = WebView::create(options.canvasSelector);
    if (!_view)
        return;
    // `create` returns an autoreleased view; this reference keeps it until the destructor.
    _view->retain();
    _renderer = WebRenderer::create(_view);
    Director* director = Director::getInstance();
    director->setOpenGLView(_view);
    director->setRenderer(_renderer.get());
}

WebRunner::~WebRunner() {
    stop();
    // Each object is taken out only if it is still the installed one, so a successor's stays. This
    // comes before the resets, which would leave the singletons with dangling pointers.
    if (Director::hasInstance() && _renderer &&
        Director::getInstance()->getRenderer() == _renderer.get())
        Director::getInstance()->setRenderer(nullptr);
    if (TextBackend::getCurrent() == _text.get())
        TextBackend::setCurrent(nullptr);
    if (SimpleAudioEngine::getInstance()->getBackend() == _audio.get())
        SimpleAudioEngine::getInstance()->setBackend(nullptr);
    _audio.reset();
    _renderer.reset();
    _text.reset();
    if (_view)
        _view->release();
}

void WebRunner::step(float dt) {
    // A hidden page is not drawn into (Director).
    Director::getInstance()->mainLoop(dt);
}

uint64_t WebRunner::run(uint64_t frames) {
    if (!isReady() || _running)
        return 0;
    _frames = frames;
    _stepped = 0;
    _running = true;
    // 0 marks that there is no previous frame, so a pause between two runs is not measured as one.
    _last = 0.0;
    // 0 frames per second: the browser's own refresh, through requestAnimationFrame.
    emscripten_set_main_loop_arg(&WebRunner::frame, this, 0, 0);
    return 0;
}

void WebRunner::stop() {
    if (!_running)
        return;
    _running = false;
    emscripten_cancel_main_loop();
}

void WebRunner::frame(void* self) {
    auto* runner = static_cast<WebRunner*>(self);
    if (Director::getInstance()->isEnded()) {
        runner->stop();
        return;
    }
    const double now = emscripten_get_now();
    // The first frame is told it took one frame of 60 Hz.
    const double measured = runner->_last > 0.0 ? (now - runner->_last) / 1000.0 : 1.0 / 60.0;
    runner->_last = now;
    // After a stall of 2 seconds the step still gets 0.1 with the default options.
    runner->step(std::clamp(static_cast<float>(measured), 0.0f, runner->_options.maxDeltaTime));
    // The observer gets the seconds this step took, not the time between frames.
    if (runner->_observer)
        runner->_observer->onFrame((emscripten_get_now() - now) / 1000.0);
    if (runner->_frames != 0 && ++runner->_stepped >= runner->_frames)
        runner->stop();
}

} // namespace stagekit
