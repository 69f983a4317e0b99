#include "stagekit/backends/headless/HeadlessRunner.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/backends/headless/FrameRasterizer.h"
#include "stagekit/director/Director.h"

namespace stagekit {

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

HeadlessRunner::~HeadlessRunner() {
    // Each pointer is cleared only if it is still this runner's own, so a replacement installed
    // later is left in place.
    if (Director::hasInstance() && Director::getInstance()->getRenderer() == &_renderer)
        Director::getInstance()->setRenderer(nullptr);
    if (SimpleAudioEngine::getInstance()->getBackend() == &_audio)
        SimpleAudioEngine::getInstance()->setBackend(nullptr);
    if (TextBackend::getCurrent() == &_text)
        TextBackend::setCurrent(nullptr);
    // The renderer lets go of the view before this runner gives up its reference.
    _renderer.setView(nullptr);
    safeRelease(_view);
}

void HeadlessRunner::step() {
    Director::getInstance()->mainLoop(_dt);
}

void HeadlessRunner::run(uint64_t frames) {
    Director* director = Director::getInstance();
    for (uint64_t i = 0; i < frames; ++i) {
        // Checked before each frame, so an end requested during one step prevents the next, and a
        // count of 0 does nothing.
        if (director->isEnded() || _view->windowShouldClose())
            break;
        step();
    }
}

} // namespace stagekit
