/*
 * Scrolls and zooms a container node behind a fixed view by changing the container's position and
 * scale. Finger moves, the wheel, timed animations and the glide after a release all end in
 * moveContainerTo, which sets the position and tells the delegate. A touch runs from onTouchBegan
 * through onTouchMoved to endTouch, which starts the glide or brings the container back within the
 * limits. The glide and the animation are scheduled callbacks, each paired with a flag that its
 * stop method clears. A new touch, or a wheel turn that moves the container, stops both first.
 */
#include "stagekit/ui/ScrollView.h"

#include "stagekit/base/Macros.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerScroll.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/EventScroll.h"
#include "stagekit/events/Touch.h"
#include "stagekit/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace stagekit {

namespace {
// Short keys stay within the string's inline buffer, so scheduling does not allocate them.
const char* const kDecelerateKey = "sv.decelerate";
const char* const kAnimateKey = "sv.animate";
} // namespace

ScrollView* ScrollView::create() {
    return autoreleaseIfInitialised(new (std::nothrow) ScrollView(),
                                    [](ScrollView* view) { return view->init(); });
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return autoreleaseIfInitialised(new (std::nothrow) ScrollView(), [&](ScrollView* view) {
        return view->initWithViewSize(viewSize, container);
    });
}

bool ScrollView::init() {
    return initWithViewSize(Size(200.0f, 200.0f));
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init())
        return false;
    if (!container) {
        container = Node::create();
        if (!container)
            return false;
        // A container made here is as large as the view, so there is nothing to scroll until
        // setContentSize enlarges it. One passed in keeps its own size.
        container->setContentSize(viewSize);
    }
    setContainer(container);
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

ScrollView::~ScrollView() {
    // The callbacks capture this, so both listeners leave the dispatcher before the object is
    // gone.
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        safeRelease(_touchListener);
    }
    if (_wheelListener) {
        _eventDispatcher->removeEventListener(_wheelListener);
        safeRelease(_wheelListener);
    }
}

// Offset ----------------------------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : Vec2();
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0.0f, 0.0f);
}

// The scaled size counts: a view 200 wide over a container 300 wide at scale 2 gives 200 - 600 =
// -400. A container 100 wide would give +100, which the cap turns into 0.
Vec2 ScrollView::minContainerOffset() const {
    if (!_container)
        return Vec2();
    const Size& size = _container->getContentSize();
    // A container smaller than the view rests at the bottom left.
    return Vec2(std::min(_viewSize.width - size.width * _container->getScaleX(), 0.0f),
                std::min(_viewSize.height - size.height * _container->getScaleY(), 0.0f));
}

// With a view 200 tall and a container 500 tall, y is -300, which puts the container's top edge at
// -300 + 500 = 200, the top of the view.
Vec2 ScrollView::offsetShowingTop() const {
    return Vec2(maxContainerOffset().x, minContainerOffset().y);
}

// std::clamp needs low <= high. That holds because minContainerOffset never exceeds 0 and
// maxContainerOffset is 0.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 low = minContainerOffset(), high = maxContainerOffset();
    return Vec2(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    // An animation left running would overwrite this offset on its next tick.
    stopAnimatedScroll();
    moveContainerTo(_bounceable ? offset : clampOffset(offset));
}

// A bounceable view accepts a target outside the limits as it is. A duration of zero or less moves
// at once, which also keeps animate from dividing by zero.
void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    stopAnimatedScroll();
    Vec2 target = _bounceable ? offset : clampOffset(offset);
    if (duration <= 0.0f || !_container) {
        moveContainerTo(target);
        return;
    }
    _animating = true;
    _animationFrom = getContentOffset();
    _animationTo = target;
    _animationDuration = duration;
    _animationElapsed = 0.0f;
    schedule([this](float dt) { animate(dt); }, kAnimateKey);
}

