/*
 * Covers three dialogs on a 600 x 400 panel: rating, feedback and quitting. Points are worked out
 * on the panel and moved to the stage by its origin, and results are read from the calls the host
 * recorded, the dialogs present in the scene and the stored showing count. A rating on the first
 * three stars leads on to the feedback dialog, one on the last two to the store, and either stops
 * further prompts.
 */
#include "tests/support/game/ToolkitTest.h"

#include "data/RateDataMgr.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/FeedbackDialog.h"
#include "home/GuitGameDialog.h"
#include "home/RateDialog.h"
#include "host/testing/RecordingHost.h"
#include "stagekit/platform/UserDefault.h"

#include <string>
#include <vector>

namespace {

// The 600 x 400 panel at (360, 660): its (0, 0) is at (60, 460) once it has popped in.
const stagekit::Vec2 kPanelOrigin(60.0f, 460.0f);
// Must match the size of img/bg_rate.png written in SetUp(), as the points below are worked out
// from it.
constexpr float kW = 600.0f;
constexpr float kH = 400.0f;
// Star i sits at (kW / 2 - 142 + 71 i, kH - 175 - 93).
stagekit::Vec2 starPoint(int i) {
    // Star 0 comes to (218, 592) on the stage and star 4 to (502, 592), with star 2 in the middle
    // at x 360.
    return kPanelOrigin + stagekit::Vec2(kW / 2 - 142 + 71 * i, kH - 175 - 93);
}

class RateDialogTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        writePicture("img/bg_rate.png", 600, 400);
        writePicture("img/close_white.png", 40, 40);
        addFrame("rate/star_enable.png", 60, 60);
        addFrame("rate/star_disable.png", 60, 60);
        addFrame("rate/btn_feedback.png", 300, 60);
        addFrame("quit/btn_bg.png", 200, 70);
    }
    // x and y count from the panel's lower left corner. The 0.1 s after the tap is enough for a
    // dialog to close, which the callers rely on.
    void tapPanel(float x, float y) {
        stage.tap(kPanelOrigin + stagekit::Vec2(x, y));
        stage.advance(0.1f);
    }
    // The analytics events sent, in order.
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& call : host.getCalls("doEventByName"))
            names.push_back(call.args[0].asString());
        return names;
    }
    // Which of the five stars show the lit frame, as "11110".
    static std::string lit(RateDialog* dialog) {
        auto* on =
            stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName("rate/star_enable.png");
        std::string pattern;
        for (int i = 0; i < RateDialog::kStarCount; ++i)
            pattern += dialog->getStar(i)->isFrameDisplayed(on) ? '1' : '0';
        return pattern;
    }
    // Looks only at direct children of the scene, and a dialog that is still closing counts too.
    template <typename Dialog> int count() const {
        int n = 0;
        for (stagekit::Node* child : scene->getChildren())
            n += dynamic_cast<Dialog*>(child) != nullptr;
        return n;
    }

    RecordingHost host;
};

TEST_F(RateDialogTest, EveryShowingCountsTowardsThePacing) {
    showDialog(RateDialog::create())->onCloseClicked(nullptr);
    EXPECT_EQ(RateDataMgr::getIntance()->getShowTimes(), 1);
    showDialog(RateDialog::create())->onCloseClicked(nullptr);
    EXPECT_EQ(RateDataMgr::getIntance()->getShowTimes(), 2);
    // The count is held by the manager and also stored under this key, so the two must agree.
    EXPECT_EQ(stagekit::UserDefault::getInstance()->getIntegerForKey("rate_times"), 2);
    EXPECT_EQ(events(), (std::vector<std::string>{"rate_show", "rate_show"}));
    // Closing without rating leaves the prompts counting.
    EXPECT_TRUE(host.getCalls("doRate").empty());
    EXPECT_EQ(count<RateDialog>(), 0);
}

