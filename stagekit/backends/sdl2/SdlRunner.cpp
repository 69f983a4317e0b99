#include "stagekit/backends/sdl2/SdlRunner.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/backends/sdl2/SdlAudioBackend.h"
#include "stagekit/backends/sdl2/SdlRenderer.h"
#include "stagekit/backends/sdl2/SdlTextBackend.h"
#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/director/Director.h"

#include <SDL.h>

#include <algorithm>

namespace stagekit {

SdlRunner::SdlRunner() : SdlRunner(Options()) {}

SdlRunner::SdlRunner(const Options& options) : _options(options) {
    _text = std::make_unique<SdlTextBackend>();
    TextBackend::setCurrent(_text.get());
    if (options.audio) {
        _audio = std::make_unique<SdlAudioBackend>();
        SimpleAudioEngine::getInstance()->setBackend(_audio.get());
    }
    _view = SdlView::create(options.title, static_cast<int>(options.frameSize.width),
                            static_cast<int>(options.frameSize.height), options.resizable);
    if (!_view)
        return;
    _view->retain();
    SdlRenderer::Options rendererOptions;
    rendererOptions.vsync = options.vsync;
    rendererOptions.software = options.softwareRenderer;
    _renderer = SdlRenderer::create(_view, rendererOptions);
    Director* director = Director::getInstance();
    director->setOpenGLView(_view);
    director->setRenderer(_renderer.get());
}

SdlRunner::~SdlRunner() {
    if (Director::hasInstance() && _renderer &&
        Director::getInstance()->getRenderer() == _renderer.get())
        Director::getInstance()->setRenderer(nullptr);
    if (TextBackend::getCurrent() == _text.get())
        TextBackend::setCurrent(nullptr);
    if (_audio && SimpleAudioEngine::getInstance()->getBackend() == _audio.get())
        SimpleAudioEngine::getInstance()->setBackend(nullptr);
    _audio.reset();
    _renderer.reset();
    _text.reset();
    if (_view)
        _view->release();
}

bool SdlRunner::shouldStop() const {
    return !isReady() || Director::getInstance()->isEnded() || _view->windowShouldClose();
}

void SdlRunner::step(float dt) {
    _view->pollEvents();
    Director::getInstance()->mainLoop(dt);
}

uint64_t SdlRunner::runFrames(uint64_t frames, float dt) {
    uint64_t stepped = 0;
    while (stepped < frames && !shouldStop()) {
        step(dt);
        ++stepped;
    }
    return stepped;
}

void SdlRunner::run() {
    Director* director = Director::getInstance();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const bool vsync = _renderer && _renderer->hasVsync();
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = director->getAnimationInterval();
    while (!shouldStop()) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        step(dt);
        if (_view->isInBackground() || !director->isAnimating()) {
            // Nothing to draw: sleep until something happens (or a little while, for the
            // main-thread queue).
            SDL_WaitEventTimeout(nullptr, 100);
        } else if (!vsync) {
            const double interval = director->getAnimationInterval();
            const double spent = (SDL_GetPerformanceCounter() - frameStart) / frequency;
            if (spent < interval)
                SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        dt = static_cast<float>((now - last) / frequency);
        dt = std::clamp(dt, 0.0f, _options.maxDeltaTime);
        last = now;
    }
}

} // namespace stagekit
