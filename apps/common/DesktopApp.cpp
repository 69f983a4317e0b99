#include "apps/common/DesktopApp.h"

#include "host/desktop/DesktopHost.h"
#include "host/desktop/NotePlayer.h"

#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/backends/sdl2/SdlRunner.h"
#include "stagekit/backends/sdl2/SdlTextBackend.h"
#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/base/Random.h"
#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/ScreenCapture.h"
#include "stagekit/platform/FileUtils.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace stagekit;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr long kOffscreenFrames = 120;

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// Whether a sound server or card is there to try; asking ALSA without one only fills stderr.
bool hasSoundDevice() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec) || std::getenv("PULSE_SERVER"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    const std::string dir = runtime;
    return std::filesystem::exists(dir + "/pulse/native", ec) ||
           std::filesystem::exists(dir + "/pipewire-0", ec);
}

// Pictures decode into buffers of megabytes that live for a moment. Once the first of them is
// freed glibc raises its threshold for mapping blocks of their own, and keeps the later ones in
// a heap it seldom gives back: a fixed threshold returns each when it is freed. Below it, the
// smaller blocks a frame makes and frees stay in the heap, without a mapping each time. A fixed
// threshold also fixes the heap's trim threshold at its default of 128 KiB, which would hand
// back, and fault in again, the top of the heap that each frame's short-lived buffers reuse:
// it takes the same size.
void returnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
    constexpr int kLargeBlock = 2 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
    // One heap for every thread: a thread of its own keeps what it freed (up to the trim
    // threshold, and every hole below it) for itself, and the start-up's picture and note
    // decoding threads would hold a few megabytes each for the rest of the run.
    mallopt(M_ARENA_MAX, 1);
#endif
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

} // namespace

DesktopApp::DesktopApp(DesktopAppInfo info) : _info(std::move(info)) {
    _options.addSwitch("--startup-report",
                       "say when the first frame after the loading scene is drawn", _startupReport);
}

DesktopApp::~DesktopApp() {
    if (_info.launch)
        _info.launch->setNextScene(nullptr); // it points at this app
    // The host reports to the director; both go before the window and the sound.
    _host.reset();
    if (_delegate)
        Director::destroyInstance();
    if (_headlessText)
        TextBackend::setCurrent(nullptr);
    _runner.reset();
    _headlessText.reset();
    if (_delegate)
        SdlAudio::close();
    _delegate.reset();
}

void DesktopApp::say(const std::string& text) const {
    std::printf("%s: %s\n", _info.program.c_str(), text.c_str());
    std::fflush(stdout);
}

void DesktopApp::complain(const std::string& text) const {
    std::fprintf(stderr, "%s: %s\n", _info.program.c_str(), text.c_str());
}

int DesktopApp::parseCommandLine(int argc, char** argv) {
    std::string error;
    if (!_options.parse(argc, argv, error)) {
        complain(error);
        std::fprintf(stderr, "%s", _options.usage(_info.program, _info.usageNote).c_str());
        return 2;
    }
    if (_options.help) {
        std::printf("%s", _options.usage(_info.program, _info.usageNote).c_str());
        return 0;
    }
    return -1;
}

void DesktopApp::pickDrivers() {
    _offscreen = !_options.headless && !hasDisplay();
    if (_offscreen) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Offscreen frames stay in memory: no GL context to present them through.
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        say("no display, drawing offscreen");
    }
    if ((_options.headless || _offscreen) && _offscreenDefaults) {
        if (_options.frames == 0)
            _options.frames = kOffscreenFrames;
        if (_options.screenshot.empty())
            _options.screenshot = _info.program + ".png";
    }
    if (!std::getenv("SDL_AUDIODRIVER") && (_options.headless || !hasSoundDevice())) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        say("no sound device, mixing with the dummy audio driver");
    }
}

void DesktopApp::openSound() {
    // Opened before the runner's sound backend would: without a usable sound device the dummy
    // driver still mixes, so the notes are silent rather than lost. At the notes' own rate,
    // nothing is resampled.
    SdlAudio::Config config;
    config.sampleRate = NotePlayer::kSampleRate;
    if (!SdlAudio::open(config)) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SdlAudio::open(config))
            say("no sound device, mixing with the dummy audio driver");
    }
}

