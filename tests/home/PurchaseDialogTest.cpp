/*
 * Plays the purchase dialog against a host that records ads, alerts and analytics events. A tap on
 * the video button leaves a callback in CAdsDelegate, and the test then ends the video itself by
 * calling the delegate. The stored diamonds are checked apart from the post, sound and label
 * change that follow a second later, because closing the dialog may cancel the second part but not
 * the first.
 */
#include "tests/support/game/ToolkitTest.h"

#include "app/CAdsDelegate.h"
#include "data/GameData.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/PurchaseDialog.h"
#include "host/testing/RecordingHost.h"
#include "song/SongManager.h"
#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/scheduler/Scheduler.h"

#include <string>
#include <vector>

namespace {

// The 640 x 480 panel at (360, 660): its (0, 0) is at (40, 420) once it has popped in. The
// 500 x 100 video row is centred at (320, 292), so its (0, 0) is at (70, 242) in the panel.
const stagekit::Vec2 kPanelOrigin(40.0f, 420.0f);
const stagekit::Vec2 kRowOrigin(70.0f, 242.0f);
// The 160 x 80 video button sits at the row's right end.
const stagekit::Vec2 kVideoButton = kPanelOrigin + kRowOrigin + stagekit::Vec2(500 - 80, 50);

class PurchaseDialogTest : public ToolkitTest {
protected:
    // Every test starts from 12 diamonds. Posts are collected in order, so an empty list means
    // that no animation was asked for.
    void SetUp() override {
        ToolkitTest::SetUp();
        writePicture("img/bg_purchase.png", 640, 480);
        writePicture("img/close_white.png", 40, 40);
        writePicture("img/home/top/item_bg.png", 200, 50);
        writePicture("fonts/num_diamond.png", 276, 29);
        addFrame("purchase/item_bg.png", 500, 100);
        addFrame("purchase/btn_bg.png", 160, 80);
        addFrame("purchase/video.png", 30, 20);
        SongManager::getInstance()->setIsNotesPreloaded(true);
        GameData::getInstance()->setDiamondNum(12);
        watchDiamondPosts([this](int amount) { posted.push_back(amount); });
    }
    // The delegate is shared between tests: a callback left by a video that never ended could
    // otherwise run in a later one.
    void TearDown() override {
        CAdsDelegate* ads = CAdsDelegate::getInstance();
        ads->setViewedCallback(nullptr);
        ads->setIsCurrentSceneActive(false);
        ToolkitTest::TearDown();
    }
    PurchaseDialog* show() { return showDialog(PurchaseDialog::create()); }
    // The tap lands at (530, 712) on the stage: 40 + 70 + 420 across and 420 + 242 + 50 up.
    void tapVideo() {
        stage.tap(kVideoButton);
        stage.advance(0.1f);
    }
    int coinSounds() {
        int n = 0;
        for (const auto& call : stage.audio().getCalls("playEffect"))
            n += call.path == "audio/use_coin.mp3";
        return n;
    }
    int events(const std::string& name) const {
        int n = 0;
        for (const auto& call : host.getCalls("doEventByName"))
            n += call.args[0].asString() == name;
        return n;
    }

    RecordingHost host;
    std::vector<int> posted;
};

TEST_F(PurchaseDialogTest, ShowsTheDiamondsAndAVideoButtonWithItsTextAndIconCentred) {
    PurchaseDialog* dialog = show();
    ASSERT_NE(dialog->getDiamondLabel(), nullptr);
    EXPECT_EQ(dialog->getDiamondLabel()->getString(), "12");
    MySprite* button = dialog->getVideoBtn();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), stagekit::Vec2(500 - 80, 50));
    // Text right-aligned, icon left-aligned: their edges sit 5 apart and the pair is centred.
    stagekit::Node* text = nullptr;
    stagekit::Node* icon = nullptr;
    // The cast sorts the children: a Label goes to text, another kind of node to icon. If either
    // is missing, its pointer stays null and the assertion below stops the test.
    for (stagekit::Node* child : button->getChildren())
        (dynamic_cast<stagekit::Label*>(child) ? text : icon) = child;
    ASSERT_TRUE(text && icon);
    // A text 60 wide would span 32.5 to 92.5 and the icon 97.5 to 127.5, which leaves 32.5 on each
    // side of the 160 wide button.
    const float textLeft = text->getPositionX() - text->getContentSize().width;
    const float iconRight = icon->getPositionX() + 30;
    EXPECT_FLOAT_EQ(icon->getPositionX() - text->getPositionX(), 5.0f);
    EXPECT_FLOAT_EQ(textLeft, 160 - iconRight);
    EXPECT_FLOAT_EQ(text->getPositionY(), 40.0f);
}

