/*
 * Opens an SDL window, keeps the base GLView's frame size and name in step with it, and turns SDL
 * events into the view's touch, scroll, key and lifecycle calls. create() builds a view and runs
 * initWithTitle(); after that, events are passed one at a time to handleEvent(). Sizes and pointer
 * positions are in SDL window units rather than pixels, and _frameSize also scales finger
 * positions. Keys go through keyCodeFor(), which returns KEY_NONE for those it does not map.
 */
#include "stagekit/backends/sdl2/SdlView.h"

#include "stagekit/director/Director.h"

#include <SDL.h>

#include <new>

namespace stagekit {

SdlView* SdlView::create(const std::string& title, int width, int height, bool resizable) {
    auto* view = new (std::nothrow) SdlView();
    // A failed init may leave video started without a window. The delete below still cleans that
    // up, because the destructor checks each of the two separately.
    if (view && view->initWithTitle(title, width, height, resizable)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool SdlView::initWithTitle(const std::string& title, int width, int height, bool resizable) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("SdlView: no video: %s", SDL_GetError());
        return false;
    }
    // Set only after SDL_InitSubSystem succeeds, so that the destructor gives back exactly the
    // reference taken here. SDL counts these references per subsystem.
    _videoStarted = true;
    width = width > 0 ? width : kDefaultWidth;
    height = height > 0 ? height : kDefaultHeight;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!_window) {
        SDL_Log("SdlView: cannot open a window: %s", SDL_GetError());
        return false;
    }
    _windowId = SDL_GetWindowID(_window);
    GLView::setViewName(title);
    int w = width, h = height;
    // The system may grant another size than the one asked for, so the frame takes the window's
    // real size. The base setter is called by name because the override would try to resize the
    // window.
    SDL_GetWindowSize(_window, &w, &h);
    GLView::setFrameSize(static_cast<float>(w), static_cast<float>(h));
    return true;
}

SdlView::~SdlView() {
    // The window has to go before the video subsystem that owns it shuts down.
    if (_window)
        SDL_DestroyWindow(_window);
    if (_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlView::setFrameSize(float width, float height) {
    GLView::setFrameSize(width, height);
    if (!_window)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    const int wantW = static_cast<int>(width), wantH = static_cast<int>(height);
    // Fractions are cut off, so 800.7 asks for 800. A size below 1 leaves the window alone, though
    // the base class has already stored it, and a window that already fits is not resized again.
    if (wantW > 0 && wantH > 0 && (w != wantW || h != wantH))
        SDL_SetWindowSize(_window, wantW, wantH);
}

void SdlView::setViewName(const std::string& name) {
    GLView::setViewName(name);
    if (_window)
        SDL_SetWindowTitle(_window, name.c_str());
}

void SdlView::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the last window normally makes SDL send SDL_QUIT after the window's close event,
        // so this ending can be requested twice. Without a Director the view ends itself instead
        // of creating one.
        if (Director::hasInstance())
            Director::getInstance()->end();
        else
            end();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        leave();
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != _windowId)
            break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Calls the base setter, since the window already has this size and the override would
            // only ask SDL about it again.
            GLView::setFrameSize(static_cast<float>(event.window.data1),
                                 static_cast<float>(event.window.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            leave();
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // SDL also reports SHOWN when a window first appears, so enterForeground() can come
        // without an earlier enterBackground().
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            enterForeground();
            break;
        // Losing focus only calls leave(); a window that is still visible does not go to the
        // background.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            leave();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (Director::hasInstance())
                Director::getInstance()->end();
            else
                end();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL can mimic a mouse from touches. Those events are dropped because the finger cases
        // below already report the same touch.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            event.button.windowID != _windowId)
            break;
        const float x = static_cast<float>(event.button.x);
        const float y = static_cast<float>(event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN)
            mouseDown(x, y);
        else
            mouseUp(x, y);
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            mouseMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.windowID != _windowId)
            break;
        // SDL counts notches (fractions of one from a touchpad), up being away from the user.
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // Vertical motion changes sign: one notch away from the user (preciseY 1) gives
        // -kWheelStep, or +kWheelStep when the direction is flipped. Horizontal motion keeps SDL's
        // sign.
        handleScroll(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY),
                     sign * event.wheel.preciseX * kWheelStep,
                     -sign * event.wheel.preciseY * kWheelStep);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const float x = event.tfinger.x * _frameSize.width;
        // With a frame 600 high, a finger at 0.25 lands at y = 150, the same units as the mouse
        // positions.
        const float y = event.tfinger.y * _frameSize.height;
        if (event.type == SDL_FINGERDOWN)
            fingerDown(event.tfinger.fingerId, x, y);
        else if (event.type == SDL_FINGERMOTION)
            fingerMove(event.tfinger.fingerId, x, y);
        else
            fingerUp(event.tfinger.fingerId, x, y);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is dropped, so holding a key gives a single press until its release.
        if (event.type == SDL_KEYDOWN && event.key.repeat)
            break;
        const KeyCode key = keyCodeFor(event.key.keysym.sym, event.key.keysym.scancode);
        if (key != KeyCode::KEY_NONE)
            handleKey(key, event.type == SDL_KEYDOWN);
        break;
    }
    default:
        break;
    }
}

