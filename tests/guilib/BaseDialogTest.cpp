/*
 * Checks the modal dialog: its panel with close and confirm buttons, the backdrop that blocks the
 * screen below, the pop-in and the optional pictures and title. The fixture puts a button as large
 * as the screen under the dialog and counts its clicks and the dialog's dismissals. Tests set a
 * dialog up, show it, tap at points given relative to the panel and then compare the counters and
 * whether the dialog is still on the scene.
 */
#include "tests/support/game/ToolkitTest.h"

#include "guilib/Classes/gui/BaseDialog.h"
#include "guilib/Classes/gui/MySprite.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"

namespace {

// A 400 x 300 panel at (360, 0.54 x 1280): its (0, 0) is at (160, 541.2) once it has popped in.
const stagekit::Vec2 kPanelOrigin(160.0f, 1280.0f * 0.54f - 150.0f);

class BaseDialogTest : public ToolkitTest {
protected:
    // The panel and close pictures must exist before a dialog is shown, as a dialog without its
    // own background uses them.
    void SetUp() override {
        ToolkitTest::SetUp();
        writePicture("img/dialog_bg.png", 400, 300);
        writePicture("img/dialog_cancel.png", 40, 40);
        writePicture("img/confirm.png", 120, 50);
        // A button of the screen below, where the backdrop covers it.
        below = MySprite::createEmpty(
            stagekit::Size(720, 1280), [this](stagekit::Ref*) { ++belowClicks; },
            CLICK_EFFECT_NONE);
        below->setPosition(360, 640);
        scene->addChild(below);
    }
    // Replaces the dismiss callback with the counting one, so a test should not set its own before
    // calling this.
    BaseDialog* show(BaseDialog* dialog) {
        dialog->setDismissCallback([this](stagekit::Ref* sender) {
            EXPECT_NE(sender, nullptr);
            ++dismissals;
        });
        return showDialog(dialog);
    }
    // Takes panel coordinates: (200, 30) becomes (360, 571.2) on the stage. The origin holds only
    // for the 400 x 300 panel, not for one with another picture.
    void tapPanel(float x, float y) {
        stage.tap(kPanelOrigin + stagekit::Vec2(x, y));
        stage.advance(0.1f);
    }
    bool onStage(BaseDialog* dialog) { return dialog->getParent() == scene; }

