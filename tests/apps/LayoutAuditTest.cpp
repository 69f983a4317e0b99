#include "apps/melodybloom/LayoutAudit.h"

#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/ui/ScrollView.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

// A screen of panels, labels and buttons, audited as the tour audits a screen.
class LayoutAuditTest : public testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        stage.run(scene);
    }
    // A panel: a box that holds what stands on it.
    LayerColor* panel(Node* parent, const Rect& box) {
        LayerColor* layer =
            LayerColor::create(Color4B(255, 255, 255, 255), box.size.width, box.size.height);
        layer->setPosition(box.origin);
        parent->addChild(layer);
        return layer;
    }
    // The text's left middle at `at`: the headless backend makes each character 0.6 x the size
    // wide and lines 1.2 x the size high.
    Label* label(Node* parent, const std::string& text, const Vec2& at, float size = 30) {
        Label* made = Label::createWithTTF(text, "", size);
        made->setAnchorPoint(Vec2(0.0f, 0.5f));
        made->setPosition(at);
        parent->addChild(made);
        return made;
    }
    // A box that takes the touches that start on it.
    LayerColor* button(Node* parent, const Rect& box, bool swallows = true) {
        LayerColor* made = panel(parent, box);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [made](Touch* touch, Event*) {
            const Vec2 local = made->convertToNodeSpace(touch->getLocation());
            return Rect(Vec2::kZero, made->getContentSize()).containsPoint(local);
        };
        stage.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                       made);
        return made;
    }
    std::vector<std::string> findings() {
        stage.frame();
        return LayoutAudit().check(scene, Rect(0, 0, 720, 1280));
    }
    // Whether exactly one finding says `what` of the node named `name`.
    static bool saysOnce(const std::vector<std::string>& all, const std::string& what,
                         const std::string& name) {
        int count = 0;
        for (const std::string& finding : all)
            count +=
                finding.find(what) != std::string::npos && finding.find(name) != std::string::npos;
        return count == 1;
    }

    Stage stage;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(LayoutAuditTest, ATidyScreenHasNoFindings) {
    LayerColor* card = panel(scene, Rect(60, 800, 600, 200));
    label(card, "Title", Vec2(20, 150));
    label(card, "A line under it", Vec2(20, 100), 24);
    button(card, Rect(450, 20, 120, 60));
    Label* hidden = label(scene, "Hidden far off", Vec2(-500, 100));
    hidden->setVisible(false);
    EXPECT_TRUE(findings().empty());
}

TEST_F(LayoutAuditTest, LabelsOffTheScreenOutOfTheirPanelOrTooSmallAreNamed) {
    LayerColor* card = panel(scene, Rect(60, 800, 300, 200));
    // 30 characters of 18 units: 540 wide on a 300-wide panel.
    label(card, "Just 59 more to the next star!", Vec2(20, 100));
    label(scene, "Past the right edge", Vec2(600, 400));
    label(scene, "tiny", Vec2(20, 300), 16);
    Label* shrunk = label(scene, "scaled down", Vec2(20, 200), 30);
    shrunk->setScale(0.5f);

    const std::vector<std::string> all = findings();
    EXPECT_EQ(all.size(), 4u);
    EXPECT_TRUE(saysOnce(all, "outside its LayerColor", "\"Just 59 more to the next star!\""));
    EXPECT_TRUE(saysOnce(all, "off the screen", "\"Past the right edge\""));
    EXPECT_TRUE(saysOnce(all, "under the floor of 20", "\"tiny\""));
    EXPECT_TRUE(saysOnce(all, "drawn at 15.0 units", "\"scaled down\""));
}

TEST_F(LayoutAuditTest, OverlapsOfLabelsAndOfButtonsNotTheirOwnAreNamed) {
    LayerColor* row = panel(scene, Rect(0, 600, 720, 160));
    label(row, "Largo from the New World Symphony", Vec2(20, 100));
    // The row's heart, over the title's end.
    button(row, Rect(560, 70, 60, 60));
    label(scene, "First", Vec2(100, 400));
    label(scene, "Second", Vec2(150, 410));
    // Lines of one label, and a label on its own button, are not overlaps.
    label(scene, "one\ntwo\nthree", Vec2(400, 300));
    LayerColor* play = button(scene, Rect(300, 100, 200, 80));
    label(play, "Play", Vec2(60, 40));

    const std::vector<std::string> all = findings();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(saysOnce(all, "runs under LayerColor", "\"Largo from the New World Symphony\""));
    EXPECT_TRUE(saysOnce(all, "overlaps Label \"First\"", "\"Second\""));
}

TEST_F(LayoutAuditTest, AButtonCoveredByAnotherThatTakesItsTouchesIsNamed) {
    button(scene, Rect(100, 100, 200, 100));
    // In front, over the first one's middle.
    LayerColor* cover = button(scene, Rect(150, 120, 200, 100));
    cover->setName("cover");
    // One that lets touches through covers nothing.
    button(scene, Rect(400, 100, 200, 100));
    button(scene, Rect(450, 120, 200, 100), false);

    const std::vector<std::string> all = findings();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0].find("covered by LayerColor"), std::string::npos) << all[0];
    EXPECT_NE(all[0].find("at (100, 100)-(300, 200)"), std::string::npos) << all[0];
}

TEST_F(LayoutAuditTest, ADialogOverTheScreenIsAuditedAloneAndTakesTheTouchesBehindIt) {
    // Behind the dialog: a clash the screen itself would be named for.
    label(scene, "Behind", Vec2(100, 400));
    label(scene, "Behind too", Vec2(110, 405));
    button(scene, Rect(100, 100, 200, 100));
    LayerColor* dialog = button(scene, Rect(0, 0, 720, 1280));
    LayerColor* box = panel(dialog, Rect(110, 500, 500, 300));
    // 486 wide from 130: past the panel's right edge at 610, not the screen's.
    label(box, "Do you really want to quit?", Vec2(20, 150));

    const std::vector<std::string> all = findings();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(saysOnce(all, "outside its LayerColor", "\"Do you really want to quit?\""));
}

TEST_F(LayoutAuditTest, AListShowsOnlyWhatIsInItsViewAndATextCutByItsBoxIsNamed) {
    ScrollView* list = ScrollView::create(Size(720, 300));
    list->setPosition(0, 200);
    list->setContentSize(Size(720, 1000));
    scene->addChild(list);
    // Scrolled out of the view: not on screen, not overlapping what is under the list.
    Label* away = label(list->getContainer(), "Far down the list", Vec2(20, 900));
    label(scene, "Under the list",
          Vec2(20, 200 + away->getPositionY() + list->getContentOffset().y));
    Label* boxed = Label::createWithTTF("one two three four five six", "", 30, Size(200, 40));
    boxed->setPosition(360, 1000);
    scene->addChild(boxed);

    const std::vector<std::string> all = findings();
    ASSERT_EQ(all.size(), 1u) << all[0];
    EXPECT_TRUE(saysOnce(all, "cut off", "\"one two three four five six\""));
}
