/*
 * Drives a dialog with real taps on a test stage and checks when it leaves the scene, how often
 * its dismiss callback runs and whether a touch leaks through to the screen underneath. The
 * fixture puts a full-screen button below, shows the dialog above it and counts the callbacks of
 * both. Closing is delayed, so a test has to advance the stage clock before it looks at the
 * dialog's parent.
 */
#include "tests/support/game/ToolkitTest.h"

#include "guilib/Classes/gui/DialogLayer.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/render/TextureCache.h"

namespace {

// A 300 x 200 container in the middle of the screen, its closer at the top right corner.
class BoxDialog : public DialogLayer {
public:
    STAGEKIT_CREATE_FUNC(BoxDialog)
    void initView() override {
        stagekit::Sprite* box = lum_CreateSprite("img/box.png");
        box->setPosition(360, 640);
        addChild(box);
        // Taps are judged inside or outside against this node, and the pop-in animation scales it.
        setContainer(box);
        MySprite* closer = MySprite::create(
            "img/close_white.png", [this](stagekit::Ref* sender) { onCloseClicked(sender); },
            CLICK_EFFECT_SHRINK);
        closer->setPosition(280, 180);
        box->addChild(closer);
        setCloser(closer);
    }
};

class DialogLayerTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        writePicture("img/box.png", 300, 200);
        writePicture("img/close_white.png", 30, 30);
        // Covers the whole screen, so a touch the dialog lets through at any point shows up in
        // belowClicks.
        below = MySprite::createEmpty(
            stagekit::Size(720, 1280), [this](stagekit::Ref*) { ++belowClicks; },
            CLICK_EFFECT_NONE);
        below->setPosition(360, 640);
        scene->addChild(below);
    }
    BoxDialog* show() {
        BoxDialog* dialog = BoxDialog::create();
        dialog->setDismissCallback([this, dialog](stagekit::Ref* sender) {
            EXPECT_EQ(sender, dialog);
            ++dismissals;
        });
        // Closing takes the dialog out of the scene, which may drop its last reference. This one
        // keeps the pointer valid for onStage() afterwards, and each test that calls show() must
        // release it.
        dialog->retain();
        return showDialog(dialog);
    }
    bool onStage(DialogLayer* dialog) { return dialog->getParent() == scene; }

    MySprite* below = nullptr;
    int belowClicks = 0;
    int dismissals = 0;
};

const stagekit::Vec2 kOutside(100, 100);
// The box spans x 210 to 510 and y 540 to 740, so (300, 620) lies inside it, clear of the closer,
// and (100, 100) lies outside.
const stagekit::Vec2 kInside(300, 620);

TEST_F(DialogLayerTest, AnOutsideTapClosesOnceAfterADelay) {
    BoxDialog* dialog = show();
    stage.tap(kOutside);
    stage.frame();
    stage.tap(kOutside); // a second tap while the first close waits
    stage.advance(0.05f);
    EXPECT_TRUE(onStage(dialog));
    stage.advance(0.1f);
    EXPECT_FALSE(onStage(dialog));
    // Waits long enough for a second close, had the second tap queued one, to raise the count
    // above 1.
    stage.advance(0.2f);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(belowClicks, 0);
    dialog->release();
}

TEST_F(DialogLayerTest, InsideTapsAndDisabledOutsideDismissalKeepItOpen) {
    BoxDialog* dialog = show();
    stage.tap(kInside);
    stage.advance(0.3f);
    EXPECT_TRUE(onStage(dialog));

    dialog->setIsOutsideTouchDismissed(false);
    stage.tap(kOutside);
    stage.advance(0.3f);
    EXPECT_TRUE(onStage(dialog));
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(belowClicks, 0);
    dialog->release();
}

TEST_F(DialogLayerTest, TheCloserCloses) {
    BoxDialog* dialog = show();
    // The closer at (280, 180) of the box, whose (0, 0) is at (210, 540).
    stage.tap(stagekit::Vec2(490, 720));
    stage.advance(0.1f);
    EXPECT_FALSE(onStage(dialog));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(belowClicks, 0);
    dialog->release();
}

TEST_F(DialogLayerTest, AClosedDialogsPicturesLeaveTheTextureCache) {
    // The screen below shows the closer's picture too: that one stays.
    scene->addChild(lum_CreateSprite("img/close_white.png"));
    // Shown without show(), so the test holds no reference that would keep the box sprite, and
    // with it the texture, alive after the close.
    showDialog(BoxDialog::create());
    stagekit::TextureCache* cache = stagekit::TextureCache::getInstance();
    ASSERT_NE(cache->getTextureForKey("img/box.png"), nullptr);
    stage.tap(stagekit::Vec2(490, 720));
    stage.advance(0.1f);
    EXPECT_EQ(cache->getTextureForKey("img/box.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("img/close_white.png"), nullptr);
}

TEST_F(DialogLayerTest, BackdropAndPopIn) {
    BoxDialog* dialog = BoxDialog::create();
    scene->addChild(dialog);
    EXPECT_EQ(dialog->getBackdrop()->getOpacity(), 128);
    stage.advance(0.15f);
    // The pop-in overshoots: the scale is 1.05 after 0.15 s and has settled at 1 by 0.25 s.
    EXPECT_NEAR(dialog->getContainer()->getScale(), 1.05f, 1e-3f);
    stage.advance(0.1f);
    EXPECT_NEAR(dialog->getContainer()->getScale(), 1.0f, 1e-3f);

    // Without a container every touch is swallowed and nothing closes.
    DialogLayer* bare = DialogLayer::create();
    // The high z order puts the bare layer above the first dialog. The tap is outside that
    // dialog's box, so it would close if the touch got past the bare layer.
    scene->addChild(bare, 2000);
    stage.frame();
    stage.tap(kOutside);
    stage.advance(0.3f);
    EXPECT_EQ(bare->getParent(), scene);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(belowClicks, 0);
}

} // namespace
