/*
 * Fits a design area into the window's frame and turns raw platform input into dispatched events.
 * Changes of frame or design size end in updateDesignResolution(), which sets the scales and
 * viewport rect that the point conversions and visible-area queries read. Mouse and finger calls
 * map a pointer to a small touch id and go through the handleTouches functions, which keep a slot
 * per touch, fill one reused event and dispatch it before returning. Leaving the window cancels
 * what is down before the application delegate hears of it.
 */
#include "stagekit/director/GLView.h"

#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventScroll.h"
#include "stagekit/events/Touch.h"

#include <algorithm>
#include <cmath>

namespace stagekit {

namespace {
GLContextAttrs g_contextAttrs;

// Rounds a design length up to whole units, ignoring float noise such as 720.00006.
float wholeUnits(float length) {
    // Subtracting 0.001 before the ceil brings 720.00006 to 719.99906, which rounds to 720 instead
    // of 721; a real fraction such as 1137.78 still gives 1138.
    return std::ceil(length - 1e-3f);
}
} // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_contextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return g_contextAttrs;
}

// Each slot owns one Touch for the life of the view. A press borrows its slot's object, so
// listeners see the same pointer from BEGAN to the last phase.
GLView::GLView() {
    for (TouchSlot& slot : _slots)
        slot.touch = new Touch();
}

GLView::~GLView() {
    for (TouchSlot& slot : _slots)
        safeRelease(slot.touch);
}

void GLView::end() {
    _ended = true;
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // A design size chosen by the application survives a resize; without one the design follows
    // the frame, which gives a scale of 1.
    if (!_designResolutionSet)
        _designResolutionSize = _frameSize;
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f)
        return;
    _designResolutionSize = Size(width, height);
    _designResolutionSet = true;
    _policy = policy;
    updateDesignResolution();
}

// Derives the scales and the viewport rect from the frame, the design size and the policy. With a
// 1920x1080 frame and a 960x640 design the raw scales are 2 and 1.6875: SHOW_ALL takes 1.6875 and
// leaves a 150 pixel bar left and right, NO_BORDER takes 2 and cuts 100 pixels off top and bottom.
void GLView::updateDesignResolution() {
    if (_frameSize.width <= 0.0f || _frameSize.height <= 0.0f ||
        _designResolutionSize.width <= 0.0f || _designResolutionSize.height <= 0.0f) {
        // With no usable sizes yet, a scale of 1 keeps the divisions in the conversions defined.
        _scaleX = _scaleY = 1.0f;
        _viewPortRect = Rect(0.0f, 0.0f, _frameSize.width, _frameSize.height);
        return;
    }
    _scaleX = _frameSize.width / _designResolutionSize.width;
    _scaleY = _frameSize.height / _designResolutionSize.height;
    switch (_policy) {
    case ResolutionPolicy::EXACT_FIT:
        break;
    case ResolutionPolicy::NO_BORDER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // The design width is overwritten here, but the height the scale comes from is untouched,
        // so a later resize starts from the same base. Rounding up keeps the frame covered: 1920 /
        // 1.6875 gives 1138 units, which span 1920.375 pixels.
        _designResolutionSize.width = wholeUnits(_frameSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = wholeUnits(_frameSize.height / _scaleY);
        break;
    }
    float viewWidth = _designResolutionSize.width * _scaleX;
    float viewHeight = _designResolutionSize.height * _scaleY;
    _viewPortRect = Rect((_frameSize.width - viewWidth) / 2.0f,
                         (_frameSize.height - viewHeight) / 2.0f, viewWidth, viewHeight);
}

// NO_BORDER is the policy that cuts the design area, so there the visible part is the frame
// divided by the scale: 1920x1080 at scale 2 shows 960x540 of a 960x640 design.
Size GLView::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER && _scaleX > 0.0f && _scaleY > 0.0f)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        return Vec2((_designResolutionSize.width - visible.width) / 2.0f,
                    (_designResolutionSize.height - visible.height) / 2.0f);
    }
    return Vec2::kZero;
}

Rect GLView::getWindowRect() const {
    if (_scaleX <= 0.0f || _scaleY <= 0.0f)
        return Rect(Vec2::kZero, _designResolutionSize);
    // Device y points down, so the frame's bottom left corner is (0, frame height). With SHOW_ALL
    // and a 150 pixel side bar at scale 1.6875, its design x is about -88.9.
    const Vec2 bottomLeft = convertToDesign(Vec2(0.0f, _frameSize.height));
    return Rect(bottomLeft.x, bottomLeft.y, _frameSize.width / _scaleX,
                _frameSize.height / _scaleY);
}

