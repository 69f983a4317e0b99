/*
 * Builds small node trees on a test stage, runs whole frames, and compares drawing order,
 * coordinates, timers and lifetimes with expected values. Fixture-based tests start with an empty
 * scene already running, so a node added to it is on stage at once. Nodes come out of their create
 * calls autoreleased, and a frame empties the pool, so a node that must outlast a frame needs a
 * parent or a retain. Local helper classes turn invisible events into plain data: one appends to a
 * list when drawn, the other sets a flag when destroyed.
 */
#include "tests/support/Stage.h"

#include "stagekit/actions/ActionInterval.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

constexpr float kEps = 1e-3f;

// A node that logs its draws into a shared list, so tests can read the drawing order.
class DrawLogger : public Node {
public:
    // Returns an autoreleased node, so the caller must give it a parent before the next frame. The
    // log is borrowed and has to outlive every draw of the node.
    static DrawLogger* create(std::vector<std::string>* log, const std::string& label) {
        auto* node = new DrawLogger();
        node->_log = log;
        node->setName(label);
        node->autorelease();
        return node;
    }
    // Draws nothing, so the log holds one entry per visit that reaches this node.
    void draw(Renderer*, const AffineTransform&) override { _log->push_back(getName()); }

private:
    std::vector<std::string>* _log = nullptr;
};

class NodeTest : public ::testing::Test {
protected:
    // Running the scene before each test body is what makes later addChild calls enter nodes at
    // once.
    void SetUp() override {
        scene = Scene::create();
        stage.run(scene);
    }
    Stage stage;
    Scene* scene = nullptr;
};

} // namespace

// Equal z values must keep arrival order, so the children are added out of z order and b1, b2 and
// b3 are interleaved with others.
TEST_F(NodeTest, ChildrenDrawInZOrderAndArrivalOrderForEqualZ) {
    std::vector<std::string> log;
    scene->addChild(DrawLogger::create(&log, "b1"), 1);
    scene->addChild(DrawLogger::create(&log, "a"), -1);
    scene->addChild(DrawLogger::create(&log, "b2"), 1);
    scene->addChild(DrawLogger::create(&log, "c"), 0);
    scene->addChild(DrawLogger::create(&log, "b3"), 1);
    stage.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "b1", "b2", "b3"}));

    // A reordered child goes behind the siblings already at its new z.
    log.clear();
    // b1 arrives at z 0 after c, and a arrives at z 1 after b2 and b3, which gives c, b1, b2, b3,
    // a.
    scene->getChildByName("b1")->setLocalZOrder(0);
    scene->getChildByName("a")->setLocalZOrder(1);
    stage.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b1", "b2", "b3", "a"}));

    // Setting the z a child already has leaves it where it is among its equals.
    log.clear();
    scene->getChildByName("b2")->setLocalZOrder(1);
    stage.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b1", "b2", "b3", "a"}));
}

TEST_F(NodeTest, NegativeZChildrenDrawBehindTheirParent) {
    std::vector<std::string> log;
    auto* parent = DrawLogger::create(&log, "parent");
    parent->addChild(DrawLogger::create(&log, "front"), 0);
    parent->addChild(DrawLogger::create(&log, "back"), -2);
    scene->addChild(parent);
    stage.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "parent", "front"}));
    // The draw order number is compared only after a frame, and it must agree with the logged
    // sequence: back below the parent, front above it.
    EXPECT_LT(parent->getChildByName("back")->getDrawOrder(), parent->getDrawOrder());
    EXPECT_GT(parent->getChildByName("front")->getDrawOrder(), parent->getDrawOrder());
}

TEST_F(NodeTest, InvisibleNodeHidesItsSubtreeFromDrawing) {
    std::vector<std::string> log;
    auto* parent = DrawLogger::create(&log, "parent");
    parent->addChild(DrawLogger::create(&log, "child"));
    scene->addChild(parent);
    scene->addChild(DrawLogger::create(&log, "sibling"));
    // Hiding the parent alone must silence the child too, although the child's own visible flag is
    // untouched. The sibling proves that the rest of the scene is still drawn.
    parent->setVisible(false);
    stage.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"sibling"}));
}

