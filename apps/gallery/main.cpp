// The gallery: a desktop sample of every engine facility, with the desktop host answering the
// platform calls and a piano octave to play.
#include "apps/gallery/GalleryOptions.h"
#include "apps/gallery/GalleryScene.h"
#include "apps/gallery/LatencyProbe.h"
#include "apps/gallery/PianoKeyboard.h"

#include "app/AppDelegate.h"
#include "host/desktop/DesktopHost.h"

#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/backends/sdl2/SdlRunner.h"
#include "stagekit/backends/sdl2/SdlTextBackend.h"
#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/ScreenCapture.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/platform/FileUtils.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace stagekit;

namespace {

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

// Hands the loop's events and frame steps to the probe and ends the loop once it is done.
class ProbeHooks : public SdlRunner::Observer {
public:
    ProbeHooks(LatencyProbe& probe, SdlRunner& runner) : _probe(probe), _runner(runner) {}
    void onEvent(const SDL_Event& event) override { _probe.onEvent(event); }
    void onFrame(double seconds) override {
        _probe.onFrame(seconds * 1000.0);
        if (_probe.isDone())
            _runner.stop();
    }

private:
    LatencyProbe& _probe;
    SdlRunner& _runner;
};

// Where the probe taps: the middle of each piano key, as fractions of the window.
std::vector<std::pair<float, float>> keyPoints(GalleryScene* scene, GLView* view) {
    std::vector<std::pair<float, float>> points;
    PianoKeyboard* piano = scene ? scene->getPiano() : nullptr;
    if (!piano)
        return points;
    const Size frame = view->getFrameSize();
    for (const std::string& name : piano->getKeyNames()) {
        LayerColor* key = piano->getKey(name);
        const Size& size = key->getContentSize();
        // The lower part of a white key: black keys cover its top.
        const float y = name[0] == '#' ? size.height * 0.6f : size.height * 0.2f;
        const Vec2 device =
            view->convertToDevice(key->convertToWorldSpace(Vec2(size.width / 2, y)));
        points.emplace_back(device.x / frame.width, device.y / frame.height);
    }
    return points;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

} // namespace

int main(int argc, char** argv) {
    GalleryOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "gallery: %s\n%s", error.c_str(), GalleryOptions::usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", GalleryOptions::usage());
        return 0;
    }

    // The probe needs the SDL loop: without a display it draws offscreen.
    if (options.latencyProbe)
        options.headless = false;
    const bool offscreen = !options.headless && !hasDisplay();
    if (offscreen) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Offscreen frames stay in memory: no GL context to present them through.
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        std::printf("gallery: no display, drawing offscreen\n");
    }
    if (options.headless || offscreen) {
        if (options.frames == 0 && !options.latencyProbe)
            options.frames = 120;
        if (options.screenshot.empty() && !options.latencyProbe)
            options.screenshot = "gallery.png";
    }
    if (!std::getenv("SDL_AUDIODRIVER") && (options.headless || !hasSoundDevice())) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::printf("gallery: no sound device, mixing with the dummy audio driver\n");
    }

    FileUtils* files = FileUtils::getInstance();
    files->setPackageRoot(options.packageDir.empty() ? MELODYBLOOM_PACKAGE_DIR
                                                     : options.packageDir);
    if (!options.dataDir.empty())
        files->setWritablePath(options.dataDir);

    AppDelegate app;
    app.initGLContextAttrs();

    // Opened before the runner's sound backend would: without a usable sound device the dummy
    // driver still mixes, so the notes are silent rather than lost.
    if (!SdlAudio::open()) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SdlAudio::open())
            std::printf("gallery: no sound device, mixing with the dummy audio driver\n");
    }

    std::unique_ptr<HeadlessRunner> headless;
    std::unique_ptr<SdlTextBackend> headlessText;
    std::unique_ptr<SdlRunner> runner;
    const Size frameSize(static_cast<float>(options.width), static_cast<float>(options.height));
    if (options.headless) {
        headless = std::make_unique<HeadlessRunner>(frameSize);
        headlessText = std::make_unique<SdlTextBackend>();
        TextBackend::setCurrent(headlessText.get());
    } else {
        SdlRunner::Options runOptions;
        runOptions.title = "MelodyBloom gallery";
        runOptions.frameSize = frameSize;
        runOptions.softwareRenderer = offscreen;
        runner = std::make_unique<SdlRunner>(runOptions);
        if (!runner->isReady()) {
            std::fprintf(stderr, "gallery: cannot open a window: %s (try --headless)\n",
                         SDL_GetError());
            return 1;
        }
    }
    DesktopHostOptions hostOptions;
    hostOptions.adsAvailable = options.ads;
    hostOptions.locale = options.lang;
    auto host = std::make_unique<DesktopHost>(hostOptions);

    std::unique_ptr<LatencyProbe> probe;
    GalleryScene* scene = nullptr;
    app.setFirstSceneFactory([&scene, &probe] {
        scene = GalleryScene::create();
        // Taps go through the probe once it runs.
        if (scene)
            scene->setNoteFunction([&probe](const std::string& path) {
                if (probe)
                    probe->playNote([&path] { GalleryScene::playSound(path); });
                else
                    GalleryScene::playSound(path);
            });
        return scene;
    });
    app.applicationDidFinishLaunching();
    if (!scene) {
        std::fprintf(stderr, "gallery: the scene could not be built\n");
        return 1;
    }

    int status = 0;
    if (headless) {
        headless->run(static_cast<uint64_t>(options.frames));
    } else if (options.latencyProbe) {
        runner->step(1.0f / 60.0f); // the scene goes on stage
        if (!host->getNotePlayer().waitUntilPreloaded(60.0))
            std::fprintf(stderr, "gallery: the notes did not preload\n");
        probe = std::make_unique<LatencyProbe>(keyPoints(scene, runner->view()), 200, 20261223);
        if (!probe->start()) {
            std::fprintf(stderr, "gallery: the latency probe needs an audio device\n");
            status = 1;
        } else {
            ProbeHooks hooks(*probe, *runner);
            runner->setObserver(&hooks);
            runner->run();
            runner->setObserver(nullptr);
            const LatencyProbe::Result result = probe->finish();
            std::printf("%s", LatencyProbe::format(result).c_str());
            if (result.measured == 0)
                status = 1;
        }
    } else {
        runner->run(static_cast<uint64_t>(options.frames));
    }

    if (!options.screenshot.empty() && !Director::getInstance()->isEnded()) {
        const std::string path = absolute(options.screenshot);
        captureScreen(
            [&status](bool ok, const std::string& file) {
                if (ok) {
                    std::printf("gallery: screenshot written to %s\n", file.c_str());
                } else {
                    std::fprintf(stderr, "gallery: cannot write the screenshot %s\n", file.c_str());
                    status = 1;
                }
            },
            path);
        if (headless)
            headless->step();
        else
            runner->step(1.0f / 60.0f);
    }

    // The host reports to the director; both go before the window and the sound.
    probe.reset();
    host.reset();
    Director::destroyInstance();
    if (headless)
        TextBackend::setCurrent(nullptr);
    runner.reset();
    headless.reset();
    headlessText.reset();
    SdlAudio::close();
    return status;
}
