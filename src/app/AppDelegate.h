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
// design resolution, and puts the loading scene on stage; pauses and resumes with the app.
class AppDelegate : public stagekit::Application {
public:
    // Makes the view when the platform has not made one: an autoreleased view, or null.
    using ViewFactory =
        std::function<stagekit::GLView*(const std::string& title, const stagekit::Size& frame)>;

    // The key the package's pictures are scrambled with; a build setting.
    static int32_t getAssetKey();
    // Lets the file loader read the package's scrambled pictures (png and jpg) with that key.
    static void installPackageDecoding();

    // Seeds the C library's 48-bit random generator with the time in seconds, and the engine's
    // random engine from the clock, so every start lays out its own rows.
    AppDelegate();
    // Releases the string table and ends the simple audio engine.
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    void setViewFactory(ViewFactory factory) { _viewFactory = std::move(factory); }

private:
    ViewFactory _viewFactory;
};