TEST_F(NodeTest, LookupByTagAndNameAndRemoval) {
    Node* a = Node::create();
    Node* b = Node::create();
    // The third argument selects the overload: an integer becomes the tag, a string becomes the
    // name.
    scene->addChild(a, 0, 7);
    scene->addChild(b, 0, "bee");
    EXPECT_EQ(scene->getChildByTag(7), a);
    EXPECT_EQ(scene->getChildByName("bee"), b);
    EXPECT_EQ(scene->getChildByTag(8), nullptr);
    EXPECT_EQ(scene->getChildByName("nobody"), nullptr);
    scene->removeChildByTag(7);
    scene->removeChildByName("bee");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Reading the removed node is possible because no frame has run since its creation, so the
    // pool still holds it.
    EXPECT_EQ(a->getParent(), nullptr);
}

namespace {

// Raises a flag when it is destroyed.
class Watched : public Ref {
public:
    // The flag is written from the destructor, so it must outlive the object. Tests declare their
    // flags before the nodes that hold such objects.
    static Watched* create(bool* gone) {
        auto* object = new Watched(gone);
        object->autorelease();
        return object;
    }
    ~Watched() override { *_gone = true; }

private:
    explicit Watched(bool* gone) : _gone(gone) {}
    bool* _gone;
};

} // namespace

// Covers the three ways the node's hold matters: it keeps the object across a frame, drops it on
// replacement, and drops it when the node itself dies.
TEST_F(NodeTest, UserObjectLivesAsLongAsTheNodeHoldsIt) {
    bool firstGone = false, secondGone = false;
    Node* node = Node::create();
    scene->addChild(node);
    Watched* first = Watched::create(&firstGone);
    node->setUserObject(first);
    stage.frame(); // the pool lets go of it; the node still holds it
    EXPECT_FALSE(firstGone);
    EXPECT_EQ(node->getUserObject(), first);

    node->setUserObject(Watched::create(&secondGone));
    // The frame above left the node as the sole owner of the first object, so replacing it
    // destroys it immediately, without waiting for another frame.
    EXPECT_TRUE(firstGone);
    // Without this frame the pool would still hold the second object, and removing the node below
    // could not destroy it.
    stage.frame();
    EXPECT_FALSE(secondGone);
    node->removeFromParent(); // the last reference to the node
    EXPECT_TRUE(secondGone);
}

TEST_F(NodeTest, OpacityAndColourCascadeToChildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    scene->addChild(parent);

    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, which becomes 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // The grandchild's own opacity is 255, so it shows its parent's displayed 64 unchanged, while
    // getOpacity still returns its own value.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getOpacity(), 255);

    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 255, 255));
    // Each channel multiplies separately: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128, and 0
    // stays 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(128, 128, 0));

    // Turning cascading off on the child cuts its children loose from it.
    child->setCascadeOpacityEnabled(false);
    // The flags govern what the child passes down, not what it receives. The grandchild returns to
    // its own 255 and white, while the child still shows 64 from its parent.
    child->setCascadeColorEnabled(false);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::kWhite);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);

    // A child added later picks the parent's displayed values up.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 128, 0));
}

