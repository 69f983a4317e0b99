/*
 * Sends touches, keys and custom events through the stage and checks which listeners hear them, in
 * what order and with which data. Many touch tests follow one path: build pads with scene-graph
 * listeners, step a frame so that the draw order is current, inject input in design coordinates
 * and compare the fixture's log with the expected sequence. What onTouchBegan returns decides
 * whether a listener gets the later phases of that touch. Fixed priorities below zero run before
 * the scene-graph listeners, those above zero after them.
 */
#include "tests/support/Stage.h"

#include "stagekit/events/EventCustom.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerCustom.h"
#include "stagekit/events/EventListenerKeyboard.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/EventTouch.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/nodes/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

// Small frame, big design: every injected touch goes through a real 0.5 scale and y flip.
StageOptions halfSizeFrame() {
    StageOptions options;
    options.frameSize = Size(360, 640);
    return options;
}

class TouchTest : public ::testing::Test {
protected:
    TouchTest() : stage(halfSizeFrame()) {}
    void SetUp() override {
        scene = Scene::create();
        stage.run(scene);
        dispatcher = stage.director()->getEventDispatcher();
    }

    // A 200x200 node at (100,100) whose listener claims touches inside it and logs every phase.
    Node* addPad(const std::string& name, int z = 0, bool swallow = false, Node* parent = nullptr) {
        // Directly in the scene the pad covers 100 to 300 on both axes. Under another pad its
        // position is relative, so it covers 200 to 400 on the stage.
        Node* pad = Node::create();
        pad->setContentSize(Size(200, 200));
        pad->setPosition(100, 100);
        (parent ? parent : scene)->addChild(pad, z);
        EventListenerTouchOneByOne* listener = makeListener(name, pad);
        listener->setSwallowTouches(swallow);
        // Tying the listener to the pad gives it the pad's place in the draw order and also its
        // lifetime: the dispatcher drops the listener when the pad is destroyed.
        dispatcher->addEventListenerWithSceneGraphPriority(listener, pad);
        return pad;
    }

    // Without a hitNode the listener claims whatever touch it hears. The began line is logged
    // before the hit test, so a listener that declines still shows up in the log. hitNode is a raw
    // pointer and must live as long as the listener can be called.
    EventListenerTouchOneByOne* makeListener(const std::string& name, Node* hitNode) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name, hitNode](Touch* touch, Event*) {
            log.push_back(name + " began");
            if (!hitNode)
                return true;
            Vec2 p = hitNode->convertTouchToNodeSpace(touch);
            return Rect(0, 0, hitNode->getContentSize().width, hitNode->getContentSize().height)
                .containsPoint(p);
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) {
            log.push_back(name + " cancelled");
        };
        return listener;
    }

    using Log = std::vector<std::string>;
    Log log; // declared before the stage, which outlives nothing that logs
    Stage stage;
    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
};

} // namespace

TEST_F(TouchTest, TouchCarriesDesignLocationsThroughItsLife) {
    std::vector<Vec2> seen;
    Touch* last = nullptr;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        last = t;
        seen.push_back(t->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getDelta()); };
    listener->onTouchEnded = [&](Touch* t, Event*) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
    };
    dispatcher->addEventListenerWithFixedPriority(listener, -1);

    // Down records the location, move the delta (130 - 100, 260 - 200) = (30, 60), and up three
    // more points, which makes five entries.
    stage.touchDown(3, Vec2(100, 200));
    stage.touchMove(3, Vec2(130, 260));
    stage.touchUp(3, Vec2(140, 250));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].fuzzyEquals(Vec2(100, 200), 1e-3f));
    EXPECT_TRUE(seen[1].fuzzyEquals(Vec2(30, 60), 1e-3f));
    EXPECT_TRUE(seen[2].fuzzyEquals(Vec2(100, 200), 1e-3f));
    EXPECT_TRUE(seen[3].fuzzyEquals(Vec2(130, 260), 1e-3f));
    EXPECT_TRUE(seen[4].fuzzyEquals(Vec2(140, 250), 1e-3f));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getId(), 3);
}