void ScrollView::animate(float dt) {
    _animationElapsed += dt;
    // The small tolerance absorbs rounding in the summed time: three ticks of 0.05 finish a 0.15
    // second animation even if their sum falls a hair short. The last tick uses the exact target
    // instead of an interpolated one.
    bool done = _animationElapsed + 1e-5f >= _animationDuration;
    Vec2 offset =
        done ? _animationTo
             : Vec2::lerp(_animationFrom, _animationTo, _animationElapsed / _animationDuration);
    // Stopping comes before the move because the move calls the delegate. The delegate then sees
    // the animation as over, and one it starts in the callback is not cancelled here.
    if (done)
        stopAnimatedScroll();
    moveContainerTo(offset);
}

void ScrollView::stopAnimatedScroll() {
    if (!_animating)
        return;
    _animating = false;
    unschedule(kAnimateKey);
}

// A container already inside the limits is not moved, so the delegate hears nothing.
void ScrollView::relocateContainer(bool animated) {
    Vec2 current = getContentOffset();
    Vec2 inside = clampOffset(current);
    if (inside != current)
        setContentOffset(inside, animated);
}

// The class's own code changes the offset only through here, so the delegate is told each time,
// even when the new offset equals the old one.
void ScrollView::moveContainerTo(const Vec2& offset) {
    if (!_container)
        return;
    _container->setPosition(offset);
    onScroll();
}

void ScrollView::onScroll() {
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::onZoom() {
    if (_delegate)
        _delegate->scrollViewDidZoom(this);
}

// Zoom ------------------------------------------------------------------------------------

void ScrollView::setZoomScale(float scale) {
    if (!_container)
        return;
    scale = std::clamp(scale, _minScale, _maxScale);
    if (_container->getScaleX() == scale && _container->getScaleY() == scale)
        return;
    // Keep the point under the view's centre where it is.
    Vec2 centre(_viewSize.width * 0.5f, _viewSize.height * 0.5f);
    Vec2 offset = getContentOffset();
    // Takes the centre into the container's unscaled coordinates. With a view 200 wide, offset
    // -100 and scale 1, the point is (100 + 100) / 1 = 200. At scale 2 the new offset is 100 - 200
    // * 2 = -300, and (100 + 300) / 2 is 200 again.
    Vec2 inContainer((centre.x - offset.x) / _container->getScaleX(),
                     (centre.y - offset.y) / _container->getScaleY());
    _container->setScale(scale);
    moveContainerTo(centre - inContainer * scale);
    onZoom();
}

// The x scale stands for both axes, as setZoomScale sets them together.
float ScrollView::getZoomScale() const {
    return _container ? _container->getScaleX() : 1.0f;
}

// Sizes and container ---------------------------------------------------------------------

void ScrollView::setViewSize(const Size& size) {
    // The size goes to Layer explicitly, because this class's own setContentSize would resize the
    // container instead.
    _viewSize = size;
    Layer::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    // Layer::init sets a size before there is a container; that one is the node's own.
    if (!_container) {
        Layer::setContentSize(size);
        return;
    }
    _container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return _container ? _container->getContentSize() : Layer::getContentSize();
}

// Null is ignored, so a container can be replaced but not taken away here. Children of the old
// container do not move to the new one.
void ScrollView::setContainer(Node* container) {
    if (!container || container == _container)
        return;
    // Held during the swap, so that removing the old container cannot destroy the new one if only
    // the old one kept it alive.
    container->retain();
    if (_container)
        Layer::removeChild(_container, true);
    _container = container;
    // With the anchor at the bottom left and respected, the container's position is its bottom
    // left corner at any scale. The offset limits and the zoom arithmetic depend on this.
    _container->setIgnoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2(0.0f, 0.0f));
    Layer::addChild(_container);
    container->release();
}