TEST_F(NodeTest, LayerColorDrawsItsQuadWithDisplayedColour) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    // With the layer's own alpha at 255, this value should reach the vertices unchanged as alpha
    // 102, and the red, green and blue should not be scaled by it.
    parent->setOpacity(102);
    LayerColor* layer = LayerColor::create(Color4B(200, 100, 50, 255), 40, 30);
    parent->addChild(layer);
    scene->addChild(parent);
    stage.frame();

    const RecordedFrame& frame = stage.renderer().lastFrame();
    // Must be an ASSERT, because the next line indexes the first command.
    ASSERT_EQ(frame.drawCount(), 1u);
    const DrawCommand& command = frame.commands[0];
    EXPECT_EQ(command.texture, nullptr);
    EXPECT_EQ(frame.triangleCount(), 2u);
    // Starting from the first vertex rather than an empty rectangle at the origin keeps (0, 0) out
    // of the union.
    Rect bounds(frame.vertices(command)[0].position, Size());
    for (const V2F_C4B_T2F& v : frame.vertices(command)) {
        EXPECT_EQ(v.color, Color4B(200, 100, 50, 102));
        bounds = bounds.unionWithRect(Rect(v.position, Size()));
    }
    EXPECT_TRUE(bounds.equals(Rect(100, 200, 40, 30)));

    layer->changeWidth(10);
    layer->changeHeight(5);
    EXPECT_EQ(layer->getContentSize(), Size(10, 5));
}

TEST_F(NodeTest, SceneAndLayerFillTheWindow) {
    EXPECT_EQ(scene->getContentSize(), Size(720, 1280));
    LayerColor* layer = LayerColor::create(Color4B::kBlack);
    EXPECT_EQ(layer->getContentSize(), Size(720, 1280));
    layer->setPosition(10, 20);
    // The origin sits at the position whatever the anchor.
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2::kZero).fuzzyEquals(Vec2(10, 20), kEps));
}

// One transform to check in both directions. The world point is given as if the parent sat at the
// origin; the test adds the parent's shift.
struct SpaceCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    float scaleX, scaleY;
    float rotation;
    Vec2 local;
    Vec2 world;
};

TEST_F(NodeTest, NodeAndWorldSpaceConversions) {
    // For "scale about anchor" the anchor is at (50, 25) in the 100 by 50 node. Local (100, 50) is
    // (50, 25) away from it, scaled to (100, 75), and adding the position (100, 50) gives (200,
    // 125). In "rotation clockwise", (10, 0) turns to (0, -10), giving (100, 40).
    const SpaceCase cases[] = {
        {"plain", {100, 50}, {0, 0}, 1, 1, 0, {10, 5}, {110, 55}},
        {"anchor", {100, 50}, {0.5f, 0.5f}, 1, 1, 0, {0, 0}, {50, 25}},
        {"scale about anchor", {100, 50}, {0.5f, 0.5f}, 2, 3, 0, {100, 50}, {200, 125}},
        {"rotation clockwise", {100, 50}, {0, 0}, 1, 1, 90, {10, 0}, {100, 40}},
        {"rotation about anchor", {100, 100}, {0.5f, 0.5f}, 1, 1, 180, {0, 0}, {150, 125}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setPosition(20, 30); // the parent shifts everything
        Node* node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        parent->addChild(node);
        Vec2 world = c.world + Vec2(20, 30);
        EXPECT_TRUE(node->convertToWorldSpace(c.local).fuzzyEquals(world, kEps));
        EXPECT_TRUE(node->convertToNodeSpace(world).fuzzyEquals(c.local, kEps));
        // The AR variants measure local points from the anchor instead of the lower left corner,
        // so the same world point must match c.local minus the anchor offset.
        Vec2 anchorPoints = node->getAnchorPointInPoints();
        EXPECT_TRUE(node->convertToNodeSpaceAR(world).fuzzyEquals(c.local - anchorPoints, kEps));
        EXPECT_TRUE(node->convertToWorldSpaceAR(c.local - anchorPoints).fuzzyEquals(world, kEps));
    }
}

TEST_F(NodeTest, BoundingBoxIsTheContentRectInParentSpace) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2::kAnchorMiddle);
    node->setPosition(200, 100);
    node->setScale(2);
    // Scaled to 200 by 100 and centred on (200, 100), the box starts at (100, 50). A quarter turn
    // swaps the sides, so it then starts at (150, 0).
    EXPECT_TRUE(node->getBoundingBox().equals(Rect(100, 50, 200, 100)));
    node->setRotation(90);
    EXPECT_TRUE(node->getBoundingBox().equals(Rect(150, 0, 100, 200)));
}

