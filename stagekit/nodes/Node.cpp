#include "stagekit/nodes/Node.h"

#include "stagekit/actions/Action.h"
#include "stagekit/actions/ActionManager.h"
#include "stagekit/base/Macros.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/Touch.h"
#include "stagekit/scheduler/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace stagekit {

namespace {
// Arrival stamps make sorting by z stable without a stable sort (which would allocate).
uint32_t g_nextOrderOfArrival = 1;
// Draw stamps grow across frames, so nodes left out of the last frame sort behind.
uint32_t g_nextDrawOrder = 1;
} // namespace

// The services are held as plain pointers with no reference taken. They must exist before the
// first node is made and outlive the last one, because the destructor still calls them.
Node::Node() {
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
}

Node::~Node() {
    // A child that is also referenced elsewhere outlives this node, so its back pointer must not
    // be left dangling.
    for (Node* child : _children)
        child->_parent = nullptr;
    safeRelease(_userObject);
    // Both services know the node by its address, so its entries have to go before the memory
    // does.
    _eventDispatcher->removeEventListenersForTarget(this);
    _scheduler->unscheduleAllForTarget(this);
}

Node* Node::create() {
    return autoreleaseIfInitialised(new (std::nothrow) Node(),
                                    [](Node* node) { return node->init(); });
}

bool Node::init() {
    return true;
}

bool Node::initWindowSized() {
    if (!Node::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::kAnchorMiddle);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// Children --------------------------------------------------------------------------------

void Node::childrenAlloc() {
    _children.reserve(4);
}

// The shorter overloads feed into the tag overload, so a subclass that overrides that one sees
// these calls too. The overload taking a name goes straight to insertChild() instead.
void Node::addChild(Node* child) {
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child)
        return;
    addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child)
        return;
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child)
        return;
    child->_name = name;
    insertChild(child, localZOrder);
}

// Every addChild() ends here. A node has at most one parent: debug builds assert, and builds
// without asserts leave the tree as it was. To move a child, remove it from its old parent first.
void Node::insertChild(Node* child, int localZOrder) {
    assert(child != this && "a node cannot be its own child");
    assert(child->_parent == nullptr && "the child already has a parent");
    if (child == this || child->_parent)
        return;
    if (_children.empty())
        childrenAlloc();
    _children.pushBack(child);
    child->_localZOrder = localZOrder;
    // The newest stamp is the largest, so the child lands behind its siblings of equal z in the
    // list and is drawn over them.
    child->_orderOfArrival = g_nextOrderOfArrival++;
    child->_parent = this;
    _reorderChildDirty = true;

    // Done before the child enters, so that its onEnter() already sees the colours it will be
    // drawn with.
    child->updateDisplayedOpacity(opacityForChildren());
    child->updateDisplayedColor(colorForChildren());

    // Under a parent that is not running the child just waits; the parent's own onEnter() will
    // enter it.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The parent pointer is cleared last, so exit callbacks and cleanup() can still reach the parent.
void Node::leaveParent(bool cleanup) {
    if (_running) {
        onExitTransitionDidStart();
        onExit();
    }
    if (cleanup)
        this->cleanup();
    _parent = nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit callbacks even if they drop other references.
    child->retain();
    // The child leaves the stage while still listed, and the list is changed only afterwards. The
    // final release may destroy it, so it must not be touched after that.
    child->leaveParent(cleanup);
    _children.eraseObject(child);
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this)
        return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list first: exit callbacks may add or remove children of this node.
    Vector<Node*> children;
    // Children added by the callbacks land in the emptied member list and stay there; only those
    // present at the call are removed.
    children.swap(_children);
    for (Node* child : children)
        child->leaveParent(cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent)
        _parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag)
        return nullptr;
    for (Node* child : _children)
        if (child->_tag == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty())
        return nullptr;
    for (Node* child : _children)
        if (child->_name == name)
            return child;
    return nullptr;
}

// Only marks the order as stale. The list is sorted at the next visit() or sortAllChildren(), so
// several changes cost one sort.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this)
        return;
    child->_localZOrder = localZOrder;
    // A reordered child goes behind the siblings already at its new z.
    child->_orderOfArrival = g_nextOrderOfArrival++;
    _reorderChildDirty = true;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty)
        return;
    // For example, children with (z, stamp) of (0, 5), (0, 7) and (-1, 9) end up as (-1, 9), (0,
    // 5), (0, 7).
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder)
            return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

void Node::setLocalZOrder(int z) {
    // Only a change of z moves a child among its siblings.
    if (z == _localZOrder)
        return;
    // With no siblings to be ordered among, the value is just stored; addChild(child) picks it up
    // later.
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

// Geometry --------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    // Only this node's cache goes stale. Children cache their transform relative to this node, and
    // world transforms are composed afresh at each call.
    setDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    setDirty();
}

// An anchor of (0.5, 0.5) on a 200 by 100 node gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    // The transform depends on the size through the anchor in points.
    setDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    setDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    setDirty();
}

// The single-axis setters use the two-argument setScale(), which is not virtual, so an override of
// setScale(float) does not see them.
void Node::setScaleX(float scaleX) {
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY) {
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    setDirty();
}

// Hiding makes visit() skip the whole subtree; its actions and timers keep running.
void Node::setVisible(bool visible) {
    _visible = visible;
}