// Touches ---------------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
    // The touch listener's existence is the enabled state, and the wheel listener is created and
    // dropped along with it. A call that changes nothing returns here, so listeners are not
    // registered twice.
    if (enabled == (_touchListener != nullptr))
        return;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        _touchListener->setSwallowTouches(_swallowTouches);
        // Each phase holds a reference: a delegate may remove this view from the scene.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) {
            // The result goes into a local because release may destroy this view, after which no
            // member may be read.
            retain();
            bool taken = onTouchBegan(t, e);
            release();
            return taken;
        };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) {
            retain();
            onTouchMoved(t, e);
            release();
        };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) {
            retain();
            onTouchEnded(t, e);
            release();
        };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) {
            retain();
            onTouchCancelled(t, e);
            release();
        };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
        _wheelListener = EventListenerScroll::create();
        _wheelListener->retain();
        _wheelListener->onScroll = [this](EventScroll* e) {
            retain();
            bool taken = onWheel(e);
            release();
            return taken;
        };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_wheelListener, this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        safeRelease(_touchListener);
        _eventDispatcher->removeEventListener(_wheelListener);
        safeRelease(_wheelListener);
        // With the listener gone no further phase will arrive, so the touch is closed here,
        // without a glide.
        if (_touch)
            endTouch(false);
    }
}

void ScrollView::setSwallowTouches(bool swallow) {
    // Remembered even while touches are disabled; setTouchEnabled applies it to the next listener
    // it creates.
    _swallowTouches = swallow;
    if (_touchListener)
        _touchListener->setSwallowTouches(swallow);
}

