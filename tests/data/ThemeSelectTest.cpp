/*
 * Drives the theme slider and the theme selection scene with simulated touches and checks layout,
 * events and the resulting theme. On its own the slider moves its marker, calls its callback and
 * sends an event, but leaves the current theme alone. Within the scene, a tap on an icon also
 * makes the theme current, which changes the background and the preview tiles. The fixture keeps
 * an empty home scene running, which holds the sliders under test and is the scene to return to
 * after the selection scene is popped.
 */
#include "tests/support/game/PlaySceneTest.h"

#include "data/SongRecordManager.h"
#include "data/ThemeManager.h"
#include "data/ThemeSelectScene.h"
#include "data/ThemeSelectSlider.h"
#include "guilib/Classes/gui/MySprite.h"
#include "song/SongManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/render/TextureCache.h"
#include "stagekit/ui/ScrollView.h"

#include <vector>

using namespace stagekit;

namespace {

class ThemeSelectTest : public PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        writeEncoded("data/song_list.data", readFixture("board/data/song_list.json"));
        writeEncoded("song/pairs.json", readFixture("songs/song/pairs.json"));
        writeEncoded("song/holds.json", readFixture("board/song/holds.json"));
        writeEncoded("song/steps.json", readFixture("board/song/steps.json"));
        SongManager::getInstance()->setIsNotesPreloaded(true);
        home = Scene::create();
        stage.run(home);
    }
    // A slider on the running scene with the theme `current`, its reports recorded.
    ThemeSelectSlider* showSlider(THEME_TYPE current) {
        // The theme is set before the slider is created, since the marker and the opening scroll
        // position follow the theme that is current then.
        ThemeManager::getInstance()->setCurrentThemeType(current);
        ThemeSelectSlider* slider = ThemeSelectSlider::create();
        slider->setOnThemeSliderCallback([this](THEME_TYPE theme) { reported.push_back(theme); });
        slider->setPosition(0.0f, 100.0f);
        Director::getInstance()->getRunningScene()->addChild(slider, 1);
        stage.frame();
        return slider;
    }

    Scene* home = nullptr;
    std::vector<THEME_TYPE> reported;
};

TEST_F(ThemeSelectTest, SliderLaysTheIconsOutAndOpensWhereTheCurrentThemeShows) {
    // Ten icons of 100 with gaps of 4 and margins of 10 make a content of 1060 in a view of 720.
    const struct {
        THEME_TYPE current;
        float offsetX;
    } cases[] = {{THEME_BLACK, 0.0f},
                 {THEME_CYAN, 0.0f},     // marker at 582, under 720 - 100
                 {THEME_GREEN, -340.0f}, // marker at 686: the last icon width
                 {THEME_RABBIT, -340.0f}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.current);
        ThemeSelectSlider* slider = showSlider(each.current);
        EXPECT_EQ(slider->getContentSize(), Size(kWidth, kSliderHeight));
        ScrollView* view = slider->getScrollView();
        EXPECT_EQ(view->getDirection(), ScrollView::Direction::HORIZONTAL);
        EXPECT_EQ(view->getContentSize(), Size(1060.0f, kSliderHeight));
        EXPECT_FLOAT_EQ(view->getContentOffset().x, each.offsetX);
        for (int i = 0; i < THEME_COUNT; ++i) {
            MySprite* icon = slider->getIcon(static_cast<THEME_TYPE>(i));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getPosition(), Vec2(62.0f + 104.0f * i, 80.0f));
        }
        // The marker hangs from its top edge, which lines up with the top of the icon: centre 80
        // plus half of 100.
        EXPECT_EQ(slider->getMarker()->getAnchorPoint(), Vec2(0.5f, 1.0f));
        EXPECT_EQ(slider->getMarker()->getPosition(),
                  Vec2(62.0f + 104.0f * each.current, 80.0f + 50.0f));
        // Removed before the next round, so that sliders do not pile up on the running scene.
        slider->removeFromParent();
    }
}