// Colour and opacity ----------------------------------------------------------------------

uint8_t Node::opacityForChildren() const {
    return _cascadeOpacity ? _displayedOpacity : 255;
}

Color3B Node::colorForChildren() const {
    return _cascadeColor ? _displayedColor : Color3B::kWhite;
}

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
    // Starts from the parent's current values, so a node may change its opacity at any depth
    // without a walk from the root.
    updateDisplayedOpacity(_parent ? _parent->opacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow a byte, and the division truncates:
    // 128 under a parent at 128 gives 16384 / 255 = 64. A factor of 255 leaves the value
    // unchanged.
    _displayedOpacity = static_cast<uint8_t>(_opacity * parentOpacity / 255);
    for (Node* child : _children)
        child->updateDisplayedOpacity(opacityForChildren());
}

void Node::setColor(const Color3B& color) {
    _color = color;
    updateDisplayedColor(_parent ? _parent->colorForChildren() : Color3B::kWhite);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<uint8_t>(_color.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_color.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_color.b * parentColor.b / 255);
    for (Node* child : _children)
        child->updateDisplayedColor(colorForChildren());
}

// The flag governs what is handed down, not this node's own displayed value, so only the children
// are refreshed.
void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacity = enabled;
    for (Node* child : _children)
        child->updateDisplayedOpacity(opacityForChildren());
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColor = enabled;
    for (Node* child : _children)
        child->updateDisplayedColor(colorForChildren());
}

// Identity --------------------------------------------------------------------------------

void Node::setUserObject(Ref* object) {
    assignRetained(_userObject, object);
}

// Stage life ------------------------------------------------------------------------------

void Node::onEnter() {
    // The node does not count as running yet, so children added by this callback are entered by
    // the loop below and not by insertChild().
    if (_onEnterCallback)
        _onEnterCallback();
    // Running first: children added from here on enter as they are added.
    _running = true;
    // Goes by index and rereads the size, since a child's onEnter() may add siblings and move the
    // storage.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i];
        // A child added during this loop has already been entered by insertChild().
        if (!child->_running)
            child->onEnter();
    }
    // Sets going whatever was started off stage, which runAction() and schedule() had added as
    // paused.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    if (_onExitCallback)
        _onExitCallback();
    // pause() raises the flag, but leaving the stage is not an explicit pause, so the earlier
    // value is put back and isPaused() keeps its meaning.
    bool paused = _paused;
    pause();
    _paused = paused;
    _running = false;
    for (std::size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i];
        if (child->_running)
            child->onExit();
    }
}

// Event listeners are not dropped here; onExit() only pauses them, and the destructor removes
// them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->cleanup();
}

// Affects this node alone; its children go on.
void Node::pause() {
    _paused = true;
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _paused = false;
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// Spaces ----------------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        Vec2 anchor = getAnchorPointInPoints();
        // A 100 by 50 node with a centred anchor at position (200, 100) has its corner at (150,
        // 75). When the anchor is ignored, the origin becomes (250, 125) and the corner sits at
        // the position itself.
        Vec2 origin = _position;
        if (_ignoreAnchorPointForPosition)
            origin += anchor;
        // Scale and rotate about the anchor, then put the anchor at the position.
        _transform = AffineTransform::translation(origin.x, origin.y)
                         .concat(AffineTransform::rotationDegrees(_rotation))
                         .concat(AffineTransform::scale(_scaleX, _scaleY))
                         .concat(AffineTransform::translation(-anchor.x, -anchor.y));
        _transformDirty = false;
    }
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each step puts an ancestor's transform in front. The result is not cached, because a node
    // does not tell its descendants when it moves, so the cost grows with depth.
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// The anchor is subtracted after the conversion here and added before it in
// convertToWorldSpaceAR(), which makes the two inverses of each other.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// Covers this node's own content size; children reaching beyond it do not count.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
}

// Actions ---------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // An action given to a node that is off stage or paused is added paused and waits for
    // resume().
    _actionManager->addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAction(Action* action) {
    _actionManager->removeAction(action);
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// Timers ----------------------------------------------------------------------------------

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval,
                    const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    // All timer overloads end here and follow the same rule as runAction(): off stage or paused,
    // the timer starts out paused.
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running || _paused, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay,
                        const std::string& key) {
    // No repeats after the first call, so the callback fires once.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare `this`, so it relies on the destructor's unscheduling. The call is
    // virtual and reaches the subclass's update().
    _scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, priority,
                               !_running || _paused);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

// Drawing ---------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible)
        return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    // Must come before the walk, which takes all negative z values to be at the front.
    sortAllChildren();
    std::size_t i = 0;
    std::size_t count = _children.size();
    for (; i < count; ++i) {
        Node* child = _children[i];
        // With z values -2, -1, 0 and 3, the loop draws the first two and stops with `i` at the
        // third; this node follows, then 0 and 3.
        if (child->_localZOrder >= 0)
            break;
        child->visit(renderer, transform);
    }
    // Stamped between the two loops, so the order matches the drawing: children with negative z
    // get lower stamps than this node, the rest higher ones.
    _drawOrder = g_nextDrawOrder++;
    draw(renderer, transform);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, transform);
}

void Node::draw(Renderer* renderer, const AffineTransform& transform) {
    (void)renderer;
    (void)transform;
}

} // namespace stagekit
