/*
 * Runs node actions on a Stage one fixed-length frame at a time and checks position, scale,
 * visibility, callbacks and running-action counts at exact frames. The fixture puts an empty node
 * into a running scene; a test gives it an action with runAction, steps the stage and reads the
 * node back. Expected values follow from frames times the time step, 1/60 s by default and 0.1 s
 * in the derived fixture. stage.frames() takes a relative count, so tests with tables of absolute
 * frame numbers keep their own counter.
 */
#include "tests/support/Stage.h"

#include "stagekit/actions/ActionEase.h"
#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/actions/ActionManager.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/nodes/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace stagekit;

namespace {

// Counts its own destruction.
class TrackedNode : public Node {
public:
    // The node comes back autoreleased, so it dies with the pool's next drain unless a parent, an
    // action or a retain holds it. The int must outlive the node, because the destructor writes
    // through the pointer.
    static TrackedNode* create(int* destroyed) {
        auto* node = new TrackedNode();
        node->_destroyed = destroyed;
        node->autorelease();
        return node;
    }
    ~TrackedNode() override { ++*_destroyed; }

private:
    int* _destroyed = nullptr;
};

class ActionTest : public ::testing::Test {
protected:
    explicit ActionTest(float dt = 1.0f / 60.0f) : stage(options(dt)) {}
    // Static, because it is called in the constructor's initialiser list, before stage exists.
    static StageOptions options(float dt) {
        StageOptions o;
        o.dt = dt;
        return o;
    }
    // The scene runs before the node is added, so the node joins a live scene and its actions
    // advance from the next frame. The raw pointers are borrowed and are not released here.
    void SetUp() override {
        scene = Scene::create();
        stage.run(scene);
        node = Node::create();
        scene->addChild(node);
    }
    Stage stage;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// A clock that does not divide the action lengths, for the carry-over tests.
class ActionTenthTest : public ActionTest {
protected:
    // At this step a 0.25 s action ends after 2.5 frames, so half a step is left over for whatever
    // follows.
    ActionTenthTest() : ActionTest(0.1f) {}
};

} // namespace

// 0.15 s is 9 frames and 0.1 s is 6, so the two scales end at frames 9 and 15. The neighbouring
// frames are checked as well, so ending a frame early or late fails.
TEST_F(ActionTest, SequenceOfScalesReachesEachValueOnItsFrame) {
    int doneFrame = -1;
    int frame = 0;
    node->runAction(Sequence::create(ScaleTo::create(0.15f, 1.05f), ScaleTo::create(0.1f, 1.0f),
                                     CallFunc::create([&] { doneFrame = frame; }), nullptr));
    auto stepTo = [&](int target) {
        while (frame < target) {
            // Counted before the step, so a callback running inside stage.frame() records the
            // number of the frame in progress.
            ++frame;
            stage.frame();
        }
    };
    stepTo(8);
    EXPECT_LT(node->getScale(), 1.05f);
    stepTo(9); // 0.15 s
    EXPECT_EQ(node->getScale(), 1.05f);
    stepTo(10);
    EXPECT_LT(node->getScale(), 1.05f);
    stepTo(14);
    EXPECT_GT(node->getScale(), 1.0f);
    EXPECT_EQ(doneFrame, -1);
    stepTo(15); // 0.25 s: the last scale ends and the callback runs on the same frame
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(doneFrame, 15);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// make is a factory, not a finished action: an autoreleased action built with the table would be
// gone once the frames of an earlier case drained the pool. prepare sets the state the action
// starts from, and read picks the one value to compare.
struct TimedValueCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> prepare;
    int frames;
    std::function<float(Node*)> read;
    float expected;
};

// RotateTo takes the shorter turn and does not wrap the result: from 330 to 90 is +120, so halfway
// reads 330 + 60 = 390, while 350 to -10 is no turn at all. The eases bend the elapsed fraction
// with their rate 2: EaseIn at half time gives 0.5 squared, so 25 of 100, and EaseOut at a quarter
// gives the square root of 0.25, so 50.
TEST_F(ActionTest, IntervalActionsAtFixedFrames) {
    // Without an ease the value is the start plus the change times the elapsed fraction: MoveTo
    // from x 40 to 100 stands at 40 + 60 * 15/30 = 70. Opacity is rounded to a whole number: 255 *
    // 0.75 = 191.25 reads 191, and 255 * 0.5 = 127.5 reads 128.
    const std::vector<TimedValueCase> cases = {
        {"MoveBy halfway", [] { return MoveBy::create(1.0f, Vec2(60, -30)); }, [](Node*) {}, 30,
         [](Node* n) { return n->getPositionX(); }, 30.0f},
        {"MoveBy end", [] { return MoveBy::create(1.0f, Vec2(60, -30)); }, [](Node*) {}, 60,
         [](Node* n) { return n->getPositionY(); }, -30.0f},
        {"MoveTo from elsewhere", [] { return MoveTo::create(0.5f, Vec2(100, 0)); },
         [](Node* n) { n->setPosition(40, 0); }, 15, [](Node* n) { return n->getPositionX(); },
         70.0f},
        {"RotateBy first frame", [] { return RotateBy::create(0.5f, 90.0f); }, [](Node*) {}, 1,
         [](Node* n) { return n->getRotation(); }, 3.0f},
        {"RotateBy halfway", [] { return RotateBy::create(0.5f, 90.0f); }, [](Node*) {}, 15,
         [](Node* n) { return n->getRotation(); }, 45.0f},
        {"RotateTo the short way", [] { return RotateTo::create(0.5f, -10.0f); },
         [](Node* n) { n->setRotation(350.0f); }, 30, [](Node* n) { return n->getRotation(); },
         350.0f},
        {"RotateTo the short way halfway", [] { return RotateTo::create(0.5f, 90.0f); },
         [](Node* n) { n->setRotation(330.0f); }, 15, [](Node* n) { return n->getRotation(); },
         390.0f},
        {"FadeOut a quarter", [] { return FadeOut::create(1.0f); }, [](Node*) {}, 15,
         [](Node* n) { return float(n->getOpacity()); }, 191.0f},
        {"FadeIn halfway", [] { return FadeIn::create(1.0f); }, [](Node* n) { n->setOpacity(0); },
         30, [](Node* n) { return float(n->getOpacity()); }, 128.0f},
        {"FadeTo end", [] { return FadeTo::create(0.5f, 55); }, [](Node*) {}, 30,
         [](Node* n) { return float(n->getOpacity()); }, 55.0f},
        {"ScaleBy multiplies", [] { return ScaleBy::create(0.5f, 3.0f); },
         [](Node* n) { n->setScale(2.0f); }, 30, [](Node* n) { return n->getScaleY(); }, 6.0f},
        {"DelayTime changes nothing", [] { return DelayTime::create(0.5f); },
         [](Node* n) { n->setPosition(5, 5); }, 30, [](Node* n) { return n->getPositionX(); },
         5.0f},
        {"EaseIn starts slow",
         [] { return EaseIn::create(MoveBy::create(1.0f, Vec2(100, 0)), 2.0f); }, [](Node*) {}, 30,
         [](Node* n) { return n->getPositionX(); }, 25.0f},
        {"EaseOut ends slow",
         [] { return EaseOut::create(MoveBy::create(1.0f, Vec2(100, 0)), 2.0f); }, [](Node*) {}, 15,
         [](Node* n) { return n->getPositionX(); }, 50.0f},
        {"EaseBackOut lands exactly",
         [] { return EaseBackOut::create(MoveTo::create(0.5f, Vec2(100, 0))); }, [](Node*) {}, 30,
         [](Node* n) { return n->getPositionX(); }, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* target = Node::create();
        scene->addChild(target);
        // Must come before runAction, since the expected results are measured from this state.
        c.prepare(target);
        target->runAction(c.make());
        stage.frames(c.frames);
        EXPECT_NEAR(c.read(target), c.expected, 1e-3f);
    }
}

// At three quarters of the time the node is already past its goal; the last frame must still land
// on exactly 100.
TEST_F(ActionTest, EaseBackOutOvershootsBeforeSettling) {
    node->runAction(EaseBackOut::create(MoveTo::create(1.0f, Vec2(100, 0))));
    stage.frames(45);
    EXPECT_GT(node->getPositionX(), 100.0f);
    stage.frames(15);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

// Each blink is 30 frames, hidden for the first 15 and shown for the next 15, so the sampled
// frames 6, 21, 36 and 51 fall inside alternating halves.
TEST_F(ActionTest, BlinkHidesAndShowsAndRestoresVisibility) {
    node->runAction(Blink::create(1.0f, 2)); // two blinks of 0.5 s: hidden half, shown half
    const std::vector<std::pair<int, bool>> expected = {{6, false}, {21, true}, {36, false},
                                                        {51, true}, {59, true}, {60, true}};
    int frame = 0;
    for (auto [at, visible] : expected) {
        stage.frames(at - frame);
        frame = at;
        EXPECT_EQ(node->isVisible(), visible) << "frame " << at;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Starting hidden tells restoring apart from simply showing: frame 20 is in the shown half,
    // and the end at frame 30 hides the node again.
    node->setVisible(false);
    node->runAction(Blink::create(0.5f, 1));
    stage.frames(20);
    EXPECT_TRUE(node->isVisible());
    stage.frames(10);
    EXPECT_FALSE(node->isVisible()); // back to how it started
}

// Instant actions use up no time, so the delay already counts from the first frame and ends on the
// sixth. Show, ToggleVisibility and Place then all run within that one frame.
TEST_F(ActionTest, ToggleShowHideAndPlaceAreInstant) {
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), Show::create(),
                                     ToggleVisibility::create(), Place::create(Vec2(7, 8)),
                                     nullptr));
    stage.frame();
    EXPECT_FALSE(node->isVisible());
    stage.frames(5);
    EXPECT_FALSE(node->isVisible()); // shown, then toggled on the same frame
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
}

// The move is over at frame 30 and must hold its end value while the rotation goes on to frame 60.
// The manager counts the whole spawn as one action.
TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithItsLongestAction) {
    Spawn* spawn =
        Spawn::create(MoveBy::create(0.5f, Vec2(30, 0)), RotateBy::create(1.0f, 60.0f), nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(spawn);
    stage.frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-4f);
    EXPECT_NEAR(node->getRotation(), 30.0f, 1e-3f);
    stage.frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-4f);
    stage.frame();
    EXPECT_EQ(node->getRotation(), 60.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One run is 6 frames, so the callback falls on frames 6, 12 and 18; frame 40 shows that no fourth
// run follows.
TEST_F(ActionTest, RepeatRunsItsCountOfTimes) {
    int count = 0;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++count; }), nullptr), 3));
    const std::vector<std::pair<int, int>> expected = {{5, 0},  {6, 1},  {11, 1},
                                                       {12, 2}, {18, 3}, {40, 3}};
    int frame = 0;
    for (auto [at, runs] : expected) {
        stage.frames(at - frame);
        frame = at;
        EXPECT_EQ(count, runs) << "frame " << at;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTenthTest, RepeatCarriesLeftoverTimeIntoTheNextRun) {
    // Runs of 0.25 s on a 0.1 s clock: frame 3 is 0.05 s into the second run.
    node->runAction(Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 4));
    // 0.3 s is one whole run, 10, plus 0.05 / 0.25 of the next, 2.
    stage.frames(3);
    EXPECT_NEAR(node->getPositionX(), 12.0f, 1e-3f);
    // 0.9 s is three runs, 30, plus 0.15 / 0.25 of the fourth, 6.
    stage.frames(6);
    EXPECT_NEAR(node->getPositionX(), 36.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stage.frame();
    EXPECT_NEAR(node->getPositionX(), 40.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// If the leftover were dropped, each 0.25 s run would take three whole frames and the first ten
// frames would count 3 instead of 4. The checks at frames 999 and 1000 catch small errors that add
// up over many runs.
TEST_F(ActionTenthTest, RepeatForeverDoesNotDrift) {
    int count = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++count; }), nullptr)));
    stage.frames(10);
    EXPECT_EQ(count, 4);
    stage.frames(989);
    EXPECT_EQ(count, 399); // 99.9 s
    stage.frame();
    EXPECT_EQ(count, 400); // 100 s
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// 10 s is 20 runs of 90 degrees; the angle keeps growing past 360 instead of wrapping.
TEST_F(ActionTest, RepeatForeverRotationStaysOnTheClock) {
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.0f)));
    stage.frames(600); // 10 s
    EXPECT_NEAR(node->getRotation(), 1800.0f, 1e-2f);
    stage.frames(15);
    EXPECT_NEAR(node->getRotation(), 1845.0f, 1e-2f);
}

