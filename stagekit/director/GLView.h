#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/base/Ref.h"
#include "stagekit/events/EventKeyboard.h"
#include "stagekit/events/EventTouch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stagekit {

class Touch;

// How the design resolution is fitted into the frame.
enum class ResolutionPolicy {
    // Stretches each axis on its own; nothing is cut, nothing is left over.
    EXACT_FIT,
    // One uniform scale that fills the frame; the design area's edges may be cut off.
    NO_BORDER,
    // One uniform scale that shows the whole design area, centred; bars where the shapes differ.
    SHOW_ALL,
    // Keeps the design height and widens or narrows the design width to the frame's shape.
    FIXED_HEIGHT,
    // Keeps the design width and raises or lowers the design height to the frame's shape.
    FIXED_WIDTH,
};

// Bits of the drawing surface the application asks for before the view exists.
struct GLContextAttrs {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

// The window (or the phone's surface). Maps the frame, in device pixels with y down, onto the
// design resolution with y up, and turns the platform's touches and keys into events.
class GLView : public Ref {
public:
    static constexpr int kMaxTouches = 10;

    ~GLView() override;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    virtual bool isOpenGLReady() { return true; }
    // Asks the window to close; the loop that drives the director stops when it sees it.
    virtual void end();
    virtual bool windowShouldClose() const { return _ended; }

    virtual void setFrameSize(float width, float height);
    virtual Size getFrameSize() const { return _frameSize; }
    virtual void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

    // Until this is called the design resolution follows the frame size one to one.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // The part of the design area that is on screen, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Device pixels per design unit.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Where the design area lands in the frame, in device pixels from the top left.
    const Rect& getViewPortRect() const { return _viewPortRect; }
    // The whole frame in design coordinates: the design area and the margins a fitted policy
    // leaves around it (the origin is negative where there are margins).
    Rect getWindowRect() const;

    // Device point (y down from the frame's top) to design coordinates (y up), and back.
    Vec2 convertToDesign(const Vec2& devicePoint) const;
    Vec2 convertToDevice(const Vec2& designPoint) const;

    // Platform input, in device points. A touch keeps the platform's id; unknown ids are ignored
    // in the later phases, and at most kMaxTouches fingers are tracked at once.
    void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
    void handleKey(KeyCode keyCode, bool pressed);
    // The wheel, or a touchpad's two-finger scroll, with the pointer at (x, y): by dx device
    // points to the right and dy down the page (towards the end of a list).
    void handleScroll(float x, float y, float dx, float dy);
    // One finger's phase at a design point, put in as the platform would put it: turned into
    // device points and handed to the phase's handle* function, so the view's own conversion
    // is on the way. For what plays the stage itself: the bot, the tour, tests.
    void touchAt(EventTouch::EventCode phase, intptr_t id, const Vec2& designPoint);

    // Touches currently down.
    int getActiveTouchCount() const;

    // A platform's pointers, in device points: the left mouse button is touch 0, a finger
    // takes the lowest id from 1 that no finger down holds, by the platform's own finger id.
    // A press already down, or a move or release of what is not down, is ignored.
    void mouseDown(float x, float y);
    void mouseMove(float x, float y);
    void mouseUp(float x, float y);
    void fingerDown(int64_t finger, float x, float y);
    void fingerMove(int64_t finger, float x, float y);
    void fingerUp(int64_t finger, float x, float y, bool cancelled = false);
    // Cancels the mouse press and every finger down, where each last was (the view lost the
    // focus, or went out of sight).
    void cancelTouches();

    // The player left the window (it went out of sight, was minimised or lost the focus): the
    // touches down are cancelled and the application delegate hears it, each time. The one
    // signal for leaving, whatever the backend; called before enterBackground when both apply.
    void leave();

    // The application going out of sight and coming back: the touches down are cancelled and
    // the application delegate hears it, once for each change.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _inBackground; }

protected:
    GLView();
    void updateDesignResolution();

    Size _frameSize;
    Size _designResolutionSize;
    bool _designResolutionSet = false;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    Rect _viewPortRect;
    std::string _viewName;
    bool _ended = false;

private:
    struct TouchSlot {
        intptr_t platformId = 0;
        Touch* touch = nullptr;
        bool active = false;
    };
    void handleTouchesEndOrCancel(EventTouch::EventCode code, int num, intptr_t ids[], float xs[],
                                  float ys[]);
    // Moves each finger of the batch that is down, once, and gathers them into the event.
    void gatherMoves(int num, intptr_t ids[], float xs[], float ys[]);
    void dispatchTouchEvent(EventTouch::EventCode code);
    int findSlot(intptr_t platformId) const;
    // The slot of a finger that is down and not yet in the event being built, else -1.
    int findSlotToCarry(intptr_t platformId) const;

    // The engine id of a platform finger; with `create`, a new one for a finger not yet down.
    // -1 when there is none.
    intptr_t fingerId(int64_t finger, bool create);
    void releaseFinger(int64_t finger);

    TouchSlot _slots[kMaxTouches];
    EventTouch _touchEvent; // reused: dispatching a touch does not allocate
    bool _inBackground = false;
    bool _mouseDown = false;
    float _mouseX = 0.0f;
    float _mouseY = 0.0f;
    // Platform finger -> engine touch id, and where the finger last was.
    struct Finger {
        int64_t platformFinger;
        intptr_t id;
        float x;
        float y;
    };
    std::vector<Finger> _fingers;
};

} // namespace stagekit