TEST_F(NodeTest, TimersAndActionsWaitUntilTheNodeEntersTheStage) {
    Node* holder = Node::create(); // not on stage: kept alive across frames by hand
    holder->retain();
    Node* node = Node::create();
    holder->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    // Half a second passes off stage. Had the action's clock been running, the node would already
    // be part of the way to x = 60.
    stage.advance(0.5f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node->getPositionX(), 0.0f);

    scene->addChild(holder);
    // The scene now owns the holder, so the manual reference can go.
    holder->release();
    stage.frames(3);
    EXPECT_EQ(fired, 3);
    EXPECT_GT(node->getPositionX(), 0.0f);
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
    Node* node = Node::create();
    // Keeps the node alive while it has no parent, since the five frames below would otherwise
    // free it.
    node->retain();
    scene->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    stage.frames(2);
    EXPECT_EQ(fired, 2);
    float x = node->getPositionX();

    node->removeFromParentAndCleanup(false);
    EXPECT_FALSE(node->isRunning());
    stage.frames(5);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(node->getPositionX(), x);
    // The timer is still registered, only paused, which is why adding the node again is enough to
    // restart it.
    EXPECT_TRUE(node->isScheduled("tick"));

    scene->addChild(node);
    stage.frames(2);
    // Two calls from before the removal plus two after it; the five frames off stage are not made
    // up for.
    EXPECT_EQ(fired, 4);
    EXPECT_GT(node->getPositionX(), x);
    node->release();
}

TEST_F(NodeTest, RemovalWithCleanupStopsForGood) {
    Node* node = Node::create();
    node->retain();
    scene->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "tick");
    node->scheduleUpdate();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    stage.frame();

    // The default removal cleans up, so timers and actions are already gone here, before any
    // further frame.
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    float x = node->getPositionX();
    scene->addChild(node);
    stage.frames(5);
    // The single call comes from the one frame before removal. Being on stage again does not bring
    // the timer back.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(node->getPositionX(), x);
    node->release();
}

TEST_F(NodeTest, PauseAndResumeHoldTimersAndActionsOnStage) {
    Node* node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "tick");
    node->pause();
    node->schedule([&](float) { fired += 100; }, "later"); // scheduled while paused
    stage.frames(3);
    EXPECT_EQ(fired, 0);
    node->resume();
    stage.frame();
    // Both timers fire once in the first frame after resume: 1 + 100. The different increments
    // show which one ran if the sum is wrong.
    EXPECT_EQ(fired, 101);
}

TEST_F(NodeTest, EnterAndExitCallbacksRunForTheWholeSubtree) {
    std::vector<std::string> log;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOnEnterCallback([&] { log.push_back("parent enter"); });
    child->setOnEnterCallback([&] { log.push_back("child enter"); });
    parent->setOnExitCallback([&] { log.push_back("parent exit"); });
    child->setOnExitCallback([&] { log.push_back("child exit"); });
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    // Parent comes before child on exit as well as on entry.
    EXPECT_EQ(log, (std::vector<std::string>{"parent enter", "child enter", "parent exit",
                                             "child exit"}));
}

TEST_F(NodeTest, DestroyedNodeLeavesNoTimersBehind) {
    Node* node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "tick");
    stage.frame();
    node->removeFromParentAndCleanup(false); // paused, not stopped; the pool frees it
    stage.frame();
    Scheduler* scheduler = stage.director()->getScheduler();
    EXPECT_FALSE(scheduler->isScheduled("tick", node));
    stage.frames(2);
    // Only the frame before removal counted; the callback must not run once its node is gone.
    EXPECT_EQ(fired, 1);
}