TEST_F(ActionTest, CallbacksRunInOrder) {
    std::vector<std::string> log;
    // The inner lambda copies only the pointer, which is fine for string literals, and refers to
    // log, which must outlive the action.
    auto note = [&](const char* s) { return CallFunc::create([&log, s] { log.push_back(s); }); };
    node->runAction(Sequence::create({note("a"), DelayTime::create(0.1f), note("b"),
                                      Spawn::create(note("c"), note("d"), nullptr), note("e")}));
    stage.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    stage.frames(4);
    EXPECT_EQ(log.size(), 1u);
    // Frame 6 ends the 0.1 s delay, and everything after it takes no time, so four callbacks run
    // in this single frame in list order.
    stage.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(ActionTest, CallFuncNGetsItsTarget) {
    Node* seen = nullptr;
    node->runAction(CallFuncN::create([&](Node* target) { seen = target; }));
    stage.frame();
    EXPECT_EQ(seen, node);
}

// Cleanup decides whether the node's timers and other actions go with it or stay, waiting, on the
// detached node. The long MoveBy is there to be that other action: it is the one still counted
// without cleanup.
TEST_F(ActionTest, RemoveSelfRemovesTheTargetWithOrWithoutCleanup) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        int destroyed = 0;
        Node* target = TrackedNode::create(&destroyed);
        // Keeps the node readable after the scene has let go of it; the release below must then be
        // the last one.
        target->retain();
        scene->addChild(target);
        target->schedule([](float) {}, "tick");
        target->runAction(MoveBy::create(5.0f, Vec2(100, 0)));
        target->runAction(
            Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(cleanup), nullptr));
        stage.frames(6);
        EXPECT_EQ(target->getParent(), nullptr);
        EXPECT_EQ(target->isScheduled("tick"), !cleanup);
        EXPECT_EQ(target->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        // A running action holds its target, so without this the round without cleanup would not
        // destroy the node on release.
        target->stopAllActions();
        target->release();
        EXPECT_EQ(destroyed, 1);
    }
}