// A node's own visible flag says nothing about its ancestors, so the whole parent chain is
// checked.
bool ScrollView::isShownOnScreen() const {
    if (!_running)
        return false;
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

bool ScrollView::onWheel(EventScroll* event) {
    if (!_container || !isShownOnScreen())
        return false;
    const Vec2 at = event->getLocation();
    if (!getViewRect().containsPoint(at))
        return false;
    // Taking the event without moving anything keeps a list behind from scrolling while a finger
    // rests on this view.
    if (_touch)
        return true;
    const Vec2 amount = event->getAmount();
    // The content moves the other way from the page: down the page lifts it.
    Vec2 move(-amount.x, amount.y);
    switch (_direction) {
    case Direction::NONE:
        return false;
    // An amount of (0, 3) becomes a move of (-3, 0), so the content slides left. If the wheel
    // reports any x amount, that is used and y is ignored.
    case Direction::HORIZONTAL:
        // A plain wheel turns only one way.
        move = Vec2(amount.x != 0.0f ? -amount.x : -amount.y, 0.0f);
        break;
    case Direction::VERTICAL:
        move.x = 0.0f;
        break;
    case Direction::BOTH:
        break;
    }
    // The amount is in world points; the container moves in this node's space.
    const Vec2 local = convertToNodeSpace(at + move) - convertToNodeSpace(at);
    const Vec2 current = getContentOffset();
    // The wheel does not use the bounce margin. With a lowest offset of -300, a move of -20 from
    // -290 ends at -300 and is taken; the next one changes nothing and returns false.
    const Vec2 target = clampOffset(current + local);
    if (target == current)
        return false;
    // Stopped only now that a move is certain, so a refused wheel event leaves a glide or
    // animation running.
    stopDeceleration();
    stopAnimatedScroll();
    moveContainerTo(target);
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // One touch is followed at a time; a second finger is refused until the first is done.
    if (_touch || !_container || !isShownOnScreen())
        return false;
    if (!getViewRect().containsPoint(touch->getLocation()))
        return false;
    // Catching a glide or bounce can leave the container outside the limits. endTouch brings it
    // back even if the finger never moves.
    stopDeceleration();
    stopAnimatedScroll();
    _touch = touch;
    _touchPoint = convertTouchToNodeSpace(touch);
    // Dragging is true from touch-down on, before the threshold is crossed; _touchMoved tells
    // whether the finger has really scrolled.
    _dragging = true;
    _touchMoved = false;
    _scrollDistance = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (touch != _touch || !_dragging)
        return;
    Vec2 point = convertTouchToNodeSpace(touch);
    Vec2 move = point - _touchPoint;
    // Locked axes are zeroed before the threshold test, so sideways movement never starts a drag
    // in a vertical view.
    switch (_direction) {
    case Direction::NONE:
        move = Vec2();
        break;
    case Direction::HORIZONTAL:
        move.y = 0.0f;
        break;
    case Direction::VERTICAL:
        move.x = 0.0f;
        break;
    case Direction::BOTH:
        break;
    }
    // _touchPoint stays at the touch-down point until then: steps of 3 and 5 points in one
    // direction add up to 8, which passes 7 and starts the drag with no move. A further step of 4
    // scrolls by 4.
    if (!_touchMoved) {
        // Small moves add up from the touch-down point; crossing the threshold starts the
        // drag from where the finger is, so the content does not jump.
        if (move.length() < kMoveThreshold)
            return;
        _touchMoved = true;
        move = Vec2();
    }
    _touchPoint = point;
    // Stored before the target is limited, so the release speed follows the finger even when the
    // container is held at its margin.
    _scrollDistance = move;
    Vec2 target = getContentOffset() + move;
    // For a view 200 wide over a container 500 wide, the margin is 40 and x may run from -340 to
    // 40, against -300 to 0 without bouncing.
    if (_bounceable) {
        Vec2 margin(_viewSize.width * kBounceFraction, _viewSize.height * kBounceFraction);
        Vec2 low = minContainerOffset() - margin, high = maxContainerOffset() + margin;
        target = Vec2(std::clamp(target.x, low.x, high.x), std::clamp(target.y, low.y, high.y));
    } else {
        target = clampOffset(target);
    }
    moveContainerTo(target);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (touch == _touch)
        endTouch(true);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    if (touch == _touch)
        endTouch(true);
}

void ScrollView::endTouch(bool startDeceleration) {
    // Copied first because the touch state is cleared before anything else happens. A delegate
    // called from relocateContainer then sees no drag, and decelerate, which gives up while
    // _dragging is set, can run.
    bool moved = _touchMoved;
    _touch = nullptr;
    _dragging = false;
    _touchMoved = false;
    if (moved && startDeceleration && _running) {
        _decelerating = true;
        schedule([this](float dt) { decelerate(dt); }, kDecelerateKey);
    } else {
        // Off the stage the container jumps back instead of gliding.
        relocateContainer(_running);
    }
}

// The speed is per tick and dt is unused, so the glide depends on the number of frames, not on
// time. Released at 10 points per frame it moves 10, 9.5, 9.025 and so on, and falls below 1 after
// 45 ticks and about 180 points, if no edge comes first.
void ScrollView::decelerate(float dt) {
    (void)dt;
    if (_dragging) {
        stopDeceleration();
        return;
    }
    Vec2 offset = getContentOffset() + _scrollDistance;
    _scrollDistance *= kDeceleration;
    Vec2 low = minContainerOffset(), high = maxContainerOffset();
    Vec2 margin = _bounceable
                      ? Vec2(_viewSize.width * kBounceFraction, _viewSize.height * kBounceFraction)
                      : Vec2();
    // Stop at the bounce margin (or at the edge, without bouncing), then glide back inside.
    bool outside = false;
    // Only axes the direction allows are tested. Otherwise a vertical view without bouncing would
    // stop at once, since its resting x of 0 already equals the upper limit.
    if (_direction == Direction::HORIZONTAL || _direction == Direction::BOTH) {
        outside = outside || offset.x <= low.x - margin.x || offset.x >= high.x + margin.x;
        offset.x = std::clamp(offset.x, low.x - margin.x, high.x + margin.x);
    }
    if (_direction == Direction::VERTICAL || _direction == Direction::BOTH) {
        outside = outside || offset.y <= low.y - margin.y || offset.y >= high.y + margin.y;
        offset.y = std::clamp(offset.y, low.y - margin.y, high.y + margin.y);
    }
    // Both axes must be slow, so a glide that has died out sideways still runs on vertically.
    bool slow =
        std::fabs(_scrollDistance.x) <= kStopSpeed && std::fabs(_scrollDistance.y) <= kStopSpeed;
    // The stop comes before the move, so the delegate sees the glide as ended. The return inside
    // comes after it, since relocateContainer starts from the container's current position.
    if (slow || outside)
        stopDeceleration();
    moveContainerTo(offset);
    if (slow || outside)
        relocateContainer(true);
}

void ScrollView::stopDeceleration() {
    // The flag mirrors the scheduled callback, so unschedule is called only when a glide was
    // started.
    if (!_decelerating)
        return;
    _decelerating = false;
    unschedule(kDecelerateKey);
}

// Geometry and drawing --------------------------------------------------------------------

Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().applyToRect(
        Rect(0.0f, 0.0f, _viewSize.width, _viewSize.height));
}

