/*
 * Opens the level dialog on a simulated stage and checks its texts, layout, ways of closing and
 * reward callback. The experience has to be in GameData before the dialog is created, so tests go
 * through show(), which stores it, reloads the data and waits out the pop-in. After that, open()
 * tells whether the dialog is still in the scene and the rewards counter how often its callback
 * ran.
 */
#include "tests/support/game/HomeTest.h"

#include "app/Names.h"
#include "data/GameData.h"
#include "guilib/Classes/gui/MySprite.h"
#include "guilib/Classes/gui/lumUIProgressBar.h"
#include "home/LevelDialog.h"
#include "stagekit/nodes/Label.h"

#include <string>
#include <vector>

namespace {

// Level 7 begins at 210 experience; 30 more are 30 of the 70 to level 8.
constexpr int kLevelSevenAndThirty = 240;

class LevelDialogTest : public HomeTest {
protected:
    // The sizes matter as well as the names: the position checks count on a panel of 600 x 800 and
    // a diamond icon 40 wide.
    void SetUp() override {
        HomeTest::SetUp();
        writePicture("img/bg_level.png", 600, 800);
        writePicture("img/close_white.png", 40, 40);
        addFrame("level/lv_circle.png", 160, 160);
        addFrame("level/diamond_icon.png", 40, 30);
        addFrame("level/song_icon.png", 30, 30);
        addFrame("level/recieve_btn.png", 240, 80);
        addFrame("level/progress_bg.png", 400, 30);
        addFrame("level/progress_front.png", 400, 30);
        addFrame("level/exp.png", 50, 50);
    }
    // Stores xp first and runs initData() after it, so that GameData has taken up the new value by
    // the time the dialog is created.
    LevelDialog* show(LEVEL_DIALOG_TYPE type, int xp) {
        GameData* data = GameData::getInstance();
        data->saveDataByKeyValue("level_xp", xp);
        data->initData();
        LevelDialog* dialog = LevelDialog::create(type);
        dialog->setOnRewardRecievedCallback([this, dialog](stagekit::Ref* sender) {
            EXPECT_EQ(sender, dialog);
            ++rewards;
        });
        scene->addChild(dialog, names::kDialogZOrder, names::kLevelDialog);
        stage.advance(0.3f); // the pop-in
        return dialog;
    }
    // Stays true while the dialog is closing, because it is found by name until it leaves the
    // scene.
    bool open() { return scene->getChildByName(names::kLevelDialog) != nullptr; }
    static std::vector<std::string> texts(const std::vector<stagekit::Label*>& labels) {
        std::vector<std::string> result;
        for (const stagekit::Label* label : labels)
            result.push_back(label->getString());
        return result;
    }

