#pragma once

#include "stagekit/director/GLView.h"

#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace stagekit {

// The desktop window. Its frame size is the window's size in points; mouse and finger input
// arrive in those points and the view turns them into touches in design coordinates. The
// left mouse button is touch 0, fingers take the lowest free ids from 1; the wheel scrolls
// what is under the pointer. Escape and Backspace are the Back key, F1 the Menu key.
// Minimising or hiding the window, or its losing the focus, is the player leaving it
// (GLView::leave); minimising or hiding also sends the application delegate to the
// background, showing it again brings it back; closing it ends the director.
class SdlView : public GLView {
public:
    static constexpr int kDefaultWidth = 360;
    static constexpr int kDefaultHeight = 640;
    // Points scrolled by one notch of the wheel.
    static constexpr float kWheelStep = 48.0f;

    // Opens a window of `width` x `height` points. Null when SDL's video does not start.
    static SdlView* create(const std::string& title, int width = kDefaultWidth,
                           int height = kDefaultHeight, bool resizable = true);
    ~SdlView() override;

    SDL_Window* getWindow() const { return _window; }

    // Hands one event to the handle* functions.
    void handleEvent(const SDL_Event& event);

    // Resizes the window too.
    void setFrameSize(float width, float height) override;
    void setViewName(const std::string& name) override;

    // The engine key for an SDL key, KEY_NONE for keys the game does not know.
    static KeyCode keyCodeFor(int32_t sdlKey);
    // Letters by where they sit (the US layout's names), so the board's column keys are the
    // same four fingers on every layout; other keys by what they are.
    static KeyCode keyCodeFor(int32_t sdlKey, int32_t sdlScancode);

protected:
    SdlView() = default;
    bool initWithTitle(const std::string& title, int width, int height, bool resizable);

private:
    SDL_Window* _window = nullptr;
    uint32_t _windowId = 0;
    bool _videoStarted = false;
};

} // namespace stagekit