TEST_F(TouchTest, FrontMostDrawnNodeHearsFirst) {
    // Among siblings of equal z the one added later is drawn on top, so from the front the order
    // is z5, z0 second, z0 first.
    addPad("z0 first", 0);
    addPad("z5", 5);
    addPad("z0 second", 0);
    stage.frame(); // draw orders come from the last visit
    stage.tap(Vec2(150, 150));
    EXPECT_EQ(log, (Log{"z5 began", "z0 second began", "z0 first began", "z5 ended",
                        "z0 second ended", "z0 first ended"}));
}

TEST_F(TouchTest, ChildInFrontOfParentUnlessBehindIt) {
    Node* parent = addPad("parent");
    addPad("front child", 1, false, parent);
    addPad("back child", -1, false, parent);
    stage.frame();
    // The children start at (200, 200) on the stage, so this point lies inside the parent and both
    // of them.
    stage.touchDown(0, Vec2(250, 250));
    EXPECT_EQ(log, (Log{"front child began", "parent began", "back child began"}));
}

TEST_F(TouchTest, SwallowingKeepsAClaimedTouchFromListenersBehind) {
    addPad("back");
    Node* front = addPad("front", 1, true);
    stage.frame();

    // Inside the front pad: it claims and swallows.
    stage.tap(Vec2(150, 150));
    EXPECT_EQ(log, (Log{"front began", "front ended"}));

    // Outside both: the front declines, so the touch goes on (and the back declines too).
    log.clear();
    front->setPosition(400, 400);
    stage.frame();
    // The front pad now starts at (400, 400), so it declines this touch and swallows nothing. The
    // point is inside the back pad, which claims the touch and gets its move and end.
    stage.touchDown(0, Vec2(150, 150));
    stage.touchMove(0, Vec2(160, 160));
    stage.touchUp(0, Vec2(160, 160));
    EXPECT_EQ(log, (Log{"front began", "back began", "back moved", "back ended"}));
}

TEST_F(TouchTest, OnlyTheListenersThatClaimedATouchHearItsLaterPhases) {
    addPad("pad");
    auto* declining = EventListenerTouchOneByOne::create();
    declining->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("declining began");
        return false;
    };
    declining->onTouchMoved = [&](Touch*, Event*) { log.push_back("declining moved"); };
    declining->onTouchEnded = [&](Touch*, Event*) { log.push_back("declining ended"); };
    dispatcher->addEventListenerWithFixedPriority(declining, 1);
    stage.frame();
    // pad returned true and so gets the move and the cancel; the declining listener hears no move,
    // though it has a handler for it.
    stage.touchDown(1, Vec2(150, 150));
    stage.touchMove(1, Vec2(150, 160));
    stage.touchCancel(1, Vec2(150, 160));
    EXPECT_EQ(log, (Log{"pad began", "declining began", "pad moved", "pad cancelled"}));
}

TEST_F(TouchTest, TwoFingersBelongToTheListenersThatClaimedThem) {
    Node* left = addPad("left", 0, true);
    Node* right = addPad("right", 0, true);
    // The pads now cover x from 0 to 200 and from 400 to 600, so finger 1 lands on the left one
    // and finger 2 on the right. Both are down together, and the later phases must follow their
    // own finger.
    left->setPosition(0, 0);
    right->setPosition(400, 0);
    stage.frame();
    stage.touchDown(1, Vec2(50, 50));
    stage.touchDown(2, Vec2(450, 50));
    // A pad also logs a began for a finger it declines; clearing leaves just the later phases to
    // compare.
    log.clear();
    stage.touchMove(2, Vec2(460, 60));
    stage.touchUp(1, Vec2(50, 50));
    stage.touchUp(2, Vec2(460, 60));
    EXPECT_EQ(log, (Log{"right moved", "left ended", "right ended"}));
}

