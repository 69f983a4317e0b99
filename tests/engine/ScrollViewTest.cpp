/*
 * Drives a ScrollView with simulated touches, wheel turns and frames, and checks the container
 * offset that results. The fixture puts one view in a running scene; tests send input in world
 * coordinates through the Stage, step frames where a glide, a fling or the draw order needs them,
 * then read the offset, the delegate's counters or the recorded draw commands. An offset is the
 * container's bottom left corner relative to the view, with y up, so it ranges from view size
 * minus content size to 0, and raising y reveals what lies lower in the container.
 */
#include "tests/support/Stage.h"

#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerScroll.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/EventScroll.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stagekit;

namespace {

class CountingDelegate : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

// A 100x50 node that takes the touches starting on it, as a button does.
struct TapTarget {
    Node* node = nullptr;
    int taps = 0;
};
void makeTapTarget(TapTarget& target, const Vec2& position) {
    target.node = Node::create();
    target.node->setContentSize(Size(100, 50));
    target.node->setPosition(position);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    Node* node = target.node;
    // The listener keeps the address of the counter, so the TapTarget must stay in place while
    // touches can arrive. A copy made after this call would hold a count that no longer grows.
    int* taps = &target.taps;
    listener->onTouchBegan = [node, taps](Touch* touch, Event*) {
        Size size = node->getContentSize();
        // Converting to node space makes this hold wherever scrolling has moved the node. A
        // parent's clip plays no part here, so a tap on a clipped target counts unless it is held
        // back before this callback.
        if (!Rect(0, 0, size.width, size.height)
                 .containsPoint(node->convertTouchToNodeSpace(touch)))
            return false;
        ++*taps;
        return true;
    };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

// A vertical view of 300x400 at (100, 200) on a 300x1200 container, scrolled to the middle.
class ScrollViewTest : public ::testing::Test {
protected:
    // The content size comes before the offset, whose range depends on it: 400 - 1200 = -800 up to
    // 0, with -400 as the middle. The delegate is attached after that first move, so the move is
    // not counted.
    void SetUp() override {
        scene = Scene::create();
        stage.run(scene);
        view = ScrollView::create(Size(300, 400));
        view->setPosition(100, 200);
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setContentSize(Size(300, 1200));
        view->setContentOffset(Vec2(0, -400));
        view->setDelegate(&delegate);
        scene->addChild(view);
        stage.frame();
    }
    // Steps until the view rests, with a bound in case it never does.
    int settle() {
        // Both states have to end, since a fling past the edge slows down and then glides back. A
        // result of 1000 means the bound ended the loop, not that the view rests.
        int frames = 0;
        while ((view->isDecelerating() || view->isAnimatingOffset()) && frames < 1000) {
            stage.frame();
            ++frames;
        }
        return frames;
    }
    // Moves in equal steps and lifts the finger where the last one ended. The move that passes the
    // drag threshold only starts the drag, so the container travels less than the distance between
    // the two points.
    void drag(Vec2 from, Vec2 to, int steps) {
        stage.touchDown(0, from);
        for (int i = 1; i <= steps; ++i)
            stage.touchMove(0, from + (to - from) * (float(i) / steps));
        stage.touchUp(0, to);
    }
    Stage stage;
    Scene* scene = nullptr;
    ScrollView* view = nullptr;
    CountingDelegate delegate;
};

} // namespace

TEST_F(ScrollViewTest, OffsetLimitsFollowTheContainer) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -800));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->getContentSize(), Size(300, 1200));
    // Called on a ScrollView, getContentSize gives the container's size; the cast reaches the size
    // of the view as a node. The pointer's type therefore decides which of the two the caller
    // gets.
    EXPECT_EQ(static_cast<Node*>(view)->getContentSize(), Size(300, 400)); // the node is the view
    // (0, 0) shows the container's bottom, a list opens at its top.
    EXPECT_EQ(view->offsetShowingTop(), Vec2(0, -800));
    view->setContentSize(Size(600, 1200));
    EXPECT_EQ(view->offsetShowingTop(), Vec2(0, -800)); // the left edge, not the right
    // 400 - 100 would put the lower limit at 300, above the upper one, so it is held at 0 and the
    // range shrinks to a single point.
    view->setContentSize(Size(200, 100)); // smaller than the view: it rests at the bottom left
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->offsetShowingTop(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, OffsetIsClampedWithoutBounce) {
    view->setBounceable(false);
    struct Case {
        Vec2 asked;
        Vec2 expected;
    };
    // Too high, too low, within range, and sideways. In the last case content and view are both
    // 300 wide, so x has no range and -50 becomes 0, while the valid y of -10 is kept.
    for (const Case& c : {Case{{0, 100}, {0, 0}}, Case{{0, -2000}, {0, -800}},
                          Case{{0, -250}, {0, -250}}, Case{{-50, -10}, {0, -10}}}) {
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.expected);
    }
    view->setBounceable(true);
    view->setContentOffset(Vec2(0, 50));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 50));
    view->relocateContainer(false);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, AnimatedOffsetGlidesThereInAFewFrames) {
    delegate.scrolls = 0;
    view->setContentOffset(Vec2(0, -700), true);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400)); // nothing moves before the next frame
    stage.frame();
    float y = view->getContentOffset().y;
    EXPECT_LT(y, -400.0f);
    EXPECT_GT(y, -700.0f);
    // With the frame above this makes nine, and nine frames of 1/60 s are the 0.15 s of the glide.
    // The delegate hears one move for each of them.
    stage.frames(8); // 0.15 s
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -700));
    EXPECT_FALSE(view->isAnimatingOffset());
    EXPECT_EQ(delegate.scrolls, 9);
}