TEST_F(ThemeSelectTest, TappingAnotherThemeMovesTheMarkerAndReportsItTheCurrentOneDoesNothing) {
    ThemeSelectSlider* slider = showSlider(THEME_BLACK);
    // Drops the calls made while the slider was set up, so events() holds what the taps cause.
    host.clearCalls();

    tapOn(slider->getIcon(THEME_BLACK));
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(events().empty());

    tapOn(slider->getIcon(THEME_YELLOW));
    EXPECT_EQ(reported, std::vector<THEME_TYPE>{THEME_YELLOW});
    EXPECT_FLOAT_EQ(slider->getMarker()->getPositionX(), 62.0f + 104.0f * 2);
    // The slider does not make the theme current; the report names the one current then.
    EXPECT_EQ(events(), std::vector<std::string>{"theme_select_black"});

    // A sideways drag over the icons scrolls the strip and picks nothing.
    const Vec2 start = onScreen(slider->getIcon(THEME_VIOLET));
    stage.touchDown(0, start);
    for (int step = 1; step <= 10; ++step) {
        stage.touchMove(0, start - Vec2(20.0f * step, 0.0f));
        stage.frame();
    }
    stage.touchUp(0, start - Vec2(200.0f, 0.0f));
    stage.advance(0.5f);
    EXPECT_EQ(reported.size(), 1u);
    // More than half of the 200 dragged is enough. The exact offset at rest is left open.
    EXPECT_LT(slider->getScrollView()->getContentOffset().x, -100.0f);
}

TEST_F(ThemeSelectTest, TouchesOnTheSliderGoNoFurther) {
    int below = 0;
    // The button reaches from 0 to 400 in height, so it lies under the slider and also sticks out
    // above it.
    MySprite* button = MySprite::createEmpty(
        Size(kWidth, 400.0f), [&below](Ref*) { ++below; }, CLICK_EFFECT_NONE);
    button->setPosition(kWidth / 2, 200.0f);
    home->addChild(button);
    ThemeSelectSlider* slider = showSlider(THEME_BLACK);
    // Hiding the background must not let touches through: the slider blocks them by its area and
    // not by what it draws.
    slider->setBgVisible(false);
    EXPECT_FALSE(slider->getBackground()->isVisible());

    // Between two icons, on an icon, and above the strip.
    stage.tap(Vec2(114.0f, 180.0f));
    stage.advance(0.1f);
    tapOn(slider->getIcon(THEME_PINK));
    EXPECT_EQ(below, 0);
    // Above the slider but still on the button, which shows that the button does react when
    // nothing covers it.
    stage.tap(Vec2(114.0f, 300.0f));
    stage.advance(0.1f);
    EXPECT_EQ(below, 1);
}

TEST_F(ThemeSelectTest, SceneShowsAPreviewInTheChosenThemeAndPopsOnBack) {
    auto* scene = ThemeSelectScene::create();
    Director::getInstance()->pushScene(scene);
    stage.frame();
    ASSERT_NE(scene->getBoard(), nullptr);
    ASSERT_NE(scene->getSlider(), nullptr);
    EXPECT_NE(SongManager::getInstance()->getCurSongID(), 0);
    EXPECT_EQ(scene->getBoard()->getGameMode(), GAME_MODE_PREVIEW);
    EXPECT_FLOAT_EQ(scene->getSlider()->getPositionY(), kHeight / 8);
    EXPECT_EQ(scene->getBackground()->getTexture(),
              TextureCache::getInstance()->getTextureForKey("img/game_bg_1.jpg"));
    EXPECT_EQ(scene->getBackButton()->getPosition(), Vec2(75.0f, kHeight - 75.0f));

    // The preview starts about half a second after the scene appears: not yet after 0.4 seconds,
    // but by 0.6.
    stage.advance(0.4f);
    EXPECT_FALSE(scene->getBoard()->getIsStarted());
    stage.advance(0.2f);
    EXPECT_TRUE(scene->getBoard()->getIsStarted());
    EXPECT_TRUE(tilesShowTheme(scene->getBoard(), "black"));

    host.clearCalls();
    const int clicks = SongManager::getInstance()->getClickCounter();
    tapOn(scene->getSlider()->getIcon(THEME_PINK));
    EXPECT_EQ(ThemeManager::getInstance()->getCurrentThemeType(), THEME_PINK);
    EXPECT_EQ(scene->getBackground()->getTexture(),
              TextureCache::getInstance()->getTextureForKey("img/game_bg_2.jpg"));
    EXPECT_TRUE(tilesShowTheme(scene->getBoard(), "pink"));
    // The event names pink here, while the slider alone reported the old theme. The scene's
    // callback makes the theme current before the event is built, so that order decides the name.
    EXPECT_EQ(events(), std::vector<std::string>{"theme_select_pink"});
    EXPECT_EQ(SongManager::getInstance()->getClickCounter(), clicks + 1);

    tapOn(scene->getBackButton());
    // Gives the director a frame to carry out the pop before the running scene is checked.
    stage.frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), home);
    // The tap on the icon and the tap on the back button each add one to the click counter.
    EXPECT_EQ(SongManager::getInstance()->getClickCounter(), clicks + 2);
}

} // namespace