// Letters go by physical position, the rest by the layout's key. On a French AZERTY keyboard the
// key that types "a" sits at SDL_SCANCODE_Q and gives KEY_Q.
KeyCode SdlView::keyCodeFor(int32_t sdlKey, int32_t sdlScancode) {
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + sdlScancode -
                                    SDL_SCANCODE_A);
    return keyCodeFor(sdlKey);
}

// The range checks rely on both SDL's keys and KeyCode's values being consecutive: SDLK_c is 2
// past SDLK_a, giving KEY_A + 2.
KeyCode SdlView::keyCodeFor(int32_t sdlKey) {
    auto offset = [](KeyCode first, int n) {
        return static_cast<KeyCode>(static_cast<int>(first) + n);
    };
    // Still reached from the overload above when a layout puts a letter on a non-letter position,
    // such as "m" on AZERTY's semicolon key.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return offset(KeyCode::KEY_A, sdlKey - SDLK_a);
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return offset(KeyCode::KEY_0, sdlKey - SDLK_0);
    // Starts at 1 because SDL places keypad 0 after keypad 9; the switch handles that key.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
        return offset(KeyCode::KEY_1, sdlKey - SDLK_KP_1);
    // F1 is left out because it serves as the menu key below.
    if (sdlKey >= SDLK_F2 && sdlKey <= SDLK_F12)
        return offset(KeyCode::KEY_F2, sdlKey - SDLK_F2);
    switch (sdlKey) {
    case SDLK_ESCAPE:
    // Backspace shares KEY_BACK with Escape and Android's back button, so a listener cannot tell
    // them apart.
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::KEY_BACK;
    case SDLK_F1:
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return KeyCode::KEY_MENU;
    case SDLK_KP_0:
        return KeyCode::KEY_0;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return KeyCode::KEY_ENTER;
    case SDLK_SPACE:
        return KeyCode::KEY_SPACE;
    case SDLK_TAB:
        return KeyCode::KEY_TAB;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KeyCode::KEY_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return KeyCode::KEY_CTRL;
    case SDLK_LALT:
    case SDLK_RALT:
        return KeyCode::KEY_ALT;
    case SDLK_DELETE:
        return KeyCode::KEY_DELETE;
    case SDLK_INSERT:
        return KeyCode::KEY_INSERT;
    case SDLK_HOME:
        return KeyCode::KEY_HOME;
    case SDLK_END:
        return KeyCode::KEY_END;
    case SDLK_PAGEUP:
        return KeyCode::KEY_PG_UP;
    case SDLK_PAGEDOWN:
        return KeyCode::KEY_PG_DOWN;
    case SDLK_LEFT:
        return KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT:
        return KeyCode::KEY_RIGHT_ARROW;
    case SDLK_UP:
        return KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN:
        return KeyCode::KEY_DOWN_ARROW;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return KeyCode::KEY_MINUS;
    case SDLK_EQUALS:
    case SDLK_KP_EQUALS:
        return KeyCode::KEY_EQUAL;
    case SDLK_COMMA:
        return KeyCode::KEY_COMMA;
    case SDLK_PERIOD:
        return KeyCode::KEY_PERIOD;
    case SDLK_SLASH:
        return KeyCode::KEY_SLASH;
    case SDLK_SEMICOLON:
        return KeyCode::KEY_SEMICOLON;
    default:
        return KeyCode::KEY_NONE;
    }
}

} // namespace stagekit
