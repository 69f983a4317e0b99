// The gallery: a desktop sample of every engine facility, with the desktop host answering the
// platform calls and a piano octave to play.
#include "apps/common/DesktopApp.h"
#include "apps/common/LatencyProbe.h"
#include "apps/gallery/GalleryScene.h"
#include "apps/gallery/GalleryStartUp.h"
#include "apps/gallery/PianoKeyboard.h"

#include "host/desktop/DesktopHost.h"

#include "stagekit/backends/sdl2/SdlRunner.h"
#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/nodes/LayerColor.h"

#include <cstdio>
#include <memory>

using namespace stagekit;

namespace {

// Hands the loop's frame steps to the probe and ends the loop once it is done.
class ProbeHooks : public Runner::Observer {
public:
    ProbeHooks(LatencyProbe& probe, SdlRunner& runner) : _probe(probe), _runner(runner) {}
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

// Simulated taps on the piano until the probe has its measures; prints them.
int runLatencyProbe(DesktopApp& app, GalleryScene* scene, std::unique_ptr<LatencyProbe>& probe) {
    SdlRunner& runner = *app.window();
    runner.step(1.0f / 60.0f); // the scene goes on stage
    if (!app.host()->getNotePlayer().waitUntilPreloaded(60.0))
        app.complain("the notes did not preload");
    probe = std::make_unique<LatencyProbe>(keyPoints(scene, runner.view()), 200, 20261223);
    if (!probe->start(runner)) {
        app.complain("the latency probe needs an audio device");
        return 1;
    }
    ProbeHooks hooks(*probe, runner);
    runner.setObserver(&hooks);
    runner.run();
    runner.setObserver(nullptr);
    const LatencyProbe::Result result = probe->finish();
    std::printf("%s", LatencyProbe::format(result).c_str());
    return result.measured == 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    DesktopAppInfo info;
    info.name = "melodybloom";
    info.program = "gallery";
    info.windowTitle = "MelodyBloom gallery";
    info.usageNote = "Without a display the gallery draws offscreen and writes a screenshot.\n";
    info.launch = std::make_shared<GalleryStartUp>();
    DesktopApp app(info);
    bool latencyProbe = false;
    app.options().addSwitch("--latency-probe", "measure touch-to-sound latency with simulated taps",
                            latencyProbe);
    const int parsed = app.parseCommandLine(argc, argv);
    if (parsed >= 0)
        return parsed;
    // The probe needs the SDL loop: without a display it draws offscreen.
    if (latencyProbe) {
        app.options().headless = false;
        app.setOffscreenDefaults(false);
    }

    // Declared after the app: it goes before the host it plays through.
    std::unique_ptr<LatencyProbe> probe;
    GalleryScene* scene = nullptr;
    const bool started = app.start([&scene, &probe]() -> Scene* {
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
    // The loading scene goes first; the gallery follows once the package is loaded.
    if (!started || !app.stepUntilLoaded())
        return 1;
    if (!latencyProbe)
        return app.run();
    const int status = runLatencyProbe(app, scene, probe);
    return app.saveScreenshot() ? status : 1;
}
