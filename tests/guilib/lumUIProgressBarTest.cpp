/*
 * Renders a progress bar and checks the rectangles it really drew, rather than the values it
 * stores. After each change drawn() runs one frame and turns every recorded triangle command into
 * its bounding rectangle, in drawing order, so the background comes first and the foreground
 * second. The tests cover the four directions, the range limits, anchors, replacing the foreground
 * and missing pictures.
 */
#include "tests/support/game/ToolkitTest.h"

#include "guilib/Classes/gui/lumUIProgressBar.h"
#include "stagekit/nodes/ProgressTimer.h"

#include <algorithm>

namespace {

// The rectangle a draw command covers, in design coordinates.
stagekit::Rect extent(const stagekit::RecordedFrame& frame, const stagekit::DrawCommand& command) {
    // Starts inverted so that the first vertex replaces all four limits. A command without
    // vertices would give a negative size.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const stagekit::V2F_C4B_T2F& v : frame.vertices(command)) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    return stagekit::Rect(minX, minY, maxX - minX, maxY - minY);
}

class ProgressBarTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The foreground is loaded from a file and the background from a cached frame, so the
        // setup uses both sources.
        writePicture("img/front.png", 100, 20, stagekit::Color4B(255, 0, 0, 255));
        addFrame("bar/back.png", 100, 20, stagekit::Color4B(0, 0, 255, 255));
        bar = lumUIProgressBar::create("img/front.png", "bar/back.png");
        // Anchored at its middle on (300, 200), the 100 x 20 bar covers x 250 to 350 and y 190 to
        // 210, which is the kWhole rectangle.
        bar->setAnchorPoint(stagekit::Vec2(0.5f, 0.5f));
        bar->setPosition(300, 200);
        scene->addChild(bar);
    }
    // What the bar drew: the background's rectangle and the foreground's, if it drew one.
    std::vector<stagekit::Rect> drawn() {
        // Needed before reading anything: changes to the bar show up only in a newly recorded
        // frame.
        stage.frame();
        const stagekit::RecordedFrame& frame = stage.renderer().lastFrame();
        std::vector<stagekit::Rect> out;
        for (const stagekit::DrawCommand* command : picture::triangles(frame))
            out.push_back(extent(frame, *command));
        return out;
    }
    static void expectRect(const stagekit::Rect& actual, const stagekit::Rect& expected) {
        EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
        EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
        EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
        EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
    }

    lumUIProgressBar* bar = nullptr;
};

const stagekit::Rect kWhole(250, 190, 100, 20);

TEST_F(ProgressBarTest, EachDirectionRevealsItsQuarter) {
    struct Case {
        eProgressDirection direction;
        stagekit::Rect front;
    };
    // A quarter is 25 of the width or 5 of the height. The strip lies against the edge the
    // direction starts from: right to left begins at 350 - 25 = 325, and top to bottom at 210 - 5
    // = 205, since y points up.
    const Case cases[] = {
        {PROGRESS_DIRECTION_LEFT_TO_RIGHT, {250, 190, 25, 20}},
        {PROGRESS_DIRECTION_RIGHT_TO_LEFT, {325, 190, 25, 20}},
        {PROGRESS_DIRECTION_TOP_TO_BOTTOM, {250, 205, 100, 5}},
        {PROGRESS_DIRECTION_BOTTOM_TO_TOP, {250, 190, 100, 5}},
    };
    bar->setPercentage(25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // Only the direction changes between cases, so the percentage set before the loop has to
        // survive each change.
        bar->setDirection(c.direction);
        std::vector<stagekit::Rect> rects = drawn();
        ASSERT_EQ(rects.size(), 2u);
        expectRect(rects[0], kWhole); // the background, always whole and below
        expectRect(rects[1], c.front);
    }
    EXPECT_EQ(bar->getPercentage(), 25.0f);
}

TEST_F(ProgressBarTest, EmptyAndFullAndClamped) {
    EXPECT_EQ(bar->getContentSize(), stagekit::Size(100, 20));
    // SetUp passed (0.5, 0.5), yet the node reports (0, 0): the anchor is applied to the pictures
    // inside and not to the bar node itself.
    EXPECT_EQ(bar->getAnchorPoint(), stagekit::Vec2(0, 0));
    EXPECT_EQ(bar->getProgressTimer()->getType(), stagekit::ProgressTimer::Type::BAR);

    bar->setPercentage(0);
    std::vector<stagekit::Rect> rects = drawn();
    // At 0 percent the foreground issues no draw command at all, which leaves the background
    // alone.
    ASSERT_EQ(rects.size(), 1u);
    expectRect(rects[0], kWhole);

    bar->setPercentage(100);
    rects = drawn();
    ASSERT_EQ(rects.size(), 2u);
    expectRect(rects[1], kWhole);

    bar->setPercentage(150);
    // Values outside 0 to 100 are clamped when set, so the getter returns the limit and not what
    // was passed.
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    bar->setPercentage(-5);
    EXPECT_EQ(bar->getPercentage(), 0.0f);
}

TEST_F(ProgressBarTest, AnchorsPlaceThePicturesOnThePosition) {
    bar->setPercentage(100);
    bar->setAnchorPoint(stagekit::Vec2(1.0f, 0.5f));
    std::vector<stagekit::Rect> rects = drawn();
    ASSERT_EQ(rects.size(), 2u);
    // With the anchor at the right edge the pictures end at x = 300 and therefore start at 200;
    // the vertical placement is unchanged.
    expectRect(rects[0], stagekit::Rect(200, 190, 100, 20));
    expectRect(rects[1], stagekit::Rect(200, 190, 100, 20));

    // A new foreground keeps the anchor and the direction.
    bar->setDirection(PROGRESS_DIRECTION_RIGHT_TO_LEFT);
    bar->setProgress("img/front.png");
    bar->setPercentage(50);
    rects = drawn();
    ASSERT_EQ(rects.size(), 2u);
    // The right edge is still at 300 and half of the width is 50, so filling from the right covers
    // 250 to 300. A lost direction would start at 200 instead.
    expectRect(rects[1], stagekit::Rect(250, 190, 50, 20));
}

TEST_F(ProgressBarTest, MissingPicturesDrawNothing) {
    lumUIProgressBar* missing = lumUIProgressBar::create("img/none.png", "img/none_bg.png");
    ASSERT_NE(missing, nullptr);
    // Leaves the new bar as the only thing to draw. The fixture's pointer must not be used after
    // this, as the scene may have held the last reference.
    bar->removeFromParent();
    scene->addChild(missing);
    missing->setPercentage(60);
    // Even at 60 percent there is nothing to draw, and rendering a bar without pictures has to
    // work.
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(missing->getContentSize(), stagekit::Size(0, 0));
}

} // namespace
