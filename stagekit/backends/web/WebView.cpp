/*
 * Turns the browser's events on a canvas into the view's touches, scrolls and keys, and keeps the
 * canvas's drawing buffer at the size of the screen's pixels. `create` finds the canvas, sizes it
 * and registers the callbacks; each callback gets the view back from its user pointer and calls a
 * method on it. Positions and the frame size are in CSS points, only the drawing buffer is in
 * device pixels. A callback's result tells the browser whether the event was used up: EM_TRUE
 * suppresses its default action.
 */
#include "stagekit/backends/web/WebView.h"

#include "stagekit/director/Director.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

extern "C" void stagekitView_canvasOrigin(const char* selector, float* out);

namespace stagekit {

namespace {

// CSS points scrolled by a wheel that counts in lines.
constexpr float kWheelLine = 16.0f;

// The browser holds this bare pointer without a reference, which is why the destructor has to
// unregister the callbacks.
WebView* fromUser(void* user) {
    return static_cast<WebView*>(user);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebView* view = fromUser(user);
    // Moves and releases are heard on the whole document: its positions are the window's.
    const Vec2 at =
        view->canvasPoint(static_cast<float>(e->clientX), static_cast<float>(e->clientY));
    const float x = at.x, y = at.y;
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        // 0 is the left button; presses and releases of the others are left to the browser.
        if (e->button != 0)
            return EM_FALSE;
        view->mouseDown(x, y);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        view->mouseMove(x, y);
        // Heard on the whole document, so moves and releases are not used up: the rest of the page
        // still needs them.
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button != 0)
            return EM_FALSE;
        view->mouseUp(x, y);
        return EM_FALSE;
    default:
        return EM_FALSE;
    }
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
    // Ctrl with the wheel, or a touchpad's pinch, zooms the page: the browser's.
    if (e->mouse.ctrlKey)
        return EM_FALSE;
    WebView* view = fromUser(user);
    // Deltas come in pixels, lines or pages, and all become points. 3 lines scroll 3 * 16 = 48;
    // one page scrolls the height of the frame.
    float unit = 1.0f;
    if (e->deltaMode == DOM_DELTA_LINE)
        unit = kWheelLine;
    else if (e->deltaMode == DOM_DELTA_PAGE)
        unit = view->getFrameSize().height;
    const Vec2 at = view->canvasPoint(static_cast<float>(e->mouse.clientX),
                                      static_cast<float>(e->mouse.clientY));
    view->handleScroll(at.x, at.y, static_cast<float>(e->deltaX) * unit,
                       static_cast<float>(e->deltaY) * unit);
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebView* view = fromUser(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // An event lists every finger on the screen, also those that did not move; only the
        // changed ones are passed on.
        if (!t.isChanged)
            continue;
        // targetX and targetY already count from the canvas, so canvasPoint is not needed here.
        const float x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            view->fingerDown(t.identifier, x, y);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            view->fingerMove(t.identifier, x, y);
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            view->fingerUp(t.identifier, x, y, false);
            break;
        // Of the four registered touch events this leaves touchcancel; `true` marks the finger as
        // cancelled, not lifted.
        default:
            view->fingerUp(t.identifier, x, y, true);
            break;
        }
    }
    // Handled: the browser makes no mouse events of the fingers and does not scroll.
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    // Auto-repeat does not reach the game, but a known key still counts as used, or a held arrow
    // key would scroll the page.
    if (e->repeat)
        return WebView::keyCodeFor(e->key, e->code) != KeyCode::KEY_NONE;
    return fromUser(user)->key(e->key, e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    if (e->hidden) {
        // Leaving comes first, so held touches are cancelled before the application goes to the
        // background.
        fromUser(user)->leave();
        fromUser(user)->enterBackground();
    } else
        fromUser(user)->enterForeground();
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
    // The event's own sizes are the window's; the canvas is measured instead.
    fromUser(user)->updateCanvasSize();
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
    // A finger or button held while the page loses focus never reports its release: leaving
    // cancels it.
    fromUser(user)->leave();
    return EM_FALSE;
}

} // namespace

