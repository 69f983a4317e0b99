#include "stagekit/backends/sdl2/SdlRunner.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/backends/sdl2/SdlAudioBackend.h"
#include "stagekit/backends/sdl2/SdlRenderer.h"
#include "stagekit/backends/sdl2/SdlTextBackend.h"
#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/director/Director.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace stagekit {

namespace {

// How long an idle loop waits between its steps, which still run the main-thread queue and
// take in a pending end.
constexpr double kIdleInterval = 0.1;
constexpr double kDefaultFrameInterval = 1.0 / 60.0;

double now() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

} // namespace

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
    rendererOptions.keepTexturePixels = options.keepTexturePixels;
    _renderer = SdlRenderer::create(_view, rendererOptions);
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string video = driver ? driver : "";
    if (video == "offscreen" || video == "dummy")
        _wakeUp = SDL_CreateSemaphore(0);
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
    if (_wakeUp)
        SDL_DestroySemaphore(_wakeUp);
}

bool SdlRunner::shouldStop() const {
    return !isReady() || Director::getInstance()->isEnded() || _view->windowShouldClose();
}

bool SdlRunner::isIdle() const {
    return _view->isInBackground() || !Director::getInstance()->isAnimating();
}

double SdlRunner::frameInterval() const {
    SDL_DisplayMode mode;
    const int display = _view ? SDL_GetWindowDisplayIndex(_view->getWindow()) : -1;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return kDefaultFrameInterval;
}

void SdlRunner::handleEvent(const SDL_Event& event) {
    if (_eventHook)
        _eventHook(event);
    _view->handleEvent(event);
}

std::string SdlRunner::lastError() {
    return SDL_GetError();
}

void SdlRunner::step(float dt) {
    const double start = _observer ? now() : 0.0;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    // A window in the background is not drawn into (Director).
    Director::getInstance()->mainLoop(dt);
    if (_observer)
        _observer->onFrame(now() - start);
}

uint64_t SdlRunner::runFrames(uint64_t frames, float dt) {
    uint64_t stepped = 0;
    while (stepped < frames && !shouldStop()) {
        step(dt);
        ++stepped;
    }
    return stepped;
}

void SdlRunner::wake() {
    if (_wakeUp)
        SDL_SemPost(_wakeUp);
}

bool SdlRunner::waitForEvent(SDL_Event& event, int milliseconds) {
    if (!_wakeUp)
        return SDL_WaitEventTimeout(&event, milliseconds);
    if (SDL_PollEvent(&event))
        return true;
    // Wakes left over from events handled meanwhile only cost another look at the queue.
    SDL_SemWaitTimeout(_wakeUp, static_cast<Uint32>(milliseconds));
    return SDL_PollEvent(&event);
}

void SdlRunner::waitUntil(double deadline, bool idle) {
    for (;;) {
        // Events already queued are handled even when the frame ran past the deadline, so
        // that what arrived between two frames is still handled before the next one.
        const double left = deadline - now();
        SDL_Event event;
        const bool got = left > 0.0
                             ? waitForEvent(event, std::max(1, static_cast<int>(left * 1000.0)))
                             : SDL_PollEvent(&event);
        if (got)
            handleEvent(event);
        if (_stopRequested || shouldStop() || (idle && !isIdle()))
            return;
        if (!got && left <= 0.0)
            return;
    }
}

uint64_t SdlRunner::run(uint64_t frames) {
    _stopRequested = false;
    // Input is read on this thread: on a busy machine, at the other programs' priority, a tap
    // waited for the scheduler for milliseconds. Where the system does not allow it (no
    // privilege, no RealtimeKit) the thread stays as it was.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    // Whether presenting a frame waits for the display. SDL's software renderer says it has
    // vsync whether asked or not, and never waits.
    const bool vsync = _options.vsync && _renderer && _renderer->hasVsync() &&
                       _renderer->getDriverName() != "software";
    uint64_t stepped = 0;
    double last = now();
    double due = last; // when the next frame should start
    while ((frames == 0 || stepped < frames) && !_stopRequested && !shouldStop()) {
        const double start = now();
        // The first frame is told it took one frame.
        const double measured = stepped > 0 ? start - last : frameInterval();
        last = start;
        step(std::clamp(static_cast<float>(measured), 0.0f, _options.maxDeltaTime));
        ++stepped;
        if (_stopRequested || shouldStop() || (frames != 0 && stepped == frames))
            break;
        if (isIdle()) {
            waitUntil(start + kIdleInterval, true);
            due = now();
        } else if (!vsync) { // with vsync, presenting the frame waited for the display
            // Behind (a long frame): start again from now rather than hurry to catch up.
            due = std::max(due + frameInterval(), now());
            waitUntil(due, false);
        }
    }
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_NORMAL);
    return stepped;
}

} // namespace stagekit
