/*
 * Exercises the settings tab inside the home scene: how its five rows are laid out and what a tap
 * on each one does. The sound row changes a stored setting, the theme, language and rate rows open
 * another screen or dialog, and the video row goes through CAdsDelegate, whose callback pays the
 * diamonds. SongManager's click counter is read before and after the taps to tell which of them
 * count as clicks.
 */
#include "tests/support/game/HomeSceneTest.h"

#include "app/CAdsDelegate.h"
#include "app/Names.h"
#include "data/GameData.h"
#include "data/ThemeSelectScene.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/RateDialog.h"
#include "home/SettingLayer.h"
#include "language/LanguageSetScene.h"
#include "song/SongManager.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/ui/ScrollView.h"

#include <string>
#include <vector>

namespace {

// 1190, which is also the y of the list's upper edge on screen, since the list reaches down to y
// 0.
constexpr float kViewHeight = 1280.0f - 90.0f;

class SettingLayerTest : public HomeSceneTest {
protected:
    void SetUp() override {
        HomeSceneTest::SetUp();
        // The rate dialog.
        writePicture("img/bg_rate.png", 600, 400);
        for (const char* name : {"rate/star_enable.png", "rate/star_disable.png"})
            addFrame(name, 60, 60);
    }
    // A video that was started but not ended would leave its callback in the shared delegate for
    // the next test.
    void TearDown() override {
        CAdsDelegate::getInstance()->setViewedCallback(nullptr);
        HomeSceneTest::TearDown();
    }
    SettingLayer* show() {
        SettingLayer* layer = SettingLayer::create();
        scene->addChild(layer);
        stage.frame();
        return layer;
    }
    int clicks() const { return SongManager::getInstance()->getClickCounter(); }
    static bool shows(const stagekit::Sprite* sprite, const char* frame) {
        return sprite->isFrameDisplayed(
            stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    stagekit::Scene* running() const { return stage.director()->getRunningScene(); }
};

TEST_F(SettingLayerTest, FiveRowsStackFromTheTopOfTheList) {
    SettingLayer* layer = show();
    // 998 in all, less than the 1190 of the view. The first 240 is the theme row, 223 high, with
    // the gap of 17 above it.
    EXPECT_FLOAT_EQ(layer->getContentHeight(), 240 + 4 * 157 + 130);
    // The view is taller than the rows: the container takes the view's height.
    EXPECT_FLOAT_EQ(layer->getScrollView()->getContentSize().height, kViewHeight);
    MySprite* const rows[] = {layer->getThemeRow(), layer->getVideoRow(), layer->getRateRow(),
                              layer->getLanguageRow(), layer->getSoundRow()};
    // top walks down the list: the theme row is centred at 1190 - 17 - 111.5 = 1061.5, and the
    // next row is measured from 950.
    float top = kViewHeight;
    for (MySprite* row : rows) {
        const float height = row->getContentSize().height;
        EXPECT_FLOAT_EQ(onScreen(row).y, top - 17 - height / 2);
        EXPECT_FLOAT_EQ(onScreen(row).x, 360.0f);
        top -= 17 + height;
    }
    EXPECT_FLOAT_EQ(rows[0]->getContentSize().height, 223.0f);
    EXPECT_FLOAT_EQ(rows[0]->getContentSize().width, 720 * 0.92f);
}

TEST_F(SettingLayerTest, TheSoundSwitchIsStoredAndClicksOnlyWhenSwitchedOn) {
    SettingLayer* layer = show();
    EXPECT_EQ(layer->getSoundStateLabel()->getString(), "setting_sound_on");
    EXPECT_TRUE(shows(layer->getSoundIcon(), "setting/sound_on.png"));

    // Switching off must leave this counter as it is; switching on, further down, adds one.
    const int before = clicks();
    tapOn(layer->getSoundRow());
    EXPECT_FALSE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(layer->getSoundStateLabel()->getString(), "setting_sound_off");
    EXPECT_TRUE(shows(layer->getSoundIcon(), "setting/soud_off.png"));

    // A language change re-reads the texts by the same rule.
    stagekit::NotificationCenter::getInstance()->postNotification(names::kLanguageNotification);
    EXPECT_EQ(layer->getSoundStateLabel()->getString(), "setting_sound_off");

    // It survives a restart, and a new tab shows it.
    layer->removeFromParent();
    restart();
    EXPECT_FALSE(GameData::getInstance()->getIsVoiceEnable());
    SongManager::getInstance()->setIsNotesPreloaded(true);
    for (const char* name : {"setting/sound_on.png", "setting/soud_off.png"})
        addFrame(name, 50, 50); // the restart emptied the frame cache
    layer = show();
    EXPECT_EQ(layer->getSoundStateLabel()->getString(), "setting_sound_off");
    EXPECT_TRUE(shows(layer->getSoundIcon(), "setting/soud_off.png"));

    const int off = clicks();
    tapOn(layer->getSoundRow());
    EXPECT_TRUE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(clicks(), off + 1);
    EXPECT_EQ(layer->getSoundStateLabel()->getString(), "setting_sound_on");
    // A second restart shows that the on state is stored too, not just the off state.
    restart();
    EXPECT_TRUE(GameData::getInstance()->getIsVoiceEnable());
}

TEST_F(SettingLayerTest, TheThemeLanguageAndRateRowsOpenTheirScreens) {
    SettingLayer* layer = show();
    const int before = clicks();

    // The order matters: the rate dialog opens within this scene, the language screen is popped
    // again, and the theme screen comes last because the test does not return from it.
    tapOn(layer->getRateRow());
    auto* rate = dynamic_cast<RateDialog*>(scene->getChildByName(names::kRateDialog));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->getLocalZOrder(), names::kDialogZOrder);
    // Left in place, the dialog would still lie over the rows that are tapped next.
    rate->removeFromParent();

    tapOn(layer->getLanguageRow());
    // The change of scene takes effect with the next frame, so running() is read after it.
    stage.frame();
    EXPECT_NE(dynamic_cast<LanguageSetScene*>(running()), nullptr);
    stage.director()->popScene();
    stage.frame();
    ASSERT_EQ(running(), scene);

    tapOn(layer->getThemeRow());
    stage.frame();
    EXPECT_NE(dynamic_cast<ThemeSelectScene*>(running()), nullptr);
    EXPECT_EQ(clicks(), before + 3);
}

TEST_F(SettingLayerTest, AWatchedVideoPaysFiveAtOnceAndShowsThemASecondLater) {
    SettingLayer* layer = show();
    GameData::getInstance()->setDiamondNum(7);
    const int before = clicks();

    tapOn(layer->getVideoRow());
    ASSERT_EQ(host.getCalls("alert").size(), 1u);
    EXPECT_EQ(host.getCalls("alert")[0].args[0].asString(), "tips_no_ads");
    EXPECT_TRUE(host.getCalls("showReardedAd").empty());

    host.setRewardedAdLoaded(true);
    tapOn(layer->getVideoRow());
    ASSERT_EQ(host.getCalls("showReardedAd").size(), 1u);
    // Neither of the two taps on the video row counts as a click.
    EXPECT_EQ(clicks(), before);
    // Pays within the call, 7 to 12, while the post and the sound wait for the second to pass.
    CAdsDelegate::getInstance()->onRewardedAdViewed();
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 12);
    EXPECT_FALSE(CAdsDelegate::getInstance()->hasViewedCallback());
    EXPECT_EQ(events("video_ads_setting"), 1);
    EXPECT_TRUE(diamondPosts.empty());
    stage.advance(0.9f);
    EXPECT_TRUE(diamondPosts.empty());
    // At 1.1 s after the video the post is there. With the check at 0.9 s this holds the delay to
    // about one second.
    stage.advance(0.2f);
    EXPECT_EQ(diamondPosts, std::vector<int>{5});
    EXPECT_EQ(effects("audio/use_coin.mp3"), 1);

    // A video that ends after the tab is gone still pays.
    tapOn(layer->getVideoRow());
    // The ad is still loaded, so the tap has set a new callback. It runs once the layer is gone
    // and still adds 5 to the 12.
    layer->removeFromParent();
    stage.frame();
    CAdsDelegate::getInstance()->onRewardedAdViewed();
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 17);
}

} // namespace