TEST_F(ScrollViewTest, DragMovesTheContainerOnceThePointerPassesTheThreshold) {
    stage.touchDown(0, Vec2(250, 400));
    EXPECT_TRUE(view->isDragging());
    stage.touchMove(0, Vec2(252, 404));
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
    stage.touchMove(0, Vec2(250, 420)); // past the threshold: the drag starts here
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
    // Measured from the move that started the drag, not from the touch down: 470 - 420 = 50, so y
    // goes from -400 to -350. The 40 points sideways are dropped.
    stage.touchMove(0, Vec2(290, 470)); // vertical only
    EXPECT_NEAR(view->getContentOffset().x, 0.0f, 1e-3f);
    EXPECT_NEAR(view->getContentOffset().y, -350.0f, 1e-3f);
    stage.touchUp(0, Vec2(290, 470));
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(ScrollViewTest, TouchesOutsideOrOnAHiddenViewDoNotDrag) {
    stage.touchDown(0, Vec2(50, 400)); // left of the view
    EXPECT_FALSE(view->isDragging());
    stage.touchUp(0, Vec2(50, 400));

    view->setVisible(false);
    stage.touchDown(0, Vec2(250, 400));
    EXPECT_FALSE(view->isDragging());
    stage.touchUp(0, Vec2(250, 400));

    view->setVisible(true);
    view->setTouchEnabled(false);
    drag(Vec2(250, 300), Vec2(250, 500), 5);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
}

TEST_F(ScrollViewTest, ReleasedDragDeceleratesAndComesToRestInsideTheLimits) {
    drag(Vec2(250, 300), Vec2(250, 420), 6); // 20 points per move, upwards
    float released = view->getContentOffset().y;
    EXPECT_TRUE(view->isDecelerating());
    int frames = settle();
    EXPECT_LT(frames, 1000);
    float rest = view->getContentOffset().y;
    EXPECT_GT(rest, released + 20.0f); // it kept going
    EXPECT_LE(rest, 0.0f);
    EXPECT_GE(rest, -800.0f);

    // A fling past the top stops at the bounce margin and glides back to the edge.
    drag(Vec2(250, 210), Vec2(250, 590), 4);
    // Only a bouncing view can be dragged above 0. The settle that follows waits for the way back
    // as well as the slowing down, so the next check can ask for exactly 0.
    EXPECT_GT(view->getContentOffset().y, 0.0f);
    settle();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, DragWithoutBounceStaysInside) {
    view->setBounceable(false);
    view->setContentOffset(Vec2(0, -780));
    // The offset starts 20 above its limit and each move pulls down by 50. The first starts the
    // drag and the second would reach -780 - 50 = -830, so the clamp has to act during the drag.
    drag(Vec2(250, 500), Vec2(250, 250), 5); // pulls the container down past its bottom limit
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -800));
    settle();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -800));
}

