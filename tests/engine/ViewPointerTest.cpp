// What every platform view shares: the mouse and fingers as touches, and going out of sight.
#include "tests/support/Stage.h"

#include "stagekit/director/Application.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

// Records the two visibility callbacks in order. A test only has to construct it: it is never
// passed to the view, yet the view's calls reach it.
struct Game : Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { heard.push_back("background"); }
    void applicationWillEnterForeground() override { heard.push_back("foreground"); }
    std::vector<std::string> heard;
};

// A single listener claims every touch and logs phase, id and design location. It has no moved
// callback, so moves leave no line in the log.
class ViewPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage.run(Scene::create());
        auto* listener = EventListenerTouchOneByOne::create();
        // Each callback keeps its own copy of this helper, since the local one is gone once SetUp
        // returns. Coordinates are cut to whole numbers for the log.
        auto note = [this](const char* phase, Touch* t) {
            const Vec2 at = t->getLocation();
            log.push_back(std::string(phase) + " " + std::to_string(t->getID()) + " at " +
                          std::to_string(static_cast<int>(at.x)) + "," +
                          std::to_string(static_cast<int>(at.y)));
        };
        listener->onTouchBegan = [note](Touch* t, Event*) {
            note("began", t);
            return true;
        };
        listener->onTouchEnded = [note](Touch* t, Event*) { note("ended", t); };
        listener->onTouchCancelled = [note](Touch* t, Event*) { note("cancelled", t); };
        stage.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    Stage stage; // frame and design 720 x 1280: device y 1280 - y
    std::vector<std::string> log;
};

} // namespace

// The mouse takes id 0, finger 7000 takes 1 and finger 3000 takes 2. Lifting 7000 frees id 1, so
// finger 9000 gets 1 and not 3. A device y of 1180 is logged as 1280 - 1180 = 100.
TEST_F(ViewPointerTest, FingersTakeTheLowestFreeIdBesideTheMouse) {
    GLView* view = stage.view();
    view->mouseDown(10, 1270);
    view->fingerDown(7000, 100, 1180);
    view->fingerDown(3000, 200, 1180);
    view->fingerDown(3000, 200, 1180); // the same finger again is no new touch
    view->fingerUp(7000, 100, 1180);
    view->fingerDown(9000, 150, 980);
    // The last argument turns the release into a cancel.
    view->fingerUp(9000, 150, 980, true);
    view->mouseUp(10, 1270);
    view->mouseUp(10, 1270);  // a release of what is not down
    view->fingerUp(42, 0, 0); // a finger that never came down
    view->fingerMove(42, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"began 0 at 10,10", "began 1 at 100,100",
                                             "began 2 at 200,100", "ended 1 at 100,100",
                                             "began 1 at 150,300", "cancelled 1 at 150,300",
                                             "ended 0 at 10,10"}));
    EXPECT_EQ(view->getActiveTouchCount(), 1); // finger 3000
}

TEST_F(ViewPointerTest, TheBackgroundCancelsTouchesWhereTheyLastWereAndDrawsNothing) {
    Game game;
    GLView* view = stage.view();
    view->mouseDown(10, 1270);
    // Moves are not logged, but they decide where the cancel is reported: the mouse ends at (30,
    // 1280 - 1250) = (30, 30).
    view->mouseMove(30, 1250);
    view->fingerDown(5, 100, 1180);
    view->fingerMove(5, 120, 1160);
    view->enterBackground();
    // Repeated on purpose: the second call must neither notify the application nor cancel again.
    view->enterBackground();
    EXPECT_TRUE(view->isInBackground());
    EXPECT_EQ(game.heard, std::vector<std::string>{"background"});
    EXPECT_EQ(log, (std::vector<std::string>{"began 0 at 10,10", "began 1 at 100,100",
                                             "cancelled 0 at 30,30", "cancelled 1 at 120,120"}));

    // Out of sight the frame steps run their queue but draw nothing.
    const uint64_t drawn = stage.renderer().getFrameCount();
    bool ran = false;
    stage.director()->getScheduler()->performFunctionInMainThread([&ran] { ran = true; });
    stage.frames(3);
    EXPECT_TRUE(ran);
    EXPECT_EQ(stage.renderer().getFrameCount(), drawn);
    EXPECT_EQ(stage.director()->getRenderer(), &stage.renderer());

    // Released after coming back: those touches are over already.
    view->enterForeground();
    view->enterForeground();
    EXPECT_EQ(game.heard, (std::vector<std::string>{"background", "foreground"}));
    view->mouseUp(30, 1250);
    view->fingerUp(5, 120, 1160);
    // Still the two begins and two cancels, so the late releases added nothing.
    EXPECT_EQ(log.size(), 4u);
    stage.frame();
    // Exactly one more frame: drawing resumes, and the three steps taken in the background are not
    // made up for.
    EXPECT_EQ(stage.renderer().getFrameCount(), drawn + 1);
}