    int rewards = 0;
};

TEST_F(LevelDialogTest, FacesAtLevelSeven) {
    struct Case {
        LEVEL_DIALOG_TYPE type;
        int xp;
        const char* level;
        const char* reward;
        std::vector<std::string> songLines;
    } cases[] = {
        // The next level's reward and songs.
        {LEVEL_DIALOG_INFO,
         kLevelSevenAndThirty,
         "7",
         "x 70",
         {"Level Eight A", "Level Eight B", "Level Eight C"}},
        // The reward of the level just reached, and a line because level 7 unlocks a song.
        {LEVEL_DIALOG_LEVEL_UP, kLevelSevenAndThirty, "7", "x 60", {"New songs!"}},
        // Level 6 unlocks nothing.
        {LEVEL_DIALOG_LEVEL_UP, 150, "6", "x 50", {}},
        {LEVEL_DIALOG_INFO, 150, "6", "x 60", {"Level Seven"}},
    };
    // The rewards in the table rise by 10 a level: 50 for level 6, 60 for 7 and 70 for 8. So the
    // same level 7 gives 70 on the information face, which looks ahead, and 60 on the level-up
    // face.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.level);
        LevelDialog* dialog = show(c.type, c.xp);
        EXPECT_EQ(dialog->getLevelLabel()->getString(), c.level);
        EXPECT_EQ(dialog->getRewardLabel()->getString(), c.reward);
        EXPECT_EQ(texts(dialog->getSongLabels()), c.songLines);
        EXPECT_EQ(dialog->getReceiveButton() != nullptr, c.type == LEVEL_DIALOG_LEVEL_UP);
        EXPECT_EQ(dialog->getCloser() != nullptr, c.type == LEVEL_DIALOG_INFO);

        // Icon and amount centred as a pair, 5 apart, in the 600-wide row.
        const float text = dialog->getRewardLabel()->getContentSize().width;
        // The icon's x is its right edge and the label's x its left edge. With a text 100 wide
        // they are 267.5 and 272.5, so the pair spans 227.5 to 372.5 and leaves 227.5 free on both
        // sides.
        EXPECT_FLOAT_EQ(dialog->getRewardIcon()->getPositionX(), (40 - text + 600 - 5) / 2);
        EXPECT_FLOAT_EQ(dialog->getRewardLabel()->getPositionX(), (40 - text + 600 + 5) / 2);
        const float rowY = dialog->getRewardRow()->getPositionY();
        EXPECT_FLOAT_EQ(rowY, 800 - 280 - 48);
        for (std::size_t i = 0; i < dialog->getSongLabels().size(); ++i) {
            // Song lines on the information face go down in steps of 45, to 427, 382 and 337 for
            // level 7. The single level-up line sits 56 below the row, at 416.
            const float step = c.type == LEVEL_DIALOG_INFO ? 45.0f * (i + 1) : 56.0f;
            EXPECT_FLOAT_EQ(dialog->getSongLabels()[i]->getPositionY(), rowY - step);
            EXPECT_FLOAT_EQ(dialog->getSongLabels()[i]->getPositionX(), 30 + 30 + 5);
        }
        // show() gives each dialog the same name, so this one must go before the next case.
        dialog->removeFromParent();
    }
}

TEST_F(LevelDialogTest, InformationShowsTheProgressToTheNextLevel) {
    LevelDialog* dialog = show(LEVEL_DIALOG_INFO, kLevelSevenAndThirty);
    EXPECT_EQ(dialog->getProgressLabel()->getString(), "30/70");
    EXPECT_FLOAT_EQ(dialog->getProgressBar()->getPercentage(), 42.0f); // 3000 / 70, whole
    EXPECT_EQ(dialog->getProgressBar()->getPosition(), stagekit::Vec2(300, 800 - 208));
}

TEST_F(LevelDialogTest, OnlyTheInformationFaceClosesOnAnOutsideTap) {
    LevelDialog* levelUp = show(LEVEL_DIALOG_LEVEL_UP, kLevelSevenAndThirty);
    stage.tap(stagekit::Vec2(20, 20));
    stage.advance(0.3f);
    EXPECT_TRUE(open());
    levelUp->removeFromParent();

    show(LEVEL_DIALOG_INFO, 0);
    stage.tap(stagekit::Vec2(20, 20));
    // The two checks bracket the closing time: still there after 0.05 s, gone after 0.12 s.
    stage.advance(0.05f);
    EXPECT_TRUE(open());
    stage.advance(0.07f);
    EXPECT_FALSE(open());
}

TEST_F(LevelDialogTest, TheInformationFacesCloseButtonCloses) {
    LevelDialog* dialog = show(LEVEL_DIALOG_INFO, 0);
    tapOn(dialog->getCloser());
    EXPECT_FALSE(open());
    EXPECT_EQ(rewards, 0);
}

TEST_F(LevelDialogTest, ReceiveRunsTheRewardOnceThenCloses) {
    LevelDialog* dialog = show(LEVEL_DIALOG_LEVEL_UP, kLevelSevenAndThirty);
    // Worked out before the first tap, since the second one comes while the dialog is already
    // closing.
    const stagekit::Vec2 button = onScreen(dialog->getReceiveButton());
    stage.tap(button);
    stage.advance(0.07f);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(open());
    stage.tap(button); // again while it closes
    stage.advance(0.2f);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(open());
    // The face grants nothing itself.
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 0);
}

} // namespace
