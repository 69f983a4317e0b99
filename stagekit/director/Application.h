#pragma once

#include "stagekit/director/GLView.h"

#include <string>

namespace stagekit {

// Base of the game's application delegate. The backend constructs the one delegate, asks it
// for the context attributes, then calls `applicationDidFinishLaunching` once the view and
// director exist, the background/foreground pair when the app is hidden and shown, and
// `applicationDidLeave` whenever the player leaves it (hidden, minimised or out of focus).
class Application {
public:
    Application();
    virtual ~Application();

    // The delegate constructed last, null when none lives.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The player left the window: it went out of sight or lost the focus. Every backend says so
    // through GLView::leave; what it means (a run pauses) is the game's to decide.
    virtual void applicationDidLeave() {}

    // Two-letter lower-case language code of the device, "en" until the host sets it.
    static const char* getCurrentLanguageCode();
    // Accepts "ll", "ll_CC" or "ll-CC"; keeps the language part.
    static void setCurrentLanguageCode(const std::string& code);

private:
    static Application* s_instance;
};

} // namespace stagekit
