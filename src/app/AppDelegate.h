#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/director/Application.h"

#include <cstdint>
#include <functional>
#include <string>

namespace stagekit {
class GLView;
}

// The game's application delegate: registers the image decode hook, prepares the view and the
// design resolution, and puts the loading scene on stage; pauses and resumes with the app, and
// pauses a run when the player leaves the window.
class AppDelegate : public stagekit::Application {
public:
    // Makes the view when the platform has not made one: an autoreleased view, or null.
    using ViewFactory =
        std::function<stagekit::GLView*(const std::string& title, const stagekit::Size& frame)>;

    // Seeds the C library's 48-bit random generator with the time in seconds, and the engine's
    // random engine from the clock, so every start lays out its own rows.
    AppDelegate();
    // Releases the string table and ends the simple audio engine.
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Leaving the window or the page pauses a run going on.
    void applicationDidLeave() override;

    // Pauses the run going on, if any: posts "pause", which the game scene hears. Whatever
    // else should pause a run as leaving the window does calls this too.
    static void pauseRun();

    void setViewFactory(ViewFactory factory) { _viewFactory = std::move(factory); }

private:
    ViewFactory _viewFactory;
};