// Flips y against the design height after removing offset and scale. With scale 2, viewport y -100
// and design height 640, the frame's top edge maps to y = 590.
Vec2 GLView::convertToDesign(const Vec2& devicePoint) const {
    float x = (devicePoint.x - _viewPortRect.origin.x) / _scaleX;
    float yDown = (devicePoint.y - _viewPortRect.origin.y) / _scaleY;
    return Vec2(x, _designResolutionSize.height - yDown);
}

Vec2 GLView::convertToDevice(const Vec2& designPoint) const {
    float x = designPoint.x * _scaleX + _viewPortRect.origin.x;
    float y = (_designResolutionSize.height - designPoint.y) * _scaleY + _viewPortRect.origin.y;
    return Vec2(x, y);
}

// Input -----------------------------------------------------------------------------------

int GLView::findSlot(intptr_t platformId) const {
    // Freed slots keep their old platformId, and fresh ones hold 0, which is also the mouse's id,
    // so the active flag has to be tested as well.
    for (int i = 0; i < kMaxTouches; ++i)
        if (_slots[i].active && _slots[i].platformId == platformId)
            return i;
    return -1;
}

int GLView::findSlotToCarry(intptr_t platformId) const {
    int slot = findSlot(platformId);
    if (slot < 0)
        return -1;
    // A platform batch that names a finger twice: its first report stands.
    const std::vector<Touch*>& carried = _touchEvent.getTouches();
    if (std::find(carried.begin(), carried.end(), _slots[slot].touch) != carried.end())
        return -1;
    return slot;
}

int GLView::getActiveTouchCount() const {
    int count = 0;
    for (const TouchSlot& slot : _slots)
        if (slot.active)
            ++count;
    return count;
}

void GLView::dispatchTouchEvent(EventTouch::EventCode code) {
    if (_touchEvent.getTouches().empty())
        return;
    _touchEvent.setEventCode(code);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&_touchEvent);
    // The event object is reused, so these touches must not linger in it. Callers that need the
    // list afterwards have to note it down first.
    _touchEvent.clearTouches();
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
    _touchEvent.clearTouches();
    for (int i = 0; i < num; ++i) {
        if (findSlot(ids[i]) >= 0)
            continue; // already down: the platform repeated itself
        auto free = std::find_if(std::begin(_slots), std::end(_slots),
                                 [](const TouchSlot& s) { return !s.active; });
        // With all the slots taken the rest of the batch is dropped; later phases of those fingers
        // find no slot and are ignored too.
        if (free == std::end(_slots))
            break;
        free->active = true;
        free->platformId = ids[i];
        free->touch->setTouchInfo(static_cast<int>(ids[i]), convertToDesign(Vec2(xs[i], ys[i])));
        _touchEvent.addTouch(free->touch);
    }
    dispatchTouchEvent(EventTouch::EventCode::BEGAN);
}

void GLView::gatherMoves(int num, intptr_t ids[], float xs[], float ys[]) {
    _touchEvent.clearTouches();
    for (int i = 0; i < num; ++i) {
        int slot = findSlotToCarry(ids[i]);
        if (slot < 0)
            continue;
        _slots[slot].touch->moveTo(convertToDesign(Vec2(xs[i], ys[i])));
        _touchEvent.addTouch(_slots[slot].touch);
    }
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
    gatherMoves(num, ids, xs, ys);
    dispatchTouchEvent(EventTouch::EventCode::MOVED);
}