// The view is returned autoreleased: whoever keeps it must retain it. Null when the selector finds
// no canvas.
WebView* WebView::create(const std::string& canvasSelector) {
    auto* view = new WebView();
    if (!view->initWithCanvas(canvasSelector)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

WebView::~WebView() {
    if (!_canvas.empty()) // listened
        listen(false);
}

bool WebView::initWithCanvas(const std::string& canvasSelector) {
    _canvas = canvasSelector;
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(_canvas.c_str(), &cssWidth, &cssHeight) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    _viewName = canvasSelector;
    // Sizing comes before listening, so that the first event already finds a frame size. It reads
    // `_canvas`, which must be set by then.
    updateCanvasSize();
    listen(true);
    return true;
}

// A null callback removes the handler, so one list serves both registering and removing. A new
// event added here is also removed by the destructor.
void WebView::listen(bool on) {
    const char* canvas = _canvas.c_str();
    void* user = on ? this : nullptr;
    const auto mouse = on ? onMouse : nullptr;
    const auto touch = on ? onTouch : nullptr;
    const auto key = on ? onKey : nullptr;
    emscripten_set_mousedown_callback(canvas, user, EM_TRUE, mouse);
    // Moves and releases outside the canvas still belong to a press that began on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, user, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, user, EM_TRUE, mouse);
    emscripten_set_wheel_callback(canvas, user, EM_TRUE, on ? onWheel : nullptr);
    emscripten_set_touchstart_callback(canvas, user, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, user, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, user, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, user, EM_TRUE, touch);
    // Keys are heard on the window because a canvas gets key events only while it has the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, key);
    emscripten_set_visibilitychange_callback(user, EM_TRUE, on ? onVisibility : nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE,
                                   on ? onResize : nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE,
                                 on ? onBlur : nullptr);
}

// A canvas of 360 by 640 points at a pixel ratio of 1.5 gets a buffer of 540 by 960, while the
// frame size stays 360 by 640. Runs once at the start and after every resize of the window.
void WebView::updateCanvasSize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(_canvas.c_str(), &cssWidth, &cssHeight);
    // A ratio below 1, as on a page zoomed out, counts as 1, so the buffer does not get coarser
    // than the points.
    _pixelRatio = static_cast<float>(std::max(1.0, emscripten_get_device_pixel_ratio()));
    // At least one pixel, also while the canvas has no size in the layout.
    _pixelWidth = std::max(1, static_cast<int>(std::lround(cssWidth * _pixelRatio)));
    _pixelHeight = std::max(1, static_cast<int>(std::lround(cssHeight * _pixelRatio)));
    emscripten_set_canvas_element_size(_canvas.c_str(), _pixelWidth, _pixelHeight);
    const Size frame(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
    // A canvas without area keeps the last frame size, and an unchanged size is not reported
    // again. The qualified call goes straight to GLView's own version, past any override.
    if (frame.width > 0.0f && frame.height > 0.0f &&
        (frame.width != _frameSize.width || frame.height != _frameSize.height))
        GLView::setFrameSize(frame.width, frame.height);
}

// The origin is asked for each time because scrolling or a new layout moves the canvas. A pointer
// at 130, 80 over a canvas that starts at 100, 50 is at 30, 30.
Vec2 WebView::canvasPoint(float clientX, float clientY) const {
    float origin[2] = {0.0f, 0.0f};
    stagekitView_canvasOrigin(_canvas.c_str(), origin);
    return Vec2(clientX - origin[0], clientY - origin[1]);
}

// The result becomes the event callback's, so a key the game does not know keeps its meaning in
// the browser.
bool WebView::key(const std::string& domKey, const std::string& domCode, bool pressed) {
    const KeyCode code = keyCodeFor(domKey, domCode);
    if (code == KeyCode::KEY_NONE)
        return false;
    handleKey(code, pressed);
    return true;
}

// The position decides first: on a French keyboard the key that prints "q" has the code "KeyA" and
// gives KEY_A. Other codes fall back to what the key prints or is called.
KeyCode WebView::keyCodeFor(const std::string& domKey, const std::string& domCode) {
    // "KeyA" names the key where A is on a US keyboard, whatever the layout prints on it.
    if (domCode.size() == 4 && domCode.compare(0, 3, "Key") == 0 && domCode[3] >= 'A' &&
        domCode[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + domCode[3] - 'A');
    return keyCodeFor(domKey);
}

KeyCode WebView::keyCodeFor(const std::string& domKey) {
    // Relies on the letters, the digits and F2 to F12 each having consecutive values in KeyCode.
    auto offset = [](KeyCode first, int n) {
        return static_cast<KeyCode>(static_cast<int>(first) + n);
    };
    // One byte means one ASCII character. A letter such as "é" takes two bytes in UTF-8, passes
    // this block and ends as KEY_NONE.
    if (domKey.size() == 1) {
        const char c = domKey[0];
        if (c >= 'a' && c <= 'z')
            return offset(KeyCode::KEY_A, c - 'a');
        if (c >= 'A' && c <= 'Z')
            return offset(KeyCode::KEY_A, c - 'A');
        if (c >= '0' && c <= '9')
            return offset(KeyCode::KEY_0, c - '0');
        if (c == ' ')
            return KeyCode::KEY_SPACE;
        if (c == '-')
            return KeyCode::KEY_MINUS;
        if (c == '=')
            return KeyCode::KEY_EQUAL;
        return KeyCode::KEY_NONE;
    }
    // F1 is left for the table below, where it is the Menu key. "F5" gives 5 and so KEY_F2 + 3.
    // "F13" is out of range, and a name such as "Find" reads as 0; both go on to the table.
    if (domKey.size() >= 2 && domKey[0] == 'F' && domKey != "F1") {
        const int n = std::atoi(domKey.c_str() + 1);
        if (n >= 2 && n <= 12)
            return offset(KeyCode::KEY_F2, n - 2);
    }
    static const struct {
        const char* name;
        KeyCode code;
    } named[] = {
        {"Escape", KeyCode::KEY_BACK},
        {"Backspace", KeyCode::KEY_BACK},
        {"BrowserBack", KeyCode::KEY_BACK},
        {"F1", KeyCode::KEY_MENU},
        {"ContextMenu", KeyCode::KEY_MENU},
        {"Enter", KeyCode::KEY_ENTER},
        {"Tab", KeyCode::KEY_TAB},
        {"Shift", KeyCode::KEY_SHIFT},
        {"Control", KeyCode::KEY_CTRL},
        {"Alt", KeyCode::KEY_ALT},
        {"Delete", KeyCode::KEY_DELETE},
        {"Insert", KeyCode::KEY_INSERT},
        {"Home", KeyCode::KEY_HOME},
        {"End", KeyCode::KEY_END},
        {"PageUp", KeyCode::KEY_PG_UP},
        {"PageDown", KeyCode::KEY_PG_DOWN},
        {"ArrowLeft", KeyCode::KEY_LEFT_ARROW},
        {"ArrowRight", KeyCode::KEY_RIGHT_ARROW},
        {"ArrowUp", KeyCode::KEY_UP_ARROW},
        {"ArrowDown", KeyCode::KEY_DOWN_ARROW},
    };
    // Names are compared whole and with their case, as the browser spells them.
    for (const auto& n : named)
        if (domKey == n.name)
            return n.code;
    return KeyCode::KEY_NONE;
}

} // namespace stagekit
