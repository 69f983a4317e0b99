#pragma once

#include "apps/common/DesktopOptions.h"

#include <functional>
#include <memory>
#include <string>

class DesktopHost;
namespace stagekit {
class Application;
class GLView;
class Scene;
class HeadlessRunner;
class Runner;
class SdlRunner;
class SdlTextBackend;
} // namespace stagekit

// An app's own start-up: its application delegate, whose launch puts the start-up's first scene
// on stage, and the way from there to the scene the app asks for.
class DesktopLaunch {
public:
    using SceneFactory = std::function<stagekit::Scene*()>;

    virtual ~DesktopLaunch() = default;
    // Made once the package and data folders are set, before the seed and the window.
    virtual std::unique_ptr<stagekit::Application> makeDelegate() = 0;
    // The scene the start-up goes on to is made by `next`; empty: the app's own. Called with
    // an empty one again as the desktop app goes.
    virtual void setNextScene(SceneFactory next) = 0;
    // Whether `scene` is still the start-up's own (a loading scene), not the next one yet.
    virtual bool isStartingUp(stagekit::Scene* scene) const = 0;
};

// What an app tells the start-up about itself.
struct DesktopAppInfo {
    // The application's name: its writable folder in the user's data home ("melodybloom").
    std::string name;
    // What its messages and its usage text start with ("gallery").
    std::string program;
    std::string windowTitle;
    // The lines after the flags in the usage text.
    std::string usageNote;
    // Its own start-up; shared so the info stays copyable.
    std::shared_ptr<DesktopLaunch> launch;
};

// The start-up every desktop app shares. It reads the shared flags (and the app's own, added to
// options() before parsing), picks the display and audio drivers (offscreen and dummy when
// there is no display or sound device), the package and data folders and the random seed,
// makes a window or a headless runner and the desktop host, launches the app's application
// delegate, whose start-up goes on to the app's scene, runs the frames, saves the screenshot,
// and takes it all down again in the order the parts depend on each other. Messages go to stdout
// and errors to stderr, each starting with the program's name.
class DesktopApp {
public:
    // Makes the scene the start-up goes to; null when it cannot be made.
    using SceneFactory = DesktopLaunch::SceneFactory;

    explicit DesktopApp(DesktopAppInfo info);
    // The host before the director, both before the window and the sound device.
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    DesktopOptions& options() { return _options; }
    // Reads the command line. -1 to go on; otherwise the status to exit with: 0 once the usage
    // is printed for --help, 2 when an argument is wrong.
    int parseCommandLine(int argc, char** argv);
    // Without a window to look at, a run that sets neither runs 120 frames and saves
    // "<program>.png". On by default; off for an app that drives the loop itself.
    void setOffscreenDefaults(bool on) { _offscreenDefaults = on; }

    // Everything up to the start-up's first scene on stage (the game's loading scene); the
    // start-up goes on to the scene `nextScene` makes (null: the app's own). False, with the
    // reason printed, when the window cannot be made or the info brings no start-up. A scene
    // that cannot be made later ends the run and fails it.
    bool start(SceneFactory nextScene);
    // Frame steps until the start-up's scene has given way to the next scene (true), or the run
    // ended or half a minute passed (false). For apps that work on their scene before running.
    bool stepUntilLoaded();
    // The frames the options ask for, then the screenshot. Returns the status to exit with:
    // 1 when the scene could not be made or the screenshot not written.
    int run();
    // Saves the screenshot the options ask for, if any, with one more frame step. False when
    // it cannot be written.
    bool saveScreenshot();
    // One frame step of 1/60 s.
    void step();

    bool isHeadless() const { return _options.headless; }
    // Drawing into a window nobody sees: SDL's offscreen driver.
    bool isOffscreen() const { return _offscreen; }
    // The window's or the headless runner; null before start.
    stagekit::Runner* runner() const { return _runner.get(); }
    // The runner as the window's, for what works on SDL's loop; null when headless.
    stagekit::SdlRunner* window() const;
    // The runner as the headless one; null unless headless.
    stagekit::HeadlessRunner* headless() const;
    stagekit::GLView* view() const;
    // Null before start.
    DesktopHost* host() const { return _host.get(); }

    void say(const std::string& text) const;
    void complain(const std::string& text) const;

private:
    // Says when the scene that follows the start-up's has drawn its first frame: measuring
    // scripts take it from the time they started the program.
    void reportFirstFrame();
    void pickDrivers();
    void openSound();
    bool makeRunner();

    DesktopAppInfo _info;
    DesktopOptions _options;
    bool _offscreenDefaults = true;
    bool _offscreen = false;
    SceneFactory _nextScene;
    bool _sceneFailed = false;
    bool _startupReport = false;
    std::unique_ptr<stagekit::Application> _delegate;
    std::unique_ptr<stagekit::Runner> _runner;
    std::unique_ptr<stagekit::SdlTextBackend> _headlessText;
    std::unique_ptr<DesktopHost> _host;
};
