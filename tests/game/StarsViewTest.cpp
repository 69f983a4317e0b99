/*
 * Checks a row of three positions that shows a count from 0 to 6, first as stars and from 4 on as
 * crowns. Tables of counts are run through create() and updateView(), and expectLayout() compares
 * the stored count, the frame and the place of each position. The two paths centre a partly filled
 * row differently, so each has its own expected x values. The last tests cover opacity and a
 * prefix without frames.
 */
#include "tests/support/game/ToolkitTest.h"

#include "game/StarsView.h"
#include "stagekit/actions/ActionInterval.h"

#include <string>

namespace {

class StarsViewTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Stars 40 wide; with a padding of 10 a position is 50 wide and the view 150 x 40.
        for (const char* suffix : {"_0_0", "_0_1", "_1_0", "_1_1"})
            addFrame(std::string("game/star") + suffix + ".png", 40, 40);
    }
    // What position i shows: "" when hidden, else the frame suffix such as "_0_1".
    std::string shown(StarsView* view, int i) {
        stagekit::Sprite* star = view->getStar(i);
        if (!star->isVisible())
            return "";
        for (const char* suffix : {"_0_0", "_0_1", "_1_0", "_1_1"}) {
            // The frame on display is found by comparing with the cached ones, so SetUp() must
            // have added all four.
            auto* frame = stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                std::string("game/star") + suffix + ".png");
            if (star->isFrameDisplayed(frame)) {
                // The last digit of the suffix is 1 for a lit position, and the tag must agree
                // with it.
                EXPECT_EQ(star->getTag(), suffix[3] == '1' ? 1 : 0);
                return suffix;
            }
        }
        return "?";
    }
};

// With disableShow the unlit positions stay visible in their unlit frame; without it they are
// hidden and the lit ones are centred.
struct Layout {
    int count;
    bool disableShow;
    int storedCount;
    const char* frames[3]; // "" for a hidden position
    float x[3];            // of the shown positions
};

// The x of a hidden position is not compared, so tables may leave it out. The y is half the view's
// height of 40.
void expectLayout(StarsView* view, const Layout& c, const std::function<std::string(int)>& shown) {
    SCOPED_TRACE(testing::Message() << c.count << (c.disableShow ? " all" : " lit"));
    EXPECT_EQ(view->getStarCount(), c.storedCount);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(i), c.frames[i]) << i;
        if (view->getStar(i)->isVisible()) {
            EXPECT_FLOAT_EQ(view->getStar(i)->getPositionX(), c.x[i]) << i;
            EXPECT_FLOAT_EQ(view->getStar(i)->getPositionY(), 20.0f) << i;
        }
    }
}

TEST_F(StarsViewTest, CreationShowsStarsThenCrowns) {
    // Five is 5 - 3 = 2 crowns, and counts outside 0 to 6 are clamped. Two lit stars without
    // padding are 80 wide, so they start at (150 - 80) / 2 = 35 with centres at 55 and 95.
    const Layout cases[] = {
        {0, false, 0, {"", "", ""}, {}},
        {1, false, 1, {"_0_1", "", ""}, {75}},
        {2, false, 2, {"_0_1", "_0_1", ""}, {55, 95}}, // centred, the padding left out
        {3, false, 3, {"_0_1", "_0_1", "_0_1"}, {25, 75, 125}},
        {2, true, 2, {"_0_1", "_0_1", "_0_0"}, {25, 75, 125}},
        {5, true, 5, {"_1_1", "_1_1", "_1_0"}, {25, 75, 125}},
        {5, false, 5, {"_1_1", "_1_1", ""}, {55, 95}},
        {9, true, 6, {"_1_1", "_1_1", "_1_1"}, {25, 75, 125}},
        {-4, true, 0, {"_0_0", "_0_0", "_0_0"}, {25, 75, 125}},
    };
    for (const Layout& c : cases) {
        StarsView* view = StarsView::create("game/star", c.count, 10, c.disableShow);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getContentSize(), stagekit::Size(150, 40));
        expectLayout(view, c, [&](int i) { return shown(view, i); });
    }
}

TEST_F(StarsViewTest, UpdatingChangesTheCount) {
    StarsView* view = StarsView::create("game/star", 0, 10, false);
    // Here two stars take 2 x 50 = 100, start at 25 and have their centres at 50 and 100. One view
    // goes through all steps, so each must also undo the one before, such as hiding two crowns
    // again when 12 drops to 0.
    const Layout steps[] = {
        {2, false, 2, {"_0_1", "_0_1", ""}, {50, 100}}, // centred, the padding counted
        {1, false, 1, {"_0_1", "", ""}, {75}},
        {4, false, 4, {"_1_1", "", ""}, {75}},
        {12, false, 6, {"_1_1", "_1_1", "_1_1"}, {25, 75, 125}},
        {0, false, 0, {"", "", ""}, {}},
    };
    for (const Layout& c : steps) {
        view->updateView(c.count);
        expectLayout(view, c, [&](int i) { return shown(view, i); });
    }

    StarsView* all = StarsView::create("game/star", 0, 10, true);
    all->updateView(5);
    expectLayout(all, {5, true, 5, {"_1_1", "_1_1", "_1_0"}, {25, 75, 125}},
                 [&](int i) { return shown(all, i); });
}

TEST_F(StarsViewTest, OpacityReachesTheStarsOnceAndTheViewDrawsNothing) {
    StarsView* view = StarsView::create("game/star", 3, 10, false);
    scene->addChild(view);
    view->setOpacity(100);
    // Applied twice, the opacity would show as about 100 x 100 / 255 = 39.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view->getStar(i)->getDisplayedOpacity(), 100);
    stage.frame();
    // Three stars and no block for the view's own rectangle.
    EXPECT_EQ(stage.renderer().lastFrame().drawCount(), 3u);

    view->setOpacity(255);
    view->runAction(stagekit::FadeOut::create(1.0f));
    // Slightly longer than the fade of one second, so that it has ended.
    stage.advance(1.1f);
    EXPECT_EQ(view->getStar(0)->getDisplayedOpacity(), 0);
}

TEST_F(StarsViewTest, APrefixWithoutFramesGivesNoView) {
    EXPECT_EQ(StarsView::create("over/star", 2, 10, true), nullptr);
}

} // namespace
