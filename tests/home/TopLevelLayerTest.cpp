/*
 * Puts a 720 by 90 top bar into the inherited scene, changes the GameData singleton, posts a
 * notification and reads back the bar's labels, progress bar and floating amounts. The totals
 * shown come from GameData, while the notification's Integer carries only the amount to float, so
 * the data has to be stored before the post. A null payload means that no amount was given, which
 * is not the same as an Integer of zero. Taps on the two halves and the text form of signed
 * amounts are checked too.
 */
#include "tests/support/game/TopBarTest.h"

#include "app/Names.h"
#include "data/GameData.h"
#include "guilib/Classes/gui/lumUIProgressBar.h"
#include "home/LevelDialog.h"
#include "home/PurchaseDialog.h"
#include "home/TopLevelLayer.h"
#include "song/SongManager.h"
#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"

#include <string>
#include <vector>

namespace {

using stagekit::Integer;
using stagekit::Label;
using stagekit::Vec2;

class TopLevelLayerTest : public TopBarTest {
protected:
    // The returned pointer is good only while something holds the bar: the scene it was added to,
    // or a retain of the test's own.
    TopLevelLayer* addBar() {
        TopLevelLayer* bar = TopLevelLayer::create(stagekit::Size(720, 90));
        scene->addChild(bar);
        return bar;
    }
    // Observers run inside this call, so a test can check the labels on its next line without
    // running a frame.
    void post(const char* name, stagekit::Ref* payload) {
        stagekit::NotificationCenter::getInstance()->postNotification(name, payload);
    }
};

TEST_F(TopLevelLayerTest, LaysOutTheLevelAndDiamondHalves) {
    GameData::getInstance()->setDiamondNum(120);
    // Level n takes 10 x n experience: 10 completes level 1, 20 more completes level 2, and 15 is
    // half of the 30 for level 3. The bar is made afterwards, so it must fill itself in without a
    // notification.
    GameData::getInstance()->addLevelXPValue(10 + 20 + 15); // level 3, 15 of 30
    TopLevelLayer* bar = addBar();

    // The progress bar is 200 wide and ends 25 left of the middle; the diamond half starts
    // 25 right of it with the 30-wide icon, then the 200-wide counter 10 further.
    EXPECT_EQ(bar->getProgressBar()->getPosition(), Vec2(335, 45));
    EXPECT_FLOAT_EQ(bar->getProgressBar()->getPercentage(), 50.0f);
    EXPECT_EQ(bar->getLevelLabel()->getString(), "3");
    EXPECT_EQ(bar->getLevelLabel()->getPosition(), Vec2(235, 45));
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "120");
    EXPECT_EQ(bar->getDiamondLabel()->getPosition(), Vec2(425 + 100, 45));
    EXPECT_EQ(bar->getChildByName("top/lv.png")->getPosition(), Vec2(335 - 200 - 10, 45));
    EXPECT_EQ(bar->getChildByName("top/plus.png")->getPosition(), Vec2(425 + 200 - 20, 45));
}

TEST_F(TopLevelLayerTest, FromLevel99TheBarIsFullWhateverTheExperience) {
    TopLevelLayer* bar = addBar();
    // The amounts add up from step to step. Levels 1 to 98 take 10 x (98 x 99 / 2) = 48510
    // together, so the second step lands exactly on the start of level 99. There 400 of 990 would
    // be about 40 percent, yet a full bar is expected. The last step shows the level staying at
    // 100 even after 100000 more.
    const struct {
        int addXP;
        int level;
        float percentage;
    } steps[] = {
        {5, 1, 50.0f},
        {48510 - 5, 99, 100.0f}, // 0 experience into level 99
        {400, 99, 100.0f},
        {100000, 100, 100.0f},
    };
    for (const auto& step : steps) {
        GameData::getInstance()->addLevelXPValue(step.addXP);
        post(names::kXPNotification, nullptr);
        EXPECT_EQ(GameData::getInstance()->getLevelNum(), step.level);
        EXPECT_FLOAT_EQ(bar->getProgressBar()->getPercentage(), step.percentage) << step.level;
        EXPECT_EQ(bar->getLevelLabel()->getString(), std::to_string(step.level));
    }
    EXPECT_TRUE(floatingLabels(bar).empty()); // no amount was given
}