    MySprite* below = nullptr;
    int belowClicks = 0;
    int dismissals = 0;
};

TEST_F(BaseDialogTest, TheCloseButtonDismissesAndRemoves) {
    BaseDialog* dialog = show(BaseDialog::create());
    // Closing takes the dialog off the scene, which may hold the last reference. The extra one
    // keeps the pointer valid for onStage() until release().
    dialog->retain();
    ASSERT_NE(dialog->getCloseBtn(), nullptr);
    EXPECT_EQ(dialog->getCloseBtn()->getPosition(), stagekit::Vec2(400 * 0.93f, 300 * 0.9f));
    EXPECT_EQ(dialog->getCloseBtn()->getClickEffect(), CLICK_EFFECT_GRAY);
    // The close button is all the panel holds.
    EXPECT_EQ(dialog->getPanel()->getChildrenCount(), 1u);

    tapPanel(400 * 0.93f, 300 * 0.9f);
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(onStage(dialog));
    // The button below spans the whole screen, so 0 means the tap did not pass through the dialog.
    EXPECT_EQ(belowClicks, 0);
    dialog->release();
}

TEST_F(BaseDialogTest, TheConfirmButtonClosesOnlyWithACallback) {
    BaseDialog* dialog = BaseDialog::create();
    dialog->setConfirmBtn(MySprite::create("img/confirm.png", nullptr, CLICK_EFFECT_SHRINK));
    dialog->retain();
    show(dialog);
    EXPECT_EQ(dialog->getConfirmBtn()->getPosition(), stagekit::Vec2(200, 30));
    EXPECT_EQ(dialog->getConfirmBtn()->getParent(), dialog->getPanel());

    // Without a confirm callback the tap leaves the dialog open.
    tapPanel(200, 30);
    EXPECT_TRUE(onStage(dialog));

    int confirms = 0;
    dialog->setConfirmCallback([&](stagekit::Ref* sender) {
        EXPECT_EQ(sender, dialog);
        ++confirms;
    });
    tapPanel(200, 30);
    EXPECT_EQ(confirms, 1);
    // Confirming removes the dialog without calling the dismiss callback.
    EXPECT_EQ(dismissals, 0);
    EXPECT_FALSE(onStage(dialog));
    EXPECT_EQ(belowClicks, 0);
    dialog->release();
}

TEST_F(BaseDialogTest, TheBackdropKeepsTheScreenBelowInert) {
    BaseDialog* dialog = show(BaseDialog::create());
    // The first tap is beside the panel, the second in its middle, away from the buttons; neither
    // may close the dialog or reach the screen below.
    stage.tap(stagekit::Vec2(20, 20));
    stage.tap(kPanelOrigin + stagekit::Vec2(200, 150));
    stage.advance(0.2f);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(dialog->getBackdrop()->getOpacity(), 150);
    EXPECT_EQ(dialog->getBackdrop()->getLocalZOrder(), -1);
}

TEST_F(BaseDialogTest, ThePanelPopsIn) {
    BaseDialog* dialog = BaseDialog::create();
    // Added directly, not through showDialog(), so the pop-in has to start when the dialog enters
    // the stage.
    scene->addChild(dialog);
    stage.advance(0.15f);
    // The panel overshoots to 1.05 at 0.15 s and is back at its full size by 0.25 s.
    EXPECT_NEAR(dialog->getPanel()->getScale(), 1.05f, 1e-3f);
    stage.advance(0.1f);
    EXPECT_NEAR(dialog->getPanel()->getScale(), 1.0f, 1e-3f);
}

TEST_F(BaseDialogTest, PicturesAndTitleSitOnThePanel) {
    writePicture("img/panel.png", 500, 200);
    writePicture("img/top.png", 100, 40);
    writePicture("img/title.png", 80, 30);
    BaseDialog* dialog = BaseDialog::create();
    dialog->setBgPNG("img/panel.png");
    dialog->setTopBgPNG("img/top.png");
    stagekit::Sprite* title = stagekit::Sprite::create("img/title.png");
    // Starts from a corner anchor so that the check for (0.5, 0.5) below proves that the dialog
    // sets it.
    title->setAnchorPoint(stagekit::Vec2::kZero);
    dialog->setTitle(title);
    stagekit::Label* label = stagekit::Label::createWithTTF("Title", "", 20);
    dialog->setTitleLabelTTF(label);
    show(dialog);

    stagekit::Sprite* panel = dialog->getPanel();
    EXPECT_EQ(panel->getName(), "img/panel.png");
    EXPECT_EQ(panel->getPosition(), stagekit::Vec2(360, 1280 * 0.54f));
    stagekit::Node* top = panel->getChildByName("img/top.png");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getAnchorPoint(), stagekit::Vec2(0.5f, 1.0f));
    // Half of the 500 wide panel and its full height of 200; with the anchor at the top middle the
    // picture hangs down from the panel's upper edge.
    EXPECT_EQ(top->getPosition(), stagekit::Vec2(250, 200));
    EXPECT_EQ(title->getParent(), panel);
    EXPECT_EQ(title->getAnchorPoint(), stagekit::Vec2(0.5f, 0.5f));
    // The title sits at 0.7 of the panel's height: 200 x 0.7 = 140 here, and 300 x 0.7 = 210 for
    // the label on the default panel.
    EXPECT_EQ(title->getPosition(), stagekit::Vec2(250, 140));
    EXPECT_EQ(label->getParent(), nullptr); // the picture wins

    BaseDialog* labelled = BaseDialog::create();
    stagekit::Label* only = stagekit::Label::createWithTTF("Title", "", 20);
    labelled->setTitleLabelTTF(only);
    show(labelled);
    EXPECT_EQ(labelled->getPanel()->getName(), "img/dialog_bg.png");
    EXPECT_EQ(only->getParent(), labelled->getPanel());
    EXPECT_EQ(only->getPosition(), stagekit::Vec2(200, 210));
}

TEST_F(BaseDialogTest, ComingBackOnStageKeepsOnePanel) {
    BaseDialog* dialog = show(BaseDialog::create());
    stagekit::Sprite* panel = dialog->getPanel();
    // Pushing a scene takes the dialog off the stage and popping it brings the dialog back, so it
    // enters twice. Building its content again would change the panel or the count of children.
    stage.director()->pushScene(stagekit::Scene::create());
    stage.frame();
    stage.director()->popScene();
    stage.advance(0.3f);
    EXPECT_EQ(dialog->getPanel(), panel);
    EXPECT_EQ(dialog->getChildrenCount(), 2u); // backdrop and panel

    tapPanel(400 * 0.93f, 300 * 0.9f);
    // One tap still gives one dismissal after the second entry.
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(belowClicks, 0);
}

} // namespace