// The scene holds the only lasting reference, and the action drops it in the middle of its own
// update. The node must survive until the rest of the sequence has run, yet be gone by the end of
// the frame.
TEST_F(ActionTest, RemoveSelfOfAnUnownedNodeDestroysItAfterTheUpdate) {
    int destroyed = 0;
    Node* target = TrackedNode::create(&destroyed);
    scene->addChild(target);
    std::vector<std::string> log;
    target->runAction(Sequence::create(RemoveSelf::create(),
                                       CallFunc::create([&] { log.push_back("after"); }), nullptr));
    stage.frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u); // only `node`
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

TEST_F(ActionTest, ActionsAddedOrRemovedDuringAnUpdate) {
    // Targets run in the order their first action arrived: other, node, late.
    Node* other = Node::create();
    scene->addChild(other);
    Node* late = Node::create();
    scene->addChild(late);
    other->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(0, 60)));
    // The delay ends on frame 2, so the callback changes the action lists while the manager is
    // walking them: it stops its own sequence, stops a target whose turn is still to come, and
    // adds actions to a target already stepped and to the current one.
    node->runAction(Sequence::create(DelayTime::create(2.0f / 60.0f), CallFunc::create([&] {
                                         node->stopAllActions(); // including this sequence
                                         late->stopAllActions(); // not yet stepped this frame
                                         other->runAction(RotateBy::create(1.0f, 60.0f));
                                         node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
                                     }),
                                     nullptr));
    late->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    stage.frames(2);
    EXPECT_NEAR(other->getPositionX(), 2.0f, 1e-4f);
    EXPECT_NEAR(late->getPositionX(), 1.0f, 1e-4f); // stopped before its second step
    EXPECT_NEAR(node->getPositionY(), 2.0f, 1e-4f); // stepped before the sequence stopped it
    EXPECT_EQ(other->getRotation(), 0.0f);          // new actions start next frame
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The added actions take their first step of 1 here, while the stopped ones stay where they
    // were.
    stage.frame();
    EXPECT_NEAR(other->getRotation(), 1.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 2.0f, 1e-4f);
    EXPECT_NEAR(late->getPositionX(), 1.0f, 1e-4f);
}