TEST_F(TopLevelLayerTest, DiamondChangesPopTheCounterAndRiseAsSignedAmounts) {
    const struct {
        int change;
        const char* floating; // "" for none
    } cases[] = {{40, ".40"}, {-30, "/30"}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // A new bar for each case, so that no floating label or scaling left from the case before
        // is counted.
        TopLevelLayer* bar = addBar();
        Label* counter = bar->getDiamondLabel();
        EXPECT_FLOAT_EQ(counter->getScale(), 0.9f);
        GameData::getInstance()->setDiamondNum(100 + c.change);
        post(names::kUpdateAniNotification, Integer::create(c.change));
        EXPECT_EQ(counter->getString(), std::to_string(100 + c.change));

        std::vector<Label*> floating = floatingLabels(bar);
        if (c.floating[0] == '\0') {
            EXPECT_TRUE(floating.empty());
        } else {
            ASSERT_EQ(floating.size(), 1u);
            EXPECT_EQ(floating[0]->getString(), c.floating);
            EXPECT_FLOAT_EQ(floating[0]->getScale(), 0.7f);
            EXPECT_EQ(floating[0]->getPosition(), counter->getPosition() - Vec2(0, 30));
        }

        // The counter rests at 0.9, swells to 1.0 in 0.1 s and shrinks back in the next 0.1 s.
        stage.advance(0.1f);
        EXPECT_NEAR(counter->getScale(), 1.0f, 0.01f);
        stage.advance(0.1f);
        EXPECT_NEAR(counter->getScale(), 0.9f, 0.01f);
        if (!floating.empty()) {
            // This makes 1.05 s since the post: the amount has risen by 10, from 30 to 20 below
            // the counter. By 1.55 s it has removed itself.
            stage.advance(0.85f);
            EXPECT_NEAR(floating[0]->getPositionY(), counter->getPositionY() - 20, 0.01f);
            EXPECT_EQ(floatingLabels(bar).size(), 1u);
            stage.advance(0.5f);
            EXPECT_TRUE(floatingLabels(bar).empty());
        }
        bar->removeFromParent();
    }
}

TEST_F(TopLevelLayerTest, ExperienceShowsItsAmountEvenWhenZero) {
    TopLevelLayer* bar = addBar();
    GameData::getInstance()->addLevelXPValue(12); // level 2
    // The stored experience grew by 12 but the payload says 0, and the floating text follows the
    // payload. A zero diamond change, by contrast, floats nothing.
    post(names::kXPNotification, Integer::create(0));
    EXPECT_EQ(bar->getLevelLabel()->getString(), "2");
    std::vector<Label*> floating = floatingLabels(bar);
    ASSERT_EQ(floating.size(), 1u);
    EXPECT_EQ(floating[0]->getString(), ".0");
    EXPECT_EQ(floating[0]->getPosition(), bar->getLevelLabel()->getPosition() - Vec2(0, 30));
}

TEST_F(TopLevelLayerTest, ABarOffStageUpdatesItsCountersButFloatsNoAmounts) {
    TopLevelLayer* bar = addBar();
    // Taken before the removal, which drops the scene's reference; the release at the end balances
    // it.
    bar->retain();
    bar->removeFromParent(); // as under a pushed game scene
    GameData::getInstance()->setDiamondNum(45);
    post(names::kUpdateAniNotification, Integer::create(5));
    post(names::kXPNotification, Integer::create(3));
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "45");
    EXPECT_TRUE(floatingLabels(bar).empty());
    bar->release();
}

TEST_F(TopLevelLayerTest, PlainUpdateRefreshesWithoutAnimationAndADestroyedBarHearsNothing) {
    TopLevelLayer* bar = addBar();
    GameData::getInstance()->setDiamondNum(7);
    post(names::kUpdateNotification, nullptr);
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "7");
    EXPECT_EQ(bar->getDiamondLabel()->getNumberOfRunningActions(), 0u);

    // Kept only as an address to look up among the observers; it must not be dereferenced once the
    // bar is gone.
    const void* gone = bar;
    bar->removeFromParent();
    stage.frame(); // the pool lets go of the bar
    for (const char* name :
         {names::kUpdateNotification, names::kUpdateAniNotification, names::kXPNotification}) {
        EXPECT_FALSE(stagekit::NotificationCenter::getInstance()->hasObserver(gone, name));
        post(name, Integer::create(3));
    }
}

TEST_F(TopLevelLayerTest, TheLevelButtonOpensTheLevelInformation) {
    writePicture("img/bg_level.png", 600, 800);
    SongManager::getInstance()->setIsNotesPreloaded(true);
    addBar();
    stage.tap(Vec2(335 - 100, 45)); // the middle of the level half
    stage.advance(0.1f);
    auto* dialog = dynamic_cast<LevelDialog*>(scene->getChildByName(names::kLevelDialog));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getType(), LEVEL_DIALOG_INFO);
    EXPECT_EQ(dialog->getLocalZOrder(), names::kDialogZOrder);
    EXPECT_EQ(SongManager::getInstance()->getClickCounter(), 1);
}

TEST_F(TopLevelLayerTest, TheDiamondCounterOpensTheDiamondDialog) {
    addBar();
    stage.tap(Vec2(425 + 100, 45 + 30)); // the touch area is twice the counter's height
    stage.advance(0.1f);
    stagekit::Node* dialog = scene->getChildByName(names::kPurchaseDialog);
    ASSERT_NE(dynamic_cast<PurchaseDialog*>(dialog), nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), names::kDialogZOrder);
    EXPECT_EQ(scene->getChildByName(names::kLevelDialog), nullptr);
}

TEST(TopLevelLayerText, SignedAmounts) {
    EXPECT_EQ(TopLevelLayer::signedAmountText(40), ".40");
    EXPECT_EQ(TopLevelLayer::signedAmountText(0), ".0");
    EXPECT_EQ(TopLevelLayer::signedAmountText(-30), "/30");
    // The magnitude 2147483648 does not fit a 32-bit int, so negating the value as an int would
    // overflow.
    EXPECT_EQ(TopLevelLayer::signedAmountText(INT32_MIN), "/2147483648");
}

} // namespace
