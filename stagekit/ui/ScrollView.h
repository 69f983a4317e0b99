#pragma once

#include "stagekit/nodes/Layer.h"
#include "stagekit/ui/ScrollViewDelegate.h"

namespace stagekit {

class Event;
class EventListenerScroll;
class EventListenerTouchOneByOne;
class EventScroll;
class Touch;

// A clipped window of `viewSize` onto a larger container node that the finger drags. The
// content offset is the container's position inside the view: (0, 0) shows the container's
// bottom left corner at the view's bottom left; minContainerOffset() shows its top right,
// offsetShowingTop() its top left. While clipping, what lies outside the view is neither drawn
// nor touched: a touch starting there reaches no listener in the container.
// Children added to the scroll view go into the container. The mouse wheel (or a touchpad's
// two-finger scroll) over the view moves the container too, within the limits, while touches
// are enabled; a sideways list takes the wheel's turn down as a scroll to the right.
//
// The node's own content size is the view size; setContentSize and the ScrollView's
// getContentSize are about the container, as scrolling code expects.
class ScrollView : public Layer {
public:
    enum class Direction { NONE, HORIZONTAL, VERTICAL, BOTH };

    // Movement under this many points does not count as a drag.
    static constexpr float kMoveThreshold = 7.0f;
    // Per-frame factor of the release velocity.
    static constexpr float kDeceleration = 0.95f;
    // Deceleration stops under this many points per frame.
    static constexpr float kStopSpeed = 1.0f;
    // How far past its edges a bounceable container may go, as a fraction of the view size.
    static constexpr float kBounceFraction = 0.2f;
    static constexpr float kAnimationDuration = 0.15f;

    static ScrollView* create();
    // `container` null makes an empty node of the view size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;

    // Offset.
    // Animated offsets glide there over kAnimationDuration. Without bouncing the offset is
    // kept within the limits.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // The offset within the limits that puts the container's top left corner at the view's
    // top left: where a vertical list opens. A container lower than the view rests at the
    // bottom as ever.
    Vec2 offsetShowingTop() const;
    // Moves the container back inside the limits.
    void relocateContainer(bool animated);
    bool isAnimatingOffset() const { return _animating; }
    bool isDecelerating() const { return _decelerating; }

    // Zoom of the container, kept within min and max scale, about the view's centre.
    void setZoomScale(float scale);
    float getZoomScale() const;
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }

    // Sizes and container.
    virtual void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    // The container's size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);

    // Behaviour.
    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool clipping) { _clipping = clipping; }
    bool isClippingToBounds() const { return _clipping; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }

    // Touch state. A touch counts as moved once it went past kMoveThreshold; that stays
    // true until the touch ends.
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }

    // The view's rectangle in world (design) coordinates.
    Rect getViewRect() const;
    // Whether any part of `node`, a descendant of the container, lies inside the view.
    bool isNodeVisible(const Node* node) const;
    // While clipping, only inside the view rectangle.
    bool showsChildrenAt(const Vec2& worldPoint) const override;

    // A scroll of the wheel at its pointer: moves the container when the pointer is over the
    // view and it can move that way; false when it did not, so a list behind may take it. A
    // finger on the view holds it still.
    virtual bool onWheel(EventScroll* event);

    // Touch handling; subclasses extend it.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // Children go into the container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void onExit() override;
    void cleanup() override;

protected:
    ScrollView() = default;

    // Called after every change of the offset or zoom; tells the delegate.
    virtual void onScroll();
    virtual void onZoom();

    void moveContainerTo(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;
    void stopAnimatedScroll();
    void stopDeceleration();
    void animate(float dt);
    void decelerate(float dt);
    void endTouch(bool startDeceleration);
    bool isShownOnScreen() const;

    Size _viewSize;
    Node* _container = nullptr; // also a child
    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _clipping = true;
    ScrollViewDelegate* _delegate = nullptr;
    float _minScale = 0.5f;
    float _maxScale = 2.0f;

    EventListenerTouchOneByOne* _touchListener = nullptr; // registered with the dispatcher
    EventListenerScroll* _wheelListener = nullptr;        // registered with the dispatcher
    bool _swallowTouches = true;
    Touch* _touch = nullptr; // the one touch being followed (not retained)
    Vec2 _touchPoint;        // its last point in this node's space
    bool _dragging = false;
    bool _touchMoved = false;
    Vec2 _scrollDistance; // the last move, the release velocity per frame

    bool _decelerating = false;
    bool _animating = false;
    Vec2 _animationFrom;
    Vec2 _animationTo;
    float _animationDuration = 0.0f;
    float _animationElapsed = 0.0f;
};

} // namespace stagekit