TEST_F(ScrollViewTest, NewTouchStopsTheDeceleration) {
    drag(Vec2(250, 300), Vec2(250, 420), 6);
    stage.frames(3);
    stage.touchDown(0, Vec2(250, 400));
    EXPECT_FALSE(view->isDecelerating());
    float y = view->getContentOffset().y;
    stage.frames(5);
    EXPECT_EQ(view->getContentOffset().y, y);
    stage.touchUp(0, Vec2(250, 400));
}

TEST_F(ScrollViewTest, VisitClipsTheContainerToTheViewRectangle) {
    // The layer is as large as the container, so it reaches beyond the view and needs the clip.
    // addChild on the view hands the node to the container, whose count therefore becomes 1.
    view->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 300, 1200));
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 1u);
    stage.frame();
    const RecordedFrame& frame = stage.renderer().lastFrame();
    std::vector<DrawCommand::Type> types;
    for (const DrawCommand& command : frame.commands)
        types.push_back(command.type);
    ASSERT_EQ(types, (std::vector<DrawCommand::Type>{DrawCommand::Type::PUSH_SCISSOR,
                                                     DrawCommand::Type::TRIANGLES,
                                                     DrawCommand::Type::POP_SCISSOR}));
    EXPECT_EQ(frame.commands[0].clip, Rect(100, 200, 300, 400));
    EXPECT_TRUE(frame.commands[1].clipped);
    EXPECT_EQ(frame.commands[1].clip, Rect(100, 200, 300, 400));

    view->setClippingToBounds(false);
    stage.frame();
    EXPECT_EQ(stage.renderer().lastFrame().commands.size(), 1u);
    EXPECT_FALSE(stage.renderer().lastFrame().commands[0].clipped);
}

TEST_F(ScrollViewTest, SwallowingDecidesWhetherListenersBehindHearTheTouch) {
    Node* behind = Node::create();
    scene->addChild(behind, -1);
    int heard = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Takes touches anywhere, as it does not look at the position, so the view in front alone
    // decides whether it hears one.
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++heard;
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, behind);
    stage.frame(); // draw once so the draw order is known
    stage.tap(Vec2(250, 400));
    EXPECT_EQ(heard, 0);
    view->setSwallowTouches(false);
    stage.tap(Vec2(250, 400));
    EXPECT_EQ(heard, 1);
}

TEST_F(ScrollViewTest, ZoomKeepsTheCentreAndTellsTheDelegate) {
    view->setDirection(ScrollView::Direction::BOTH);
    view->setZoomScale(2.0f);
    EXPECT_EQ(delegate.zooms, 1);
    EXPECT_EQ(view->getZoomScale(), 2.0f);
    // The container point under the view centre was (150, 600) and still is.
    Vec2 offset = view->getContentOffset();
    // The view's centre is (150, 200) in its own coordinates. Keeping the container point there at
    // scale 2 needs an offset of 150 - 300 = -150 in x and 200 - 1200 = -1000 in y.
    EXPECT_NEAR(offset.x + 150 * 2.0f, 150.0f, 1e-3f);
    EXPECT_NEAR(offset.y + 600 * 2.0f, 200.0f, 1e-3f);
    view->setZoomScale(10.0f);
    EXPECT_EQ(view->getZoomScale(), 2.0f); // the maximum
}

TEST_F(ScrollViewTest, NodeVisibilityFollowsTheOffset) {
    Node* item = Node::create();
    item->setContentSize(Size(100, 100));
    item->setPosition(0, 1000);
    view->addChild(item);
    EXPECT_FALSE(view->isNodeVisible(item)); // the view shows container y 400..800
    // The view now shows container y 800..1200, which takes in the item at 1000..1100. No frame is
    // stepped, so the answer has to follow the offset itself.
    view->setContentOffset(Vec2(0, -800));
    EXPECT_TRUE(view->isNodeVisible(item));
}

