/*
 * Covers the touch button end to end: press effects, the delayed click, cancelling, scrolling
 * lists, touch checks, hit zone size, creation from files or frames, and listener lifetime. Most
 * tests take a button from addButton(), send touches around the screen centre and then advance the
 * stage, because a click runs only some time after the release. The fixture's click and cancel
 * counters are shared by all the buttons a test adds, so loops over cases either reset them or
 * check the sum.
 */
#include "tests/support/game/ToolkitTest.h"

#include "guilib/Classes/gui/MySprite.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/nodes/Label.h"

namespace {

const stagekit::Vec2 kCentre(360, 640);

class MySpriteTest : public ToolkitTest {
protected:
    // A button of `size` centred on the screen, counting its clicks and cancels.
    MySprite* addButton(const stagekit::Size& size, EClickEffect effect) {
        // An empty button has a hit zone but no picture, so these tests need no image on disk.
        MySprite* button = MySprite::createEmpty(
            size, [this](stagekit::Ref*) { ++clicks; }, effect);
        button->setOnCancelCallback([this](stagekit::Ref*) { ++cancels; });
        button->setPosition(kCentre);
        scene->addChild(button);
        return button;
    }

    // Starts at 0 for each test, since the framework builds a new fixture object for every one.
    int clicks = 0;
    int cancels = 0;
};

TEST_F(MySpriteTest, ScaleEffectsFollowTheScaleAtTouchDown) {
    struct Case {
        EClickEffect effect;
        float start;
        float pressed;
    };
    // The pressed scale is the starting scale times 0.95 or 1.05: 0.8 shrinks to 0.76 and 0.5
    // grows to 0.525. An effect that set a fixed scale would fail the cases that do not start at
    // 1.
    const Case cases[] = {
        {CLICK_EFFECT_SHRINK, 1.0f, 0.95f},  {CLICK_EFFECT_SHRINK, 0.8f, 0.76f},
        {CLICK_EFFECT_ENLARGE, 1.0f, 1.05f}, {CLICK_EFFECT_ENLARGE, 0.5f, 0.525f},
        {CLICK_EFFECT_NONE, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effect << " at " << c.start);
        MySprite* button = addButton(stagekit::Size(100, 100), c.effect);
        button->setScale(c.start);
        stage.touchDown(0, kCentre);
        // Scale effects are animated, so the clock must move before the end value can be read.
        stage.advance(0.1f);
        EXPECT_NEAR(button->getScaleX(), c.pressed, 1e-4f);
        EXPECT_NEAR(button->getScaleY(), c.pressed, 1e-4f);
        stage.touchUp(0, kCentre);
        stage.advance(0.1f);
        EXPECT_NEAR(button->getScale(), c.start, 1e-4f);
        // Every case puts its button on the same spot; one left behind would compete for the next
        // touch.
        button->removeFromParent();
    }
    // One click for each of the five cases: the press effect has no influence on whether the click
    // runs.
    EXPECT_EQ(clicks, 5);
}

TEST_F(MySpriteTest, GreyPressDarkensTheWholeButton) {
    MySprite* button = addButton(stagekit::Size(100, 100), CLICK_EFFECT_GRAY);
    // The label is a child with no colour of its own set, so its displayed colour shows whether
    // the tint is passed down.
    stagekit::Label* label = stagekit::Label::createWithTTF("OK", "", 20);
    button->addChild(label);

    // The grey effect is applied and taken back at once, so no time is advanced here.
    stage.touchDown(0, kCentre);
    EXPECT_EQ(button->getColor(), stagekit::Color3B(166, 166, 166));
    EXPECT_EQ(label->getDisplayedColor(), stagekit::Color3B(166, 166, 166));
    stage.touchUp(0, kCentre);
    EXPECT_EQ(button->getColor(), stagekit::Color3B::kWhite);
    EXPECT_EQ(label->getDisplayedColor(), stagekit::Color3B::kWhite);
}

TEST_F(MySpriteTest, ClickRunsOnceAfterTheReleaseDelay) {
    MySprite* button = addButton(stagekit::Size(100, 100), CLICK_EFFECT_SHRINK);
    stagekit::Ref* sender = nullptr;
    // Replaces the callback given by addButton(). If both ran, the count after one tap would be 2.
    button->setCallback([&](stagekit::Ref* s) {
        sender = s;
        ++clicks;
    });
    stage.tap(kCentre);
    stage.frame();
    EXPECT_EQ(clicks, 0); // one frame is shorter than the delay
    stage.advance(0.05f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, button);
    // A full second more would expose a delayed click that kept repeating.
    stage.advance(1.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MySpriteTest, DraggingOutCancelsOnceAndNeverClicks) {
    MySprite* button = addButton(stagekit::Size(100, 100), CLICK_EFFECT_GRAY);
    stage.touchDown(0, kCentre);
    // The button reaches 50 from its centre, so 80 is outside. The second outside move checks that
    // the cancel callback is not run again.
    stage.touchMove(0, kCentre + stagekit::Vec2(80, 0));
    stage.touchMove(0, kCentre + stagekit::Vec2(90, 0));
    // The effect ends when the finger leaves, not when it is lifted.
    EXPECT_EQ(button->getColor(), stagekit::Color3B::kWhite);
    stage.touchMove(0, kCentre); // back inside: still cancelled
    stage.touchUp(0, kCentre);
    stage.advance(0.2f);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(MySpriteTest, InAScrollingListADragAlongTheListAxisCancels) {
    struct Case {
        bool swallowVertical;
        stagekit::Vec2 drag;
        bool clicked;
    };
    // The flag picks the list's axis: true for vertical, false for horizontal. Along that axis a
    // move of 6 loses the click and a move of 5 keeps it; across it even 40 is accepted, because
    // the finger is still within the 50 from centre to edge.
    const Case cases[] = {
        {true, {0, 6}, false},  {true, {0, -6}, false}, {true, {0, 5}, true},
        {true, {40, 0}, true},  {false, {6, 0}, false}, {false, {-5, 0}, true},
        {false, {0, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swallowVertical << " " << c.drag.x << "," << c.drag.y);
        MySprite* button = addButton(stagekit::Size(100, 100), CLICK_EFFECT_NONE);
        // The drag limit matters only for buttons that let touches through; the next test shows a
        // swallowing button accepting a longer drag.
        button->setIsSwallowTouch(false);
        button->setIsSwallowVertical(c.swallowVertical);
        // Reset for each case, while cancels is left to add up because it must stay 0 throughout.
        clicks = 0;
        stage.touchDown(0, kCentre);
        stage.touchMove(0, kCentre + c.drag);
        stage.touchUp(0, kCentre + c.drag);
        stage.advance(0.1f);
        // A scroll drops the click silently: the cancel callback is kept for a finger that leaves
        // the button.
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
        EXPECT_EQ(cancels, 0); // the finger stayed inside
        button->removeFromParent();
    }
}

TEST_F(MySpriteTest, SwallowingButtonsDoNotMindSmallDrags) {
    addButton(stagekit::Size(100, 100), CLICK_EFFECT_NONE);
    stage.touchDown(0, kCentre);
    // Moves 20 along both axes, well past the limit of 5 that a button in a list has, yet still
    // inside the button.
    stage.touchMove(0, kCentre + stagekit::Vec2(20, 20));
    stage.touchUp(0, kCentre + stagekit::Vec2(20, 20));
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MySpriteTest, TouchEndRestoreDisabledKeepsTheEffectAfterAClickOnly) {
    MySprite* button = addButton(stagekit::Size(100, 100), CLICK_EFFECT_ENLARGE);
    // With this set, a completed click leaves the button at its pressed scale, while a drag out or
    // a cancelled touch still restores it.
    button->setIsTouchEndRestoreDisable(true);
    stage.tap(kCentre);
    stage.advance(0.2f);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(button->getScale(), 1.05f, 1e-4f);

    // The effect works from the scale at touch down, so without this reset the next press would
    // start from 1.05 and be restored to that.
    button->setScale(1.0f);
    stage.touchDown(0, kCentre);
    stage.touchMove(0, kCentre + stagekit::Vec2(0, 200));
    stage.touchUp(0, kCentre + stagekit::Vec2(0, 200));
    stage.advance(0.2f);
    EXPECT_NEAR(button->getScale(), 1.0f, 1e-4f);

    button->setScale(1.0f);
    stage.touchDown(0, kCentre);
    // The touch is cancelled by the system while still inside the button, which must restore the
    // scale and must not count as a click.
    stage.touchCancel(0, kCentre);
    stage.advance(0.2f);
    EXPECT_NEAR(button->getScale(), 1.0f, 1e-4f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MySpriteTest, HiddenOrDisabledButtonsTakeNoTouch) {
    MySprite* button = addButton(stagekit::Size(100, 100), CLICK_EFFECT_NONE);
    button->setEnabled(false);
    stage.tap(kCentre);
    button->setVisible(false);
    EXPECT_FALSE(button->isEnabled());
    stage.tap(kCentre);
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 0);

    button->setVisible(true); // showing enables, even after setEnabled(false)
    EXPECT_TRUE(button->isEnabled());
    stage.tap(kCentre);
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 1);

    // A click pending when the button is disabled does not run.
    stage.tap(kCentre);
    button->setEnabled(false);
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MySpriteTest, RefusedTouchesReachTheButtonBelow) {
    int belowClicks = 0;
    // Larger than the button above and added before it, so the later button is drawn on top and is
    // offered touches first.
    MySprite* below = MySprite::createEmpty(
        stagekit::Size(300, 300), [&](stagekit::Ref*) { ++belowClicks; }, CLICK_EFFECT_NONE);
    below->setPosition(kCentre);
    scene->addChild(below);
    MySprite* above = addButton(stagekit::Size(100, 100), CLICK_EFFECT_GRAY);

    int checks = 0;
    stagekit::Vec2 touchedAt;
    // Refuses the first touch and accepts every later one: the counter goes to 1, which is not
    // above 1, then to 2. This needs the check to run just once for the refused touch.
    above->setTouchCheckCallback([&](stagekit::Ref*) { return ++checks > 1; });
    above->setTouchOnCallback(
        [&](stagekit::Ref*, const stagekit::Vec2& world) { touchedAt = world; });
    stage.frame(); // touches go to the front-most drawn node first

    stage.touchDown(0, kCentre + stagekit::Vec2(10, 0));
    EXPECT_EQ(above->getColor(), stagekit::Color3B::kWhite); // refused: no effect
    stage.touchUp(0, kCentre + stagekit::Vec2(10, 0));
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 0);
    // The refused touch went on to the lower button, so a refusal must not swallow.
    EXPECT_EQ(belowClicks, 1);

    // Taken now, and swallowed: the button below hears nothing.
    stage.tap(kCentre + stagekit::Vec2(10, 0));
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowClicks, 1);
    // The callback gets the position in world coordinates, here (370, 640), and not relative to
    // the button.
    EXPECT_EQ(touchedAt, kCentre + stagekit::Vec2(10, 0));

    // Without swallowing both take the tap.
    above->setIsSwallowTouch(false);
    stage.tap(kCentre);
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(belowClicks, 2);
}

TEST_F(MySpriteTest, TouchAreaScaleGrowsTheHitZoneOnAllSides) {
    MySprite* button = addButton(stagekit::Size(100, 50), CLICK_EFFECT_NONE);
    button->setTouchAreaSizeScale(2);
    // The factor applies to the content size of 100 x 50 and grows it around the centre. In the
    // sprite's coordinates the zone then runs from -50 to 150 in x and from -25 to 75 in y, and
    // the cases below lie one unit to either side of an edge.
    EXPECT_EQ(button->getTouchAreaSize(), stagekit::Size(200, 100));
    const stagekit::Vec2 origin = kCentre - stagekit::Vec2(50, 25); // the sprite's (0, 0)
    struct Case {
        stagekit::Vec2 local;
        bool hit;
    };
    const Case cases[] = {{{-49, 25}, true},  {{149, 25}, true}, {{-51, 25}, false},
                          {{151, 25}, false}, {{50, -24}, true}, {{50, 76}, false}};
    for (const Case& c : cases) {
        clicks = 0;
        stage.tap(origin + c.local);
        stage.advance(0.1f);
        EXPECT_EQ(clicks, c.hit ? 1 : 0) << c.local.x << "," << c.local.y;
    }
    // Two arguments scale width and height separately. They start from the content size again and
    // not from the doubled area: 100 x 1 and 50 x 3.
    button->setTouchAreaSizeScale(1, 3);
    EXPECT_EQ(button->getTouchAreaSize(), stagekit::Size(100, 150));
}

TEST_F(MySpriteTest, CreatorsSizeTheTouchAreaAndDrawOnlyPictures) {
    writePicture("img/button.png", 40, 20);
    addFrame("btn/frame.png", 30, 10);
    MySprite* fromFile = MySprite::create("img/button.png", nullptr, CLICK_EFFECT_SHRINK);
    MySprite* fromFrame =
        MySprite::createWithSpriteFrameName("btn/frame.png", nullptr, CLICK_EFFECT_SHRINK);
    // The creators differ on failure: a missing file still gives a sprite, with an empty touch
    // area, while a missing frame gives null, so callers of the frame version must check.
    MySprite* missing = MySprite::create("img/none.png", nullptr, CLICK_EFFECT_SHRINK);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromFrame, nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(MySprite::createWithSpriteFrameName("btn/none.png", nullptr, CLICK_EFFECT_NONE),
              nullptr);
    EXPECT_EQ(fromFile->getTouchAreaSize(), stagekit::Size(40, 20));
    EXPECT_EQ(fromFrame->getTouchAreaSize(), stagekit::Size(30, 10));
    EXPECT_EQ(missing->getTouchAreaSize(), stagekit::Size(0, 0));
    EXPECT_EQ(fromFile->getAnchorPoint(), stagekit::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(fromFile->isEnabled());
    EXPECT_TRUE(fromFile->getIsSwallowTouch());

    // Created objects are handed out without an owner and would be freed as frames run. The
    // reference is given back once the scene holds the sprite.
    fromFile->retain(); // put on stage after a few frames
    // A missing picture is never hit, not even at its position.
    missing->setCallback([this](stagekit::Ref*) { ++clicks; });
    missing->setPosition(kCentre);
    scene->addChild(missing);
    stage.tap(kCentre);
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 0);

    // An empty hit zone draws nothing, the missing picture neither; the picture draws itself.
    MySprite* zone = addButton(stagekit::Size(200, 200), CLICK_EFFECT_GRAY);
    EXPECT_EQ(zone->getContentSize(), stagekit::Size(200, 200));
    stage.frame();
    // The zone and the missing sprite are both on stage at this point, so a count of 0 covers the
    // two of them.
    EXPECT_EQ(stage.renderer().lastFrame().drawCount(), 0u);
    scene->addChild(fromFile);
    fromFile->release();
    stage.frame();
    EXPECT_EQ(stage.renderer().lastFrame().drawCount(), 1u);
}

TEST_F(MySpriteTest, TheListenerExistsOnlyOnStage) {
    MySprite* button = addButton(stagekit::Size(100, 100), CLICK_EFFECT_NONE);
    // Keeps the button alive while it has no parent, so it can be queried and added again.
    button->retain();
    EXPECT_TRUE(stage.director()->getEventDispatcher()->hasListenersForTarget(button));
    button->removeFromParent();
    EXPECT_FALSE(stage.director()->getEventDispatcher()->hasListenersForTarget(button));

    // Back on stage with the swallow flag set meanwhile.
    button->setIsSwallowTouch(false);
    scene->addChild(button);
    int belowTaps = 0;
    MySprite* below = MySprite::createEmpty(
        stagekit::Size(100, 100), [&](stagekit::Ref*) { ++belowTaps; }, CLICK_EFFECT_NONE);
    below->setPosition(kCentre);
    // The negative z order places it under the button although it is added later.
    scene->addChild(below, -1);
    stage.tap(kCentre);
    stage.advance(0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowTaps, 1);
    button->release();
}

TEST_F(MySpriteTest, LumCreateMySpriteTakesAFrameOrAFile) {
    addFrame("btn/frame.png", 30, 10);
    writePicture("img/file.png", 12, 8);
    // An empty name gives null, unlike lum_CreateSprite(), which returns an empty sprite for it.
    EXPECT_EQ(lum_CreateMySprite("", nullptr), nullptr);

    // The given name is stored as the node's name whether it was found as a frame or as a file,
    // and the press effect is grey unless the caller chooses another.
    MySprite* fromFrame = lum_CreateMySprite("btn/frame.png", nullptr);
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getName(), "btn/frame.png");
    EXPECT_EQ(fromFrame->getClickEffect(), CLICK_EFFECT_GRAY);
    EXPECT_EQ(fromFrame->getContentSize(), stagekit::Size(30, 10));

    MySprite* fromFile = lum_CreateMySprite("img/file.png", nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getName(), "img/file.png");
    EXPECT_EQ(fromFile->getContentSize(), stagekit::Size(12, 8));
}

} // namespace