TEST_F(ActionTest, ManagerKeepsARunningTargetAlive) {
    int destroyed = 0;
    Node* target = TrackedNode::create(&destroyed);
    scene->addChild(target);
    target->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    target->removeFromParentAndCleanup(false); // paused, but still held by its action
    stage.frames(3);
    EXPECT_EQ(destroyed, 0);
    // Drops the last reference, so the node is destroyed inside this call and target must not be
    // used afterwards.
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(target);
    EXPECT_EQ(destroyed, 1);
}

// Each frame moves the node by 1. Time spent paused is not made up on resuming: 3 + 2 = 5.
TEST_F(ActionTest, PausedTargetHoldsItsActionsUntilResumed) {
    ActionManager* manager = Director::getInstance()->getActionManager();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    stage.frames(3);
    manager->pauseTarget(node);
    EXPECT_TRUE(manager->isTargetPaused(node));
    stage.frames(10);
    EXPECT_NEAR(node->getPositionX(), 3.0f, 1e-4f);
    manager->resumeTarget(node);
    stage.frames(2);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-4f);
}

// Two actions share tag 7: lookup and the single stop take the one added first, and the second
// stop takes the rest. The fade under tag 8 is untouched and remains as the one running action.
TEST_F(ActionTest, TagsFindAndStopActions) {
    Action* a = node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    a->setTag(7);
    Action* b = node->runAction(RotateBy::create(1.0f, 60.0f));
    b->setTag(7);
    node->runAction(FadeOut::create(1.0f))->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), b);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Each MoveBy adds its own share to the current position, 60 + 30 = 90; writing start plus