// The bounding box is in the parent's space, so the parent's world transform brings it into the
// space of the view rectangle. A node that merely touches the edge has an overlap of zero width or
// height and does not count. Visibility flags are not consulted.
bool ScrollView::isNodeVisible(const Node* node) const {
    if (!node)
        return false;
    Rect box = node->getBoundingBox();
    if (Node* parent = node->getParent())
        box = parent->getNodeToWorldTransform().applyToRect(box);
    Rect overlap = getViewRect().intersection(box);
    return overlap.size.width > 0.0f && overlap.size.height > 0.0f;
}

bool ScrollView::showsChildrenAt(const Vec2& worldPoint) const {
    return !_clipping || getViewRect().containsPoint(worldPoint);
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible)
        return;
    if (!_clipping || !renderer) {
        Layer::visit(renderer, parentTransform);
        return;
    }
    // Built from the transform handed down by this traversal, so the scissor matches where the
    // children are about to be drawn. Each push needs its pop after the children, or the clip
    // would stay on for whatever is drawn next.
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    renderer->pushScissor(
        transform.applyToRect(Rect(0.0f, 0.0f, _viewSize.width, _viewSize.height)));
    Layer::visit(renderer, parentTransform);
    renderer->popScissor();
}

// Children --------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) {
    // The container itself must go to Layer, or it would be added to itself. Without a container
    // the child becomes an ordinary child of this node. The other overloads follow the same rule.
    if (_container && child != _container)
        _container->addChild(child);
    else
        Layer::addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    if (_container && child != _container)
        _container->addChild(child, localZOrder);
    else
        Layer::addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (_container && child != _container)
        _container->addChild(child, localZOrder, tag);
    else
        Layer::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_container && child != _container)
        _container->addChild(child, localZOrder, name);
    else
        Layer::addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container, and nodes that are not its direct children, are left to Layer.
    if (_container && child && child != _container && child->getParent() == _container)
        _container->removeChild(child, cleanup);
    else
        Layer::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Empties the container but keeps it in place, so _container stays valid and later children
    // still go into it.
    if (_container)
        _container->removeAllChildrenWithCleanup(cleanup);
    else
        Layer::removeAllChildrenWithCleanup(cleanup);
}

// Stage life ------------------------------------------------------------------------------

void ScrollView::onExit() {
    // A touch in progress will not come back to this node.
    if (_touch) {
        // The state is reset directly instead of through endTouch, which could move the container
        // and call the delegate while the view is leaving the stage.
        _touch = nullptr;
        _dragging = false;
        _touchMoved = false;
    }
    Layer::onExit();
}

void ScrollView::cleanup() {
    // With both flags cleared, later calls to stopDeceleration and stopAnimatedScroll return at
    // once, and the state getters report an idle view.
    _decelerating = false;
    _animating = false;
    Layer::cleanup();
}

} // namespace stagekit