TEST_F(ScrollViewTest, ContentScrolledOutOfTheClipTakesNoTap) {
    // The view shows container y 400..800, world y 200..600.
    TapTarget inside, above;
    makeTapTarget(inside, Vec2(50, 500)); // world (150..250, 300..350)
    makeTapTarget(above, Vec2(50, 850));  // world (150..250, 650..700): clipped away
    view->addChild(inside.node);
    view->addChild(above.node);
    stage.frame();

    stage.tap(Vec2(200, 325));
    // World y 675 is above the view's top edge at 600 but inside the target's own rectangle, so
    // only the clip keeps the tap from it.
    stage.tap(Vec2(200, 675));
    EXPECT_EQ(inside.taps, 1);
    EXPECT_EQ(above.taps, 0);

    // Scrolled up by 300, the two trade places: world y = container y - 500.
    view->setContentOffset(Vec2(0, -700));
    stage.frame();
    stage.tap(Vec2(200, 375)); // container y 875
    stage.tap(Vec2(200, 25));  // container y 525, below the view
    EXPECT_EQ(above.taps, 1);
    EXPECT_EQ(inside.taps, 1);

    // Without clipping everything is drawn, so everything takes taps.
    view->setContentOffset(Vec2(0, -400));
    view->setClippingToBounds(false);
    stage.frame();
    stage.tap(Vec2(200, 675));
    EXPECT_EQ(above.taps, 2);
}

// The wheel ---------------------------------------------------------------------------------

TEST_F(ScrollViewTest, TheWheelScrollsTheListUnderThePointerWithinItsLimits) {
    // Whatever no list takes ends behind them all.
    int unclaimed = 0;
    auto* behind = EventListenerScroll::create();
    behind->onScroll = [&unclaimed](EventScroll*) {
        ++unclaimed;
        return true;
    };
    stage.director()->getEventDispatcher()->addEventListenerWithFixedPriority(behind, 1);
    stage.frame();
    delegate.scrolls = 0;
    struct Case {
        const char* what;
        Vec2 at;
        Vec2 amount;
        float offsetAfter;
        int unclaimedAfter;
    };
    // The cases build on one another: each starts from the offset the one before left, and the
    // unclaimed count is a running total. The y amount is added to the offset, so -400 + 100 =
    // -300, then -300 - 150 = -450, and later -450 + 1000 is cut to 0. Adding or moving a case
    // changes what the following ones must expect.
    const Case cases[] = {
        {"down the page lifts the content", {250, 400}, {0, 100}, -300, 0},
        {"up the page lowers it", {250, 400}, {0, -150}, -450, 0},
        {"a sideways turn does not move a vertical list", {250, 400}, {80, 0}, -450, 1},
        {"beside the view", {50, 400}, {0, 100}, -450, 2},
        {"below the view", {250, 150}, {0, 100}, -450, 3},
        {"past the end it stops at the edge, without bouncing", {250, 599}, {0, 1000}, 0, 3},
        {"at the edge the list lets the scroll go by", {250, 400}, {0, 50}, 0, 4},
        {"and back towards the top", {120, 210}, {0, -5000}, -800, 4},
    };
    for (const Case& c : cases) {
        stage.scroll(c.at, c.amount);
        EXPECT_NEAR(view->getContentOffset().y, c.offsetAfter, 1e-3f) << c.what;
        EXPECT_EQ(view->getContentOffset().x, 0.0f) << c.what;
        EXPECT_EQ(unclaimed, c.unclaimedAfter) << c.what;
    }
    // The first two cases, the stop at the edge and the return towards the top move the list. The
    // other four must leave the delegate alone.
    EXPECT_EQ(delegate.scrolls, 4); // the delegate hears each move, as with a drag
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_FALSE(view->isAnimatingOffset());
}