TEST_F(RateDialogTest, StarsLightUnderTheFingerAndADragAwayRatesNothing) {
    RateDialog* dialog = showDialog(RateDialog::create());
    EXPECT_EQ(lit(dialog), "00000");
    stage.touchDown(0, starPoint(3));
    EXPECT_EQ(lit(dialog), "11110");
    // At 120 above the centre of a star 60 high, the finger is off the stars and the lights go
    // out.
    stage.touchMove(0, starPoint(3) + stagekit::Vec2(0, 120));
    EXPECT_EQ(lit(dialog), "00000");
    stage.touchUp(0, starPoint(3) + stagekit::Vec2(0, 120));
    stage.advance(0.2f);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(RateDataMgr::getIntance()->getShowTimes(), 1);
    EXPECT_EQ(events(), std::vector<std::string>{"rate_show"});

    stage.touchDown(0, starPoint(0));
    EXPECT_EQ(lit(dialog), "10000");
}

TEST_F(RateDialogTest, ARatingClosesThePromptsAndGoesToTheStoreOrToFeedback) {
    struct Case {
        int star;
        bool store;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        host.clearCalls();
        // The manager holds its count in memory, so it is dropped as well as the stored value
        // being set to 0. Each case then starts as if nothing had been shown before.
        RateDataMgr::destroyInstance();
        stagekit::UserDefault::getInstance()->setIntegerForKey("rate_times", 0);
        // Runs over a copy, because removing a child changes the list being walked.
        for (stagekit::Node* child :
             std::vector<stagekit::Node*>(scene->getChildren().begin(), scene->getChildren().end()))
            child->removeFromParent();

        showDialog(RateDialog::create());
        stage.tap(starPoint(c.star));
        stage.advance(0.1f);

        // Stars count from 0: the fourth one sends rate_star_3 and is the first that leads to the
        // store.
        const std::string rated = "rate_star_" + std::to_string(c.star);
        EXPECT_EQ(events(), (std::vector<std::string>{"rate_show", rated}));
        EXPECT_EQ(host.getCalls("doRate").size(), c.store ? 1u : 0u);
        EXPECT_EQ(count<RateDialog>(), 0);
        EXPECT_EQ(count<FeedbackDialog>(), c.store ? 0 : 1);
        if (!c.store) {
            EXPECT_EQ(scene->getChildren().back()->getLocalZOrder(), 1001);
        }
        // One showing alone would make this 1. The rating raises it to 3, at which shouldShow()
        // answers no.
        EXPECT_EQ(stagekit::UserDefault::getInstance()->getIntegerForKey("rate_times"), 3);
        EXPECT_FALSE(RateDataMgr::getIntance()->shouldShow());
    }
}

TEST_F(RateDialogTest, OnlyTheThirdFeedbackAnswerOpensTheMail) {
    for (int answer = 0; answer < FeedbackDialog::kAnswerCount; ++answer) {
        SCOPED_TRACE(answer);
        host.clearCalls();
        FeedbackDialog* dialog = showDialog(FeedbackDialog::create());
        // Answer 0 lies at y 243, and each further answer 78 lower.
        const stagekit::Vec2 expected(kW / 2, kH - 157 - 78 * answer);
        EXPECT_EQ(dialog->getAnswer(answer)->getPosition(), expected);
        tapPanel(expected.x, expected.y);
        EXPECT_EQ(events(), std::vector<std::string>{"feedback_" + std::to_string(answer)});
        EXPECT_EQ(host.getCalls("feedback").size(), answer == 2 ? 1u : 0u);
        EXPECT_EQ(count<FeedbackDialog>(), 0);
    }
}

TEST_F(RateDialogTest, QuitYesEndsTheApplicationAndNoOnlyCloses) {
    GuitGameDialog* dialog = showDialog(GuitGameDialog::create());
    EXPECT_EQ(dialog->getCloser(), nullptr);
    EXPECT_EQ(dialog->getNoBtn()->getPosition(), stagekit::Vec2(kW / 2 + 130, 72));
    tapPanel(kW / 2 + 130, 72);
    EXPECT_EQ(count<GuitGameDialog>(), 0);
    EXPECT_FALSE(stage.director()->isEnded());

    showDialog(GuitGameDialog::create());
    // Yes mirrors No about the panel's middle: x is 170 here and 430 for No.
    tapPanel(kW / 2 - 130, 72);
    stage.frame();
    EXPECT_TRUE(stage.director()->isEnded());
}

} // namespace