void GLView::handleTouchesEndOrCancel(EventTouch::EventCode code, int num, intptr_t ids[],
                                      float xs[], float ys[]) {
    gatherMoves(num, ids, xs, ys);
    // The slots stay taken while the listeners hear the touches' last phase.
    const std::vector<Touch*>& lifted = _touchEvent.getTouches();
    // Noted down before the dispatch, which empties the event's list. Freeing the slots only
    // afterwards keeps a press begun by a listener from taking a Touch still being reported.
    bool ending[kMaxTouches];
    for (int i = 0; i < kMaxTouches; ++i)
        ending[i] = std::find(lifted.begin(), lifted.end(), _slots[i].touch) != lifted.end();
    dispatchTouchEvent(code);
    for (int i = 0; i < kMaxTouches; ++i)
        if (ending[i])
            _slots[i].active = false;
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
    handleTouchesEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
    handleTouchesEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLView::touchAt(EventTouch::EventCode phase, intptr_t id, const Vec2& designPoint) {
    const Vec2 device = convertToDevice(designPoint);
    intptr_t ids[1] = {id};
    float xs[1] = {device.x};
    float ys[1] = {device.y};
    switch (phase) {
    case EventTouch::EventCode::BEGAN:
        handleTouchesBegin(1, ids, xs, ys);
        break;
    case EventTouch::EventCode::MOVED:
        handleTouchesMove(1, ids, xs, ys);
        break;
    case EventTouch::EventCode::ENDED:
        handleTouchesEnd(1, ids, xs, ys);
        break;
    case EventTouch::EventCode::CANCELLED:
        handleTouchesCancel(1, ids, xs, ys);
        break;
    }
}

// Pointers ---------------------------------------------------------------------------------

void GLView::mouseDown(float x, float y) {
    if (_mouseDown)
        return;
    intptr_t id = 0;
    _mouseX = x;
    _mouseY = y;
    _mouseDown = true;
    handleTouchesBegin(1, &id, &x, &y);
}

void GLView::mouseMove(float x, float y) {
    if (!_mouseDown)
        return;
    intptr_t id = 0;
    _mouseX = x;
    _mouseY = y;
    handleTouchesMove(1, &id, &x, &y);
}

void GLView::mouseUp(float x, float y) {
    if (!_mouseDown)
        return;
    intptr_t id = 0;
    _mouseX = x;
    _mouseY = y;
    // Cleared before the dispatch, so cancelTouches() called from a listener does not end the same
    // press twice.
    _mouseDown = false;
    handleTouchesEnd(1, &id, &x, &y);
}

intptr_t GLView::fingerId(int64_t finger, bool create) {
    for (const Finger& f : _fingers)
        if (f.platformFinger == finger)
            return f.id;
    if (!create)
        return -1;
    // Searches upwards for the first free id: with 1 and 3 held, the new finger gets 2. Id 0 is
    // left to the mouse.
    intptr_t id = 1;
    while (
        std::any_of(_fingers.begin(), _fingers.end(), [id](const Finger& f) { return f.id == id; }))
        ++id;
    _fingers.push_back({finger, id, 0.0f, 0.0f});
    return id;
}

void GLView::releaseFinger(int64_t finger) {
    _fingers.erase(std::remove_if(_fingers.begin(), _fingers.end(),
                                  [finger](const Finger& f) { return f.platformFinger == finger; }),
                   _fingers.end());
}

void GLView::fingerDown(int64_t finger, float x, float y) {
    intptr_t id = fingerId(finger, true);
    for (Finger& f : _fingers)
        if (f.id == id) {
            f.x = x;
            f.y = y;
        }
    handleTouchesBegin(1, &id, &x, &y);
}

void GLView::fingerMove(int64_t finger, float x, float y) {
    intptr_t id = fingerId(finger, false);
    if (id < 0)
        return;
    for (Finger& f : _fingers)
        if (f.id == id) {
            f.x = x;
            f.y = y;
        }
    handleTouchesMove(1, &id, &x, &y);
}

void GLView::fingerUp(int64_t finger, float x, float y, bool cancelled) {
    intptr_t id = fingerId(finger, false);
    if (id < 0)
        return;
    if (cancelled)
        handleTouchesCancel(1, &id, &x, &y);
    else
        handleTouchesEnd(1, &id, &x, &y);
    // The id is given back after the dispatch, so another finger put down by a listener meanwhile
    // gets a different one.
    releaseFinger(finger);
}

void GLView::cancelTouches() {
    if (_mouseDown) {
        _mouseDown = false;
        intptr_t id = 0;
        float x = _mouseX, y = _mouseY;
        handleTouchesCancel(1, &id, &x, &y);
    }
    std::vector<Finger> fingers;
    // Listeners may add or lift fingers while the loop runs, so it walks a list of its own, and a
    // nested cancelTouches() does not find these fingers again.
    fingers.swap(_fingers);
    for (Finger& f : fingers)
        handleTouchesCancel(1, &f.id, &f.x, &f.y);
}

void GLView::leave() {
    cancelTouches();
    if (Application* app = Application::getInstance())
        app->applicationDidLeave();
}

void GLView::enterBackground() {
    if (_inBackground)
        return;
    // Set before the touches are cancelled, so listeners already see isInBackground() as true.
    _inBackground = true;
    cancelTouches();
    if (Application* app = Application::getInstance())
        app->applicationDidEnterBackground();
}

void GLView::enterForeground() {
    if (!_inBackground)
        return;
    _inBackground = false;
    if (Application* app = Application::getInstance())
        app->applicationWillEnterForeground();
}

void GLView::handleKey(KeyCode keyCode, bool pressed) {
    EventKeyboard event(keyCode, pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLView::handleScroll(float x, float y, float dx, float dy) {
    if (dx == 0.0f && dy == 0.0f)
        return;
    // The position goes through the full conversion; the distance is only scaled, without offset
    // or flip, so a positive dy still means down the page.
    EventScroll event(convertToDesign(Vec2(x, y)), Vec2(dx / _scaleX, dy / _scaleY));
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace stagekit