TEST_F(ScrollViewTest, TheWheelLeavesAHiddenOrFrozenListOrOneHeldByAFinger) {
    view->setVisible(false);
    stage.scroll(Vec2(250, 400), Vec2(0, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));

    view->setVisible(true);
    view->setTouchEnabled(false);
    stage.scroll(Vec2(250, 400), Vec2(0, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));

    view->setTouchEnabled(true);
    stage.touchDown(0, Vec2(250, 400));
    // While a finger holds the view the wheel must not move the container under it. After the
    // release the same turn gives -400 + 100 = -300.
    stage.scroll(Vec2(250, 400), Vec2(0, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
    stage.touchUp(0, Vec2(250, 400));
    stage.scroll(Vec2(250, 400), Vec2(0, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
}

TEST_F(ScrollViewTest, TheWheelStopsAFlingAndMovesFromWhereItIs) {
    drag(Vec2(250, 300), Vec2(250, 420), 6);
    ASSERT_TRUE(view->isDecelerating());
    const float y = view->getContentOffset().y;
    stage.scroll(Vec2(250, 400), Vec2(0, -30));
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_NEAR(view->getContentOffset().y, y - 30.0f, 1e-3f);
    // A fling that was merely paused by the wheel would move the offset again in these frames.
    stage.frames(5);
    EXPECT_NEAR(view->getContentOffset().y, y - 30.0f, 1e-3f);
}

TEST_F(ScrollViewTest, ASidewaysListTakesTheWheelsTurnDownAsAScrollToTheRight) {
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setContentSize(Size(900, 400));
    view->setContentOffset(Vec2(0, 0)); // its left end
    // The range in x is 300 - 900 = -600 up to 0. Here the amount is subtracted, where a vertical
    // list adds it: a turn of 100 gives -100, then -40 sideways gives -100 + 40 = -60.
    stage.scroll(Vec2(250, 400), Vec2(0, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, 0));
    stage.scroll(Vec2(250, 400), Vec2(-40, 0)); // a touchpad's sideways scroll, to the left
    EXPECT_EQ(view->getContentOffset(), Vec2(-60, 0));
    stage.scroll(Vec2(250, 400), Vec2(0, 5000));
    EXPECT_EQ(view->getContentOffset(), Vec2(-600, 0));
}

TEST_F(ScrollViewTest, TheFrontListTakesTheWheelAndTheOneBehindGetsWhatItCannotUse) {
    // A second list in front of the first, over its lower half, scrolled to its top.
    ScrollView* front = ScrollView::create(Size(300, 200));
    front->setPosition(100, 200);
    front->setDirection(ScrollView::Direction::VERTICAL);
    front->setContentSize(Size(300, 500));
    // Has to follow setContentSize, because the top is worked out from it: 200 - 500 = -300.
    front->setContentOffset(front->offsetShowingTop());
    scene->addChild(front, 1);
    stage.frame(); // the draw order tells which is in front

    stage.scroll(Vec2(250, 300), Vec2(0, 100));
    EXPECT_EQ(front->getContentOffset(), Vec2(0, -200));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
    stage.scroll(Vec2(250, 500), Vec2(0, 100)); // above the front list: the one behind
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    // From -200 the front list has only 100 left to its limit. It still claims the whole turn: the
    // other 200 are dropped and do not reach the list behind.
    stage.scroll(Vec2(250, 300), Vec2(0, -300)); // the front list goes up to its top only
    EXPECT_EQ(front->getContentOffset(), Vec2(0, -300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    stage.scroll(Vec2(250, 300), Vec2(0, -100)); // at its top: the list behind scrolls up
    EXPECT_EQ(front->getContentOffset(), Vec2(0, -300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
}

TEST_F(ScrollViewTest, AListScrolledOutOfItsParentListTakesNoWheel) {
    // A sideways strip inside the list at container y 900..1000, world y 700..800: clipped
    // away while the list shows world y 200..600.
    ScrollView* strip = ScrollView::create(Size(300, 100));
    strip->setDirection(ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(Size(900, 100));
    strip->setPosition(0, 900);
    view->addChild(strip);
    stage.frame();
    // The point is inside the strip's own rectangle, so the strip stays put only because its
    // parent's clip is taken into account.
    stage.scroll(Vec2(250, 750), Vec2(0, 100));
    EXPECT_EQ(strip->getContentOffset(), Vec2(0, 0));

    view->setContentOffset(Vec2(0, -800)); // the strip is at world y 300..400 now
    stage.frame();
    // The parent list could use this turn too, being 800 below its upper limit, but the strip
    // claims it first.
    stage.scroll(Vec2(250, 350), Vec2(0, 100));
    EXPECT_EQ(strip->getContentOffset(), Vec2(-100, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -800));
}
