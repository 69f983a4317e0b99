/*
 * Installs a headless view, renderer, audio backend and text backend on construction, then
 * advances the director frame by frame with a fixed delta time. What it installs are pointers to
 * the runner's own members, so the destructor withdraws those still in place before the members
 * die.
 */
#include "stagekit/backends/headless/HeadlessRunner.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/backends/headless/FrameRasterizer.h"
#include "stagekit/director/Director.h"

#include <chrono>

namespace stagekit {

namespace {

// steady_clock never goes back, so the difference of two readings is a valid duration; one reading
// alone means nothing.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

HeadlessRunner::HeadlessRunner(const Size& frameSize, float dt) : _dt(dt) {
    _view = HeadlessView::create(frameSize.width, frameSize.height);
    _view->retain();
    Director* director = Director::getInstance();
    director->setOpenGLView(_view);
    director->setRenderer(&_renderer);
    director->setAnimationInterval(dt);
    // Screenshots without a window: the last recorded frame is rasterised on the CPU.
    _renderer.setView(_view);
    _renderer.setPixelReader(makeSoftwarePixelReader());
    SimpleAudioEngine::getInstance()->setBackend(&_audio);
    TextBackend::setCurrent(&_text);
}

// Each part is taken out only if it is still this runner's, so one installed since by another
// runner stays.
HeadlessRunner::~HeadlessRunner() {
    if (Director::hasInstance() && Director::getInstance()->getRenderer() == &_renderer)
        Director::getInstance()->setRenderer(nullptr);
    if (SimpleAudioEngine::getInstance()->getBackend() == &_audio)
        SimpleAudioEngine::getInstance()->setBackend(nullptr);
    if (TextBackend::getCurrent() == &_text)
        TextBackend::setCurrent(nullptr);
    _renderer.setView(nullptr);
    safeRelease(_view);
}

void HeadlessRunner::step(float dt) {
    const double start = _observer ? nowSeconds() : 0.0;
    Director::getInstance()->mainLoop(dt);
    if (_observer)
        _observer->onFrame(nowSeconds() - start);
}

uint64_t HeadlessRunner::run(uint64_t frames) {
    _stopRequested = false;
    Director* director = Director::getInstance();
    uint64_t stepped = 0;
    // 0 frames means no limit. The conditions are tested between steps, so a stop asked for during
    // a frame takes effect once that frame is finished.
    while ((frames == 0 || stepped < frames) && !_stopRequested && !director->isEnded() &&
           !_view->windowShouldClose()) {
        step();
        ++stepped;
    }
    return stepped;
}

} // namespace stagekit
