/*
 * Shows the dialog for a level's newly unlocked songs and checks how its parts slide in, what a
 * choice reports and how it closes. Rows and the return button start below the stage and rise one
 * after another to places worked out from the number of songs, so tests let time pass before they
 * tap. A full-stage sprite beneath the dialog counts clicks that get through, and the dialog
 * counts as open while the scene has a child of its name.
 */
#include "tests/support/game/HomeTest.h"

#include "app/Names.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/LevelDialog.h"
#include "home/SongListItem.h"
#include "home/UnlockSongsDialog.h"

#include <vector>

namespace {

// Rows are 160 high, so one centred here has its top edge at -10, just out of sight.
constexpr float kStartY = -90.0f;

class UnlockSongsDialogTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        addFrame("level/recieve_btn.png", 240, 80);
        writePicture("img/home/top_unlock_songs.png", 360, 100);
        below = MySprite::createEmpty(
            stagekit::Size(720, 1280), [this](stagekit::Ref*) { ++belowClicks; },
            CLICK_EFFECT_NONE);
        below->setPosition(360, 640);
        scene->addChild(below);
    }
    UnlockSongsDialog* show(int level) {
        UnlockSongsDialog* dialog = UnlockSongsDialog::create(level);
        dialog->setSongSelectCallback([this](stagekit::Ref* sender, SongRecordModel* record) {
            // The sender passed on must be the song row itself, not the dialog or the row's
            // button.
            EXPECT_NE(dynamic_cast<SongListItem*>(sender), nullptr);
            selected.push_back(record);
        });
        scene->addChild(dialog, names::kDialogZOrder, names::kLevelDialog);
        return dialog;
    }
    bool open() { return scene->getChildByName(names::kLevelDialog) != nullptr; }
    // Whether each moving part (rows, then the return button) has left its starting place.
    static std::vector<bool> started(const UnlockSongsDialog* dialog) {
        // Being exactly at the starting height counts as not started, so a single frame of
        // movement is enough to tell.
        std::vector<bool> result;
        for (const SongListItem* item : dialog->getSongItems())
            result.push_back(item->getPositionY() > kStartY);
        result.push_back(dialog->getReturnButton()->getPositionY() > kStartY);
        return result;
    }

    MySprite* below = nullptr;
    int belowClicks = 0;
    std::vector<SongRecordModel*> selected;
};

TEST_F(UnlockSongsDialogTest, ThreeSongsSlideInTurnUnderTheHeader) {
    UnlockSongsDialog* dialog = show(8);
    ASSERT_EQ(dialog->getSongItems().size(), 3u);
    // The header stands 100 above the middle of the 1280 high stage plus half a pitch of 180 for
    // each song: 100 + 3 x 90 = 370. Without songs it is just 100.
    const float headerY = 640 + 370;
    EXPECT_FLOAT_EQ(dialog->getHeader()->getPositionY(), headerY);
    EXPECT_FLOAT_EQ(dialog->getHeader()->getScale(), 2.0f);

    // The rows start after 0.04, 0.1 and 0.16 s, the return button after 0.22 s; looked at
    // by frames of 1/60 s, halfway between two starts.
    const std::vector<std::pair<int, std::vector<bool>>> timeline = {
        {2, {false, false, false, false}}, // 0.033 s
        {4, {true, false, false, false}},  // 0.067 s
        {8, {true, true, false, false}},   // 0.133 s
        {11, {true, true, true, false}},   // 0.183 s
        {15, {true, true, true, true}},    // 0.25 s
    };
    int frame = 0;
    for (const auto& [at, expected] : timeline) {
        // The table holds frame numbers counted from the start, so only the difference is run: 2,
        // 2, 4, 3 and 4 frames.
        stage.frames(at - frame);
        frame = at;
        EXPECT_EQ(started(dialog), expected) << "frame " << at;
    }
    stage.advance(0.5f);
    for (int i = 0; i < 3; ++i) {
        SongListItem* item = dialog->getSongItems()[i];
        EXPECT_EQ(item->getPosition(), stagekit::Vec2(360, headerY - 180 * (i + 1))) << i;
        EXPECT_EQ(item->getContentSize(), stagekit::Size(720 * 0.92f, 160));
        EXPECT_EQ(item->getListenButton(), nullptr);
        EXPECT_EQ(item->getIndex(), 0);
    }
    // The button takes the place after the last row: with three songs (3 + 1) x 180 = 720 below
    // the header, with none 180.
    EXPECT_EQ(dialog->getReturnButton()->getPosition(), stagekit::Vec2(360, headerY - 720));
}

TEST_F(UnlockSongsDialogTest, ChoosingASongReportsItOnceAndCloses) {
    GameData::getInstance()->setLevelNum(8); // the level that unlocked them
    UnlockSongsDialog* dialog = show(8);
    stage.advance(0.7f);
    stage.tap(stagekit::Vec2(20, 20)); // outside the rows: nothing
    stage.advance(0.3f);
    EXPECT_TRUE(open());

    // Both points are read before the first tap, so nothing that tap sets going can shift the
    // second.
    const stagekit::Vec2 first = onScreen(dialog->getSongItems()[0]->getStartButton());
    const stagekit::Vec2 second = onScreen(dialog->getSongItems()[1]->getStartButton());
    stage.tap(first);
    stage.tap(second); // a second row before the first click lands
    stage.advance(0.1f);
    EXPECT_EQ(selected,
              std::vector<SongRecordModel*>{SongRecordManager::getInstance()->getRecord(4)});
    // From here on the dialog has left the scene, so its pointer is no longer used.
    EXPECT_FALSE(open());
    EXPECT_EQ(belowClicks, 0);
}

TEST_F(UnlockSongsDialogTest, WithoutSongsOnlyTheReturnButtonComesAndCloses) {
    UnlockSongsDialog* dialog = show(6);
    EXPECT_TRUE(dialog->getSongItems().empty());
    EXPECT_FLOAT_EQ(dialog->getHeader()->getPositionY(), 640 + 100);
    stage.advance(0.03f);
    // With no rows before it the button still waits a little: at 0.03 s it has not moved.
    EXPECT_EQ(started(dialog), std::vector<bool>{false});
    stage.advance(0.3f);
    EXPECT_EQ(dialog->getReturnButton()->getPosition(), stagekit::Vec2(360, 640 + 100 - 180));
    tapOn(dialog->getReturnButton());
    EXPECT_FALSE(open());
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(belowClicks, 0);
}

} // namespace