TEST_F(PurchaseDialogTest, WithoutAVideoItSaysSoAndChangesNothing) {
    show();
    // No ad is loaded here, so the tap must end in the alert and leave no callback waiting.
    tapVideo();
    ASSERT_EQ(host.getCalls("alert").size(), 1u);
    EXPECT_EQ(host.getCalls("alert")[0].args[0].asString(), "tips_no_ads");
    EXPECT_TRUE(host.getCalls("showReardedAd").empty());
    EXPECT_FALSE(CAdsDelegate::getInstance()->hasViewedCallback());
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 12);
}

TEST_F(PurchaseDialogTest, AWatchedVideoGrantsFiveAtOnceAndAnimatesASecondLater) {
    host.setRewardedAdLoaded(true);
    PurchaseDialog* dialog = show();
    tapVideo();
    ASSERT_EQ(host.getCalls("showReardedAd").size(), 1u);
    EXPECT_TRUE(CAdsDelegate::getInstance()->getIsCurrentSceneActive());

    // Plays the part of the host reporting a finished video. The 5 diamonds are granted within
    // this call, 12 to 17, before any time passes.
    CAdsDelegate::getInstance()->onRewardedAdViewed();
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 17);
    EXPECT_FALSE(CAdsDelegate::getInstance()->hasViewedCallback());
    EXPECT_EQ(events("video_ads_setting"), 1);
    // Just short of the second: the data already says 17 while the label still shows 12.
    stage.advance(0.9f);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(coinSounds(), 0);
    EXPECT_EQ(dialog->getDiamondLabel()->getString(), "12");

    // At 1.05 s after the video the post, the sound and the new label text have all arrived.
    stage.advance(0.15f);
    EXPECT_EQ(posted, std::vector<int>{5});
    EXPECT_EQ(coinSounds(), 1);
    EXPECT_EQ(dialog->getDiamondLabel()->getString(), "17");
    EXPECT_GT(dialog->getDiamondLabel()->getScale(), 0.9f); // popping
    stage.advance(0.3f);
    EXPECT_FLOAT_EQ(dialog->getDiamondLabel()->getScale(), 0.9f);

    // Stored, not only shown.
    restart();
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 17);
}

TEST_F(PurchaseDialogTest, ClosingWithinTheSecondKeepsTheDiamondsWithoutAnimation) {
    host.setRewardedAdLoaded(true);
    PurchaseDialog* dialog = show();
    tapVideo();
    CAdsDelegate::getInstance()->onRewardedAdViewed();
    dialog->onCloseClicked(nullptr);
    EXPECT_FALSE(CAdsDelegate::getInstance()->getIsCurrentSceneActive());
    // Well past the second, so a delayed update that outlived the closing would have shown up.
    stage.advance(2.0f);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 17);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(coinSounds(), 0);
}

TEST_F(PurchaseDialogTest, ACancelledVideoGrantsNothing) {
    host.setRewardedAdLoaded(true);
    show();
    tapVideo();
    CAdsDelegate::getInstance()->onRewardedAdCanceled();
    stage.advance(2.0f);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 12);
    EXPECT_TRUE(posted.empty());
    // The event marks a watched video, so a cancelled one sends none.
    EXPECT_EQ(events("video_ads_setting"), 0);
}

TEST_F(PurchaseDialogTest, AVideoThatEndsAfterTheDialogIsGoneStillPays) {
    host.setRewardedAdLoaded(true);
    PurchaseDialog* dialog = show();
    tapVideo();
    // Kept as a bare address to look up in the scheduler. The object behind it is gone by then, so
    // it must not be read.
    const void* address = dialog;
    dialog->onCloseClicked(nullptr);
    stage.frame(); // the dialog is freed
    // The callback is still set although the dialog is freed, so it has to grant the diamonds
    // without touching the dialog.
    CAdsDelegate::getInstance()->onRewardedAdViewed();
    // Nothing was scheduled on what is left of it.
    EXPECT_FALSE(
        stage.director()->getScheduler()->isScheduled(PurchaseDialog::kDelayedUpdateKey, address));
    stage.advance(2.0f);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 17);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(events("video_ads_setting"), 1);
}

} // namespace