bool DesktopApp::makeRunner() {
    const Size frameSize(static_cast<float>(_options.width), static_cast<float>(_options.height));
    if (_options.headless) {
        _runner = std::make_unique<HeadlessRunner>(frameSize, kStep);
        // Headless frames still lay text out with the real fonts.
        _headlessText = std::make_unique<SdlTextBackend>();
        TextBackend::setCurrent(_headlessText.get());
        return true;
    }
    SdlRunner::Options runOptions;
    runOptions.title = _info.windowTitle;
    runOptions.frameSize = frameSize;
    runOptions.softwareRenderer = _offscreen;
    // Nothing of the app reads pixels back from a texture: the renderer's copy is the one.
    runOptions.keepTexturePixels = false;
    _runner = std::make_unique<SdlRunner>(runOptions);
    if (_runner->isReady())
        return true;
    complain("cannot open a window: " + SdlRunner::lastError() + " (try --headless)");
    return false;
}

std::string DesktopApp::packageDir() const {
    return _options.packageDir.empty() ? MELODYBLOOM_PACKAGE_DIR : _options.packageDir;
}

bool DesktopApp::start(SceneFactory nextScene) {
    returnLargeBlocksWhenFreed();
    pickDrivers();

    FileUtils* files = FileUtils::getInstance();
    const std::string package = packageDir();
    // Without its package the app would run with nothing to show and say nothing.
    if (!files->isDirectoryExist(package)) {
        complain("no package folder at " + package +
                 " (build it with make, or give --package DIR)");
        return false;
    }
    files->setPackageRoot(package);
    if (!_options.dataDir.empty())
        files->setWritablePath(_options.dataDir);

    if (!_info.launch) {
        complain("no start-up to launch");
        return false;
    }
    _delegate = _info.launch->makeDelegate();
    // The delegate seeds the random engine from the clock; a seed given replays a run.
    if (_options.seed)
        RandomEngine::getInstance()->seed(*_options.seed);
    _delegate->initGLContextAttrs();
    openSound();
    if (!makeRunner())
        return false;

    DesktopHostOptions hostOptions;
    hostOptions.adsAvailable = _options.ads;
    hostOptions.locale = _options.lang;
    _host = std::make_unique<DesktopHost>(hostOptions);

    _nextScene = std::move(nextScene);
    if (_nextScene)
        _info.launch->setNextScene([this]() -> Scene* {
            Scene* scene = _nextScene();
            if (!scene) {
                _sceneFailed = true;
                complain("the scene could not be built");
                Director::getInstance()->end();
            }
            return scene;
        });
    if (_startupReport)
        reportFirstFrame();
    _delegate->applicationDidFinishLaunching();
    return true;
}

void DesktopApp::reportFirstFrame() {
    // After every frame drawn: the first one whose scene is not the start-up's is said.
    Director::getInstance()->runAfterDraw([this] {
        Scene* running = Director::getInstance()->getRunningScene();
        if (!running || _info.launch->isStartingUp(running)) {
            reportFirstFrame();
            return;
        }
        const auto wall = std::chrono::system_clock::now().time_since_epoch();
        const double unixSeconds = std::chrono::duration<double>(wall).count();
        char line[128];
        std::snprintf(line, sizeof(line), "first frame after loading drawn at unix time %.6f s",
                      unixSeconds);
        say(line);
    });
}

SdlRunner* DesktopApp::window() const {
    return dynamic_cast<SdlRunner*>(_runner.get());
}

HeadlessRunner* DesktopApp::headless() const {
    return dynamic_cast<HeadlessRunner*>(_runner.get());
}

GLView* DesktopApp::view() const {
    return _runner ? _runner->view() : nullptr;
}

void DesktopApp::step() {
    if (_runner)
        _runner->step(kStep);
}

bool DesktopApp::stepUntilLoaded() {
    Director* director = Director::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!director->isEnded() && std::chrono::steady_clock::now() < deadline) {
        step();
        if (!_info.launch->isStartingUp(director->getRunningScene()))
            return !_sceneFailed && director->getRunningScene();
        // The splash logo decodes on the texture cache's worker.
        std::this_thread::yield();
    }
    return false;
}

int DesktopApp::run() {
    if (_runner)
        _runner->run(static_cast<uint64_t>(_options.frames));
    return saveScreenshot() && !_sceneFailed ? 0 : 1;
}

bool DesktopApp::saveScreenshot() {
    if (_options.screenshot.empty() || Director::getInstance()->isEnded())
        return true;
    bool ok = false;
    captureScreen(
        [this, &ok](bool written, const std::string& file) {
            ok = written;
            if (written)
                say("screenshot written to " + file);
            else
                complain("cannot write the screenshot " + file);
        },
        absolute(_options.screenshot));
    step();
    return ok;
}