TEST_F(TouchTest, AFingerNamedTwiceInOneBatchIsCarriedOnce) {
    std::vector<std::size_t> touchesPerEvent;
    std::vector<Vec2> moves;
    int ended = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event* e) {
        touchesPerEvent.push_back(static_cast<EventTouch*>(e)->getTouches().size());
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event* e) {
        touchesPerEvent.push_back(static_cast<EventTouch*>(e)->getTouches().size());
        moves.push_back(t->getDelta());
    };
    listener->onTouchEnded = [&](Touch*, Event* e) {
        touchesPerEvent.push_back(static_cast<EventTouch*>(e)->getTouches().size());
        ++ended;
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    // Device points at half the design scale: (50, 540) is design (100, 200).
    intptr_t ids[GLView::kMaxTouches + 2];
    float xs[GLView::kMaxTouches + 2];
    float ys[GLView::kMaxTouches + 2];
    for (int i = 0; i < GLView::kMaxTouches + 2; ++i) {
        ids[i] = 4;
        xs[i] = 50.0f + 5.0f * static_cast<float>(i);
        ys[i] = 540.0f;
    }
    // xs[i] is 50 + 5i. The first batch starts at index 0, so the finger goes down at 50; the
    // second starts at index 1 and moves it to 55. Five device points are ten design units, the
    // delta expected below.
    stage.view()->handleTouchesBegin(2, ids, xs, ys);
    stage.view()->handleTouchesMove(2, ids + 1, xs + 1, ys + 1);
    stage.view()->handleTouchesEnd(GLView::kMaxTouches + 2, ids, xs, ys);

    // The first report of the finger in each batch stands.
    EXPECT_EQ(touchesPerEvent, (std::vector<std::size_t>{1, 1, 1}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(moves[0].fuzzyEquals(Vec2(10, 0), 1e-3f));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(stage.view()->getActiveTouchCount(), 0);
}

TEST_F(TouchTest, FixedPrioritiesGoAroundTheSceneGraph) {
    addPad("pad");
    // Lower numbers go first, with the scene graph in the place of zero: -20, -5, pad, 1, 10.
    EventListener* ten = makeListener("fixed 10", nullptr);
    dispatcher->addEventListenerWithFixedPriority(ten, 10);
    dispatcher->addEventListenerWithFixedPriority(makeListener("fixed -5", nullptr), -5);
    dispatcher->addEventListenerWithFixedPriority(makeListener("fixed -20", nullptr), -20);
    dispatcher->addEventListenerWithFixedPriority(makeListener("fixed 1", nullptr), 1);
    stage.frame();
    stage.touchDown(0, Vec2(150, 150));
    EXPECT_EQ(log, (Log{"fixed -20 began", "fixed -5 began", "pad began", "fixed 1 began",
                        "fixed 10 began"}));

    // A new priority counts from the next event.
    stage.touchUp(0, Vec2(150, 150));
    log.clear();
    // -10 falls between -20 and -5, so the listener moves from last place to ahead of the pad.
    dispatcher->setPriority(ten, -10);
    stage.touchDown(1, Vec2(150, 150));
    EXPECT_EQ(log, (Log{"fixed -20 began", "fixed 10 began", "fixed -5 began", "pad began",
                        "fixed 1 began"}));
}

TEST_F(TouchTest, ListenerAddedDuringDispatchHearsFromTheNextEvent) {
    auto* adder = EventListenerTouchOneByOne::create();
    bool added = false;
    adder->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("adder began");
        if (!added) {
            added = true;
            // Its priority of -100 puts it ahead of the adder, so it comes first at the second
            // touch, but the event already under way must pass it by.
            dispatcher->addEventListenerWithFixedPriority(makeListener("added", nullptr), -100);
        }
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(adder, 1);
    stage.touchDown(0, Vec2(10, 10));
    EXPECT_EQ(log, (Log{"adder began"}));
    stage.touchUp(0, Vec2(10, 10));
    log.clear();
    stage.touchDown(0, Vec2(10, 10));
    EXPECT_EQ(log, (Log{"added began", "adder began"}));
}

TEST_F(TouchTest, ListenerRemovedDuringDispatchHearsNothingMore) {
    EventListenerTouchOneByOne* victim = makeListener("victim", nullptr);
    // The remover at 1 runs before the victim at 2, so the victim is removed while its turn in the
    // same event is still to come.
    dispatcher->addEventListenerWithFixedPriority(victim, 2);
    auto* remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("remover began");
        dispatcher->removeEventListener(victim);
        dispatcher->removeEventListener(remover); // itself, while its own callback runs
        // Claiming the touch would normally bring the ended phase; after the removal it must not
        // arrive.
        return true;
    };
    remover->onTouchEnded = [&](Touch*, Event*) { log.push_back("remover ended"); };
    dispatcher->addEventListenerWithFixedPriority(remover, 1);
    stage.touchDown(0, Vec2(10, 10));
    stage.touchUp(0, Vec2(10, 10));
    EXPECT_EQ(log, (Log{"remover began"}));
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

TEST_F(TouchTest, NodesOffStagePausedOrHiddenHearNothing) {
    Node* offStage = Node::create();
    // This node never gets a parent, so the test holds a reference itself until the end.
    offStage->retain();
    offStage->setContentSize(Size(200, 200));
    offStage->setPosition(100, 100);
    dispatcher->addEventListenerWithSceneGraphPriority(makeListener("off stage", offStage),
                                                       offStage);
    Node* paused = addPad("paused");
    Node* hiddenParent = Node::create();
    scene->addChild(hiddenParent);
    addPad("hidden", 0, false, hiddenParent);
    Node* removed = addPad("removed");
    removed->retain();
    addPad("live");
    stage.frame();

    paused->pause();
    // Registered while its node is paused: paused with it.
    dispatcher->addEventListenerWithSceneGraphPriority(makeListener("paused late", paused), paused);
    hiddenParent->setVisible(false);
    // The false argument skips the cleanup, so the node keeps its listener and hears again once it
    // is back in the scene. The reference taken above keeps it alive meanwhile.
    removed->removeFromParentAndCleanup(false);
    stage.tap(Vec2(150, 150));
    EXPECT_EQ(log, (Log{"live began", "live ended"}));

    // Back on stage (and resumed) they hear again.
    log.clear();
    paused->resume();
    // z 10 brings this pad to the front. The paused node was added before live at the same z, so
    // it hears after it, and its two listeners run in the order they were registered. The hidden
    // pad stays silent because its parent is still invisible.
    scene->addChild(removed, 10);
    stage.frame();
    stage.touchDown(0, Vec2(150, 150));
    EXPECT_EQ(log, (Log{"removed began", "live began", "paused began", "paused late began"}));
    removed->release();
    offStage->release();
}

TEST_F(TouchTest, ATouchClaimedBeforeItsNodeLeftTheStageEndsQuietly) {
    Node* pad = addPad("pad");
    stage.frame();
    stage.touchDown(0, Vec2(150, 150));
    pad->removeFromParent(); // destroyed: the dispatcher drops its listener
    stage.touchMove(0, Vec2(150, 160));
    stage.touchUp(0, Vec2(150, 160));
    EXPECT_EQ(log, (Log{"pad began"}));
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

TEST_F(TouchTest, RemovingANodeFromItsOwnTouchHandlerIsSafe) {
    // addPad is used for its node alone; its listener is removed so that the one below can take
    // its place.
    Node* pad = addPad("unused");
    dispatcher->removeEventListenersForTarget(pad);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [&, pad](Touch*, Event* event) {
        EXPECT_EQ(event->getCurrentTarget(), pad);
        // This drops the listener whose callback is running. The log line after it still goes
        // through the this pointer captured in the closure, so the dispatcher must keep the
        // listener alive until the callback returns.
        pad->removeFromParent();
        log.push_back("removed");
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, pad);
    // At z -1 it hears after the pad, so its ended line shows that the dispatch went on past the
    // removed listener.
    addPad("behind", -1);
    stage.frame();
    stage.tap(Vec2(150, 150));
    EXPECT_EQ(log, (Log{"behind began", "removed", "behind ended"}));
}

TEST_F(TouchTest, StopPropagationEndsTheDispatch) {
    auto* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [&](Touch*, Event* event) {
        log.push_back("stopper began");
        // Returning false alone would let the event go on to the next listener; this call is what
        // keeps the later one from hearing it.
        event->stopPropagation();
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(stopper, -1);
    dispatcher->addEventListenerWithFixedPriority(makeListener("after", nullptr), 1);
    stage.touchDown(0, Vec2(10, 10));
    EXPECT_EQ(log, (Log{"stopper began"}));
}

TEST_F(TouchTest, DisabledListenersAndDispatcherDeliverNothing) {
    EventListenerTouchOneByOne* listener = makeListener("listener", nullptr);
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // The two switches are tested one at a time, with the other left on. A tap is a full down and
    // up, so no claim carries over between the steps.
    listener->setEnabled(false);
    stage.tap(Vec2(10, 10));
    listener->setEnabled(true);
    dispatcher->setEnabled(false);
    stage.tap(Vec2(10, 10));
    dispatcher->setEnabled(true);
    EXPECT_TRUE(log.empty());
    stage.tap(Vec2(10, 10));
    EXPECT_EQ(log, (Log{"listener began", "listener ended"}));
}

TEST_F(TouchTest, BackKeyReachesKeyboardListenersOnStage) {
    std::vector<std::pair<KeyCode, bool>> keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode key, Event*) { keys.emplace_back(key, true); };
    listener->onKeyReleased = [&](KeyCode key, Event*) { keys.emplace_back(key, false); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);

    // This node never joins the running scene, so its listener must stay silent; a call is
    // reported as a failure from inside the handler.
    Node* offStage = Node::create();
    auto* unheard = EventListenerKeyboard::create();
    unheard->onKeyReleased = [&](KeyCode, Event*) {
        ADD_FAILURE() << "an off-stage node heard a key";
    };
    dispatcher->addEventListenerWithSceneGraphPriority(unheard, offStage);

    // key sends a press and a release, keyRelease a release alone, which gives the three entries
    // expected.
    stage.key(KeyCode::KEY_BACK);
    stage.keyRelease(KeyCode::KEY_MENU);
    EXPECT_EQ(keys, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::KEY_BACK, true},
                                                           {KeyCode::KEY_BACK, false},
                                                           {KeyCode::KEY_MENU, false}}));
}

