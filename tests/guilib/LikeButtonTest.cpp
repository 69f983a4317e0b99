/*
 * Exercises a two-state button through touches at the middle of the screen: which frame it shows,
 * when it flips, when the click counter rises and which touches it ignores. Each button made by
 * addButton() reports its flips into the fixture's updates list, so a test can tell a user's tap
 * from a state set by code. The cases for the hit zone and for dragging sit just to either side of
 * the limits, which pins the limits themselves.
 */
#include "tests/support/game/ToolkitTest.h"

#include "guilib/Classes/gui/LikeButton.h"
#include "song/SongManager.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"

#include <vector>

namespace {

const stagekit::Vec2 kCentre(360, 640);

class LikeButtonTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Both frames have the same size, so the hit zone does not change with the state.
        addFrame("list/like.png", 40, 30);
        addFrame("list/like_disable.png", 40, 30);
        // The click sound counts its notes once the piano is ready.
        SongManager::getInstance()->setIsNotesPreloaded(true);
    }
    LikeButton* addButton(bool isLike) {
        LikeButton* button = LikeButton::create(isLike, "list/like.png", "list/like_disable.png");
        button->setPosition(kCentre);
        button->setIsLikeUpdateCallback([this](stagekit::Ref* sender, bool like) {
            EXPECT_NE(sender, nullptr);
            updates.push_back(like);
        });
        scene->addChild(button);
        return button;
    }
    bool shows(LikeButton* button, const char* frame) {
        return button->isFrameDisplayed(
            stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // Stands in for hearing the sound; the first test relies on the count being 0 before it taps.
    int clickSounds() { return SongManager::getInstance()->getClickCounter(); }

    std::vector<bool> updates;
};

TEST_F(LikeButtonTest, TwoTapsReturnToTheFirstStateAndOnlyUnlikingClicks) {
    LikeButton* button = addButton(false);
    EXPECT_TRUE(shows(button, "list/like_disable.png"));

    // The flip is visible as soon as tap() returns, with no clock to advance, unlike the delayed
    // click of a MySprite.
    stage.tap(kCentre);
    EXPECT_TRUE(button->getIsLike());
    EXPECT_TRUE(shows(button, "list/like.png"));
    EXPECT_EQ(clickSounds(), 0);

    stage.tap(kCentre);
    EXPECT_FALSE(button->getIsLike());
    EXPECT_TRUE(shows(button, "list/like_disable.png"));
    EXPECT_EQ(clickSounds(), 1);
    EXPECT_EQ(updates, (std::vector<bool>{true, false}));
}

TEST_F(LikeButtonTest, UpdateIsLikeShowsTheStateWithoutTheCallback) {
    LikeButton* button = addButton(true);
    EXPECT_TRUE(shows(button, "list/like.png"));
    button->updateIsLike(false);
    EXPECT_FALSE(button->getIsLike());
    EXPECT_TRUE(shows(button, "list/like_disable.png"));
    EXPECT_TRUE(updates.empty());
}

TEST_F(LikeButtonTest, TheHitZoneIsTwiceTheButton) {
    LikeButton* button = addButton(false);
    // The 40 x 30 button is centred on (360, 640), which puts its lower left corner at (340, 625).
    const stagekit::Vec2 origin = kCentre - stagekit::Vec2(20, 15); // the button's (0, 0)
    struct Case {
        stagekit::Vec2 local;
        bool toggles;
    };
    // Doubling 40 x 30 about the centre gives x from -20 to 60 and y from -15 to 45 in the
    // button's own coordinates. Each edge is tried one unit inside and one unit outside, for
    // example x = 59 and x = 61.
    const Case cases[] = {{{-19, 15}, true},  {{59, 15}, true},   {{20, -14}, true},
                          {{20, 44}, true},   {{-21, 15}, false}, {{61, 15}, false},
                          {{20, -16}, false}, {{20, 46}, false}};
    for (const Case& c : cases) {
        // Every hit flips the state, so a case compares with the state just before its own tap
        // rather than with a fixed value.
        const bool before = button->getIsLike();
        stage.tap(origin + c.local);
        EXPECT_EQ(button->getIsLike() != before, c.toggles) << c.local.x << "," << c.local.y;
    }
}

TEST_F(LikeButtonTest, ScrollingOrHiddenButtonsDoNotToggle) {
    LikeButton* button = addButton(false);
    struct Case {
        stagekit::Vec2 drag;
        bool toggles;
    };
    // A vertical move of 6 counts as scrolling and one of 5 does not. Sideways there is no such
    // limit: 30 is still inside the zone, which reaches 40 from the centre.
    const Case cases[] = {{{0, 6}, false},
                          {{0, -6}, false},
                          {{0, 5}, true},
                          {{30, 0}, true},
                          {{100, 0}, false}}; // the last leaves the hit zone
    for (const Case& c : cases) {
        const bool before = button->getIsLike();
        stage.touchDown(0, kCentre);
        stage.touchMove(0, kCentre + c.drag);
        stage.touchUp(0, kCentre + c.drag);
        EXPECT_EQ(button->getIsLike() != before, c.toggles) << c.drag.x << "," << c.drag.y;
    }

    button->setVisible(false);
    const bool before = button->getIsLike();
    stage.tap(kCentre);
    EXPECT_EQ(button->getIsLike(), before);
}

TEST_F(LikeButtonTest, TheRowBelowStillGetsTheTouch) {
    addButton(false);
    int below = 0;
    auto* listener = stagekit::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](stagekit::Touch*, stagekit::Event*) {
        ++below;
        // Counts the touch without claiming it, so the listener cannot affect what the button
        // does.
        return false;
    };
    stage.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    stage.frame();
    stage.tap(kCentre);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(LikeButtonTest, AMissingFrameGivesNoButton) {
    // In both calls the missing frame is the one the initial state would have to show.
    EXPECT_EQ(LikeButton::create(true, "list/none.png", "list/like_disable.png"), nullptr);
    EXPECT_EQ(LikeButton::create(false, "list/like.png", "list/none.png"), nullptr);
}

} // namespace
