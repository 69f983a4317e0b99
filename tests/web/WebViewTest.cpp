// The page's input as the web view turns it into the engine's touches and keys.
#include "stagekit/backends/web/WebView.h"
#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

// Counts the times the player left the page.
class LeaveCounter : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidLeave() override { ++left; }
    int left = 0;
};

// A view with no canvas behind it: input goes in through the calls the listeners make.
class PageView : public WebView {
public:
    PageView() { setFrameSize(360, 640); }
};

// Writes each touch the dispatcher delivers into `log` as a word and the touch id, so a test can
// compare both the order of events and the ids given out.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = new PageView();
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so its end or cancel comes to this listener too.
        listener->onTouchBegan = [this](Touch* t, Event*) {
            log.push_back("began " + std::to_string(t->getID()));
            return true;
        };
        listener->onTouchEnded = [this](Touch* t, Event*) {
            log.push_back("ended " + std::to_string(t->getID()));
        };
        listener->onTouchCancelled = [this](Touch* t, Event*) {
            log.push_back("cancelled " + std::to_string(t->getID()));
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                         1);
    }
    void TearDown() override {
        // Gives up the reference that `new` made in SetUp, while the director still exists.
        view->release();
        Director::destroyInstance();
    }

    PageView* view = nullptr;
    std::vector<std::string> log;
};

} // namespace

// The mouse holds id 0, so finger 7 gets 1 and finger 3 gets 2. Lifting finger 7 frees 1, which
// finger 9 then takes although 2 is still in use. Finger 3 stays down to the end, so no end is
// logged for id 2.
TEST_F(WebViewTest, FingersTakeTheLowestFreeIdBesideTheMouse) {
    view->mouseDown(10, 10);
    view->fingerDown(7, 100, 100);
    view->fingerDown(3, 200, 100);
    view->fingerDown(3, 200, 100); // the same finger again is no new touch
    view->fingerUp(7, 100, 100, false);
    view->fingerDown(9, 150, 300);
    // The last argument turns the release into a cancel.
    view->fingerUp(9, 150, 300, true);
    view->mouseUp(10, 10);
    // It has no id to end, so the log gains nothing.
    view->fingerUp(42, 0, 0, false); // a finger that never came down
    EXPECT_EQ(log, (std::vector<std::string>{"began 0", "began 1", "began 2", "ended 1", "began 1",
                                             "cancelled 1", "ended 0"}));
}

TEST_F(WebViewTest, GoingToTheBackgroundCancelsEveryTouchDown) {
    LeaveCounter app;
    const int& left = app.left;
    view->mouseDown(10, 10);
    view->fingerDown(5, 100, 100);
    view->leave();
    view->enterBackground();
    EXPECT_TRUE(view->isInBackground());
    EXPECT_EQ(left, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"began 0", "began 1", "cancelled 0", "cancelled 1"}));
    // Released after coming back: those touches are over already.
    view->enterForeground();
    view->mouseUp(10, 10);
    view->fingerUp(5, 100, 100, false);
    EXPECT_EQ(log.size(), 4u);
}

// Letters match in either case, and "F" alone is the letter while "F1" and "F2" are function keys.
// Escape and Backspace share the back key. Names without a match, such as "F13", "Dead" or an
// empty one, give KEY_NONE, and so does "é", which is not a plain ASCII letter.
TEST_F(WebViewTest, BrowserKeysBecomeTheGamesKeys) {
    const struct {
        const char* key;
        KeyCode code;
    } cases[] = {
        {"Escape", KeyCode::KEY_BACK}, {"Backspace", KeyCode::KEY_BACK},
        {"F1", KeyCode::KEY_MENU},     {"F2", KeyCode::KEY_F2},
        {"F12", KeyCode::KEY_F12},     {"a", KeyCode::KEY_A},
        {"F", KeyCode::KEY_F},         {"7", KeyCode::KEY_7},
        {" ", KeyCode::KEY_SPACE},     {"Enter", KeyCode::KEY_ENTER},
        {"F13", KeyCode::KEY_NONE},    {"é", KeyCode::KEY_NONE},
        {"Dead", KeyCode::KEY_NONE},   {"", KeyCode::KEY_NONE},
    };
    // The key's name is printed on a mismatch, since all rows share one assertion.
    for (const auto& c : cases)
        EXPECT_EQ(WebView::keyCodeFor(c.key), c.code) << c.key;
}

TEST_F(WebViewTest, LettersAreKeysByWhereTheySit) {
    const struct {
        const char* key;
        const char* code;
        KeyCode expected;
    } cases[] = {
        {"q", "KeyA", KeyCode::KEY_A}, // AZERTY: the key left of S prints Q
        {"ф", "KeyA", KeyCode::KEY_A}, // Russian layout
        {"a", "KeyQ", KeyCode::KEY_Q}, // and the AZERTY A is the US Q
        {"f", "KeyF", KeyCode::KEY_F},
        {"Escape", "Escape", KeyCode::KEY_BACK},
        {"7", "Digit7", KeyCode::KEY_7},
        {"a", "", KeyCode::KEY_A}, // no code: by the key
        {"Enter", "Keyboard", KeyCode::KEY_ENTER},
        {"é", "Key1", KeyCode::KEY_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebView::keyCodeFor(c.key, c.code), c.expected) << c.key << " " << c.code;
}