TEST_F(TouchTest, KeyboardListenersFollowPriorityAndCanStopPropagation) {
    std::vector<std::string> heard;
    auto* sceneListener = EventListenerKeyboard::create();
    sceneListener->onKeyReleased = [&](KeyCode, Event*) { heard.push_back("scene"); };
    dispatcher->addEventListenerWithSceneGraphPriority(sceneListener, scene);
    auto* first = EventListenerKeyboard::create();
    // KEY_A goes on to the scene's listener while KEY_ESCAPE stops here, so the second key adds
    // just one more entry.
    first->onKeyReleased = [&](KeyCode key, Event* event) {
        heard.push_back("first");
        if (key == KeyCode::KEY_ESCAPE)
            event->stopPropagation();
    };
    dispatcher->addEventListenerWithFixedPriority(first, -1);
    stage.keyRelease(KeyCode::KEY_A);
    stage.keyRelease(KeyCode::KEY_ESCAPE);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "scene", "first"}));
}

TEST_F(TouchTest, CustomEventsReachListenersOfTheirNameWithUserData) {
    int payload = 42;
    std::vector<int> got;
    // User data travels as a bare void pointer, so sender and listener must agree on its type. The
    // listeners have run when the dispatch returns, which lets the payload be a local.
    dispatcher->addCustomEventListener(
        "score", [&](EventCustom* e) { got.push_back(*static_cast<int*>(e->getUserData())); });
    dispatcher->addCustomEventListener("score", [&](EventCustom*) { got.push_back(-1); });
    dispatcher->addCustomEventListener("other", [&](EventCustom*) { got.push_back(-2); });
    dispatcher->dispatchCustomEvent("score", &payload);
    EXPECT_EQ(got, (std::vector<int>{42, -1}));

    got.clear();
    // Removal goes by name: both score listeners are gone while the one for other stays. The
    // second event carries no user data, and its listener reads none.
    dispatcher->removeCustomEventListeners("score");
    dispatcher->dispatchCustomEvent("score", &payload);
    dispatcher->dispatchCustomEvent("other");
    EXPECT_EQ(got, (std::vector<int>{-2}));
}

TEST_F(TouchTest, RemovingListenersOfATargetRecursively) {
    Node* parent = addPad("parent");
    addPad("child", 0, false, parent);
    addPad("other");
    // true extends the removal to the nodes below parent. The child's listener would log a began
    // even for a touch outside its area, so its absence from the log shows that it was removed.
    dispatcher->removeEventListenersForTarget(parent, true);
    EXPECT_FALSE(dispatcher->hasListenersForTarget(parent));
    stage.frame();
    stage.touchDown(0, Vec2(150, 150));
    EXPECT_EQ(log, (Log{"other began"}));
}