// progress would let one move erase the other.
TEST_F(ActionTest, ParallelMovesAddUp) {
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(30, 30)));
    stage.frames(60);
    EXPECT_NEAR(node->getPositionX(), 90.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-3f);
}

// The way out is 90 frames and ends at (30, 20) with scale 2. The way back takes the parts in
// opposite order, each undone, and needs another 90.
TEST_F(ActionTest, ReverseUndoesAndCloneRepeats) {
    Sequence* there =
        Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(0, 20)),
                         ScaleBy::create(0.5f, 2.0f), nullptr);
    there->retain(); // kept past the frames for cloning
    Sequence* back = there->reverse();
    ASSERT_NE(back, nullptr);
    node->runAction(Sequence::create(there, back, nullptr));
    stage.frames(90);
    EXPECT_NEAR(node->getPositionY(), 20.0f, 1e-4f);
    EXPECT_EQ(node->getScale(), 2.0f);
    stage.frames(90);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-4f);
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-5f);

    Node* twin = Node::create();
    scene->addChild(twin);
    // Clears the rounding left by the trip, so that both nodes start equal and can be compared
    // exactly below.
    node->setPosition(0, 0);
    // Each node needs its own clone, because an action keeps its target and progress in itself.
    twin->runAction(there->clone());
    node->runAction(there->clone());
    stage.frames(90);
    EXPECT_EQ(twin->getPosition(), node->getPosition());
    EXPECT_EQ(twin->getScale(), 2.0f);
    EXPECT_NEAR(twin->getPositionX(), 30.0f, 1e-4f);
    there->release();
    EXPECT_EQ(MoveTo::create(1.0f, Vec2())->reverse(), nullptr); // no meaningful way back
}

TEST_F(ActionTest, SequenceFromAVectorStopsAtNothingMissing) {
    Vector<FiniteTimeAction*> list;
    list.pushBack(DelayTime::create(0.25f));
    list.pushBack(MoveBy::create(0.25f, Vec2(10, 0)));
    Sequence* sequence = Sequence::create(list);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);
    // The list ends at the first nullptr, so the second delay is not counted and the length is 1,
    // not 2.
    EXPECT_FLOAT_EQ(
        Sequence::create(DelayTime::create(1.0f), nullptr, DelayTime::create(1.0f))->getDuration(),
        1.0f);
    node->runAction(sequence);
    stage.frames(30);
    EXPECT_EQ(node->getPositionX(), 10.0f);
}
