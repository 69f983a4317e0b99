/*
 * Runs progress timers on a stage whose renderer records each frame, and checks the recorded
 * vertices, texture coordinates and triangles. A test puts a timer in the shared scene, sets it,
 * and calls drawnBounds, which runs a frame and hands back its only draw. drawnArea runs no frame
 * of its own but reads the last one, so it has to follow drawnBounds. The picture has a different
 * colour in each quarter, so a sampled corner tells which part of it was drawn.
 */
#include "tests/support/PictureFixture.h"

#include "stagekit/actions/ActionProgressTimer.h"
#include "stagekit/nodes/ProgressTimer.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/TextureCache.h"

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

class ProgressTimerTest : public ::testing::Test {
protected:
    ProgressTimerTest() {
        stage.writeFile("img/bar.png", picture::png(40, 20, [](int x, int y) {
                            return picture::quarter(x, y, 40, 20);
                        }));
        scene = Scene::create();
        stage.run(scene);
    }
    // The caches are shared by the whole process, so they are dropped here to keep one test's
    // textures and frames from the next. This body runs before the members are destroyed, so the
    // stage still exists while they go.
    ~ProgressTimerTest() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }

    // With the anchor at the bottom left, a timer left at position zero is drawn with its lower
    // left corner at the origin, and drawn bounds read directly as sprite coordinates.
    ProgressTimer* timer(const std::string& file = "img/bar.png") {
        ProgressTimer* t = ProgressTimer::create(Sprite::create(file));
        EXPECT_NE(t, nullptr);
        t->setAnchorPoint(Vec2::kAnchorBottomLeft);
        scene->addChild(t);
        return t;
    }

    // The bounds of what the only draw covers, and its vertices.
    bool drawnBounds(Rect& bounds, RecordedSpan<V2F_C4B_T2F>* vertices = nullptr,
                     const DrawCommand** command = nullptr) {
        // A frame has to run first, or the vertices would still show the timer as it was before
        // the last setter calls.
        stage.frame();
        const RecordedFrame& frame = stage.renderer().lastFrame();
        auto draws = picture::triangles(frame);
        // With no draw, or more than one, the result is false and none of the outputs is written.
        if (draws.size() != 1)
            return false;
        auto v = frame.vertices(*draws[0]);
        // The limits start far outside any drawn position, so the first vertex replaces all four.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const auto& vertex : v) {
            minX = std::min(minX, vertex.position.x);
            maxX = std::max(maxX, vertex.position.x);
            minY = std::min(minY, vertex.position.y);
            maxY = std::max(maxY, vertex.position.y);
        }
        bounds = Rect(minX, minY, maxX - minX, maxY - minY);
        if (vertices)
            *vertices = v;
        if (command)
            *command = draws[0];
        return true;
    }

    // The area the draw's triangles cover.
    float drawnArea() {
        const RecordedFrame& frame = stage.renderer().lastFrame();
        auto draws = picture::triangles(frame);
        if (draws.size() != 1)
            return 0.0f;
        auto v = frame.vertices(*draws[0]);
        auto idx = frame.indices(*draws[0]);
        float area = 0.0f;
        for (std::size_t i = 0; i + 2 < idx.size; i += 3) {
            Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
            // Half the cross product is the triangle's area; the absolute value keeps the winding
            // from mattering. Legs of 10 and 10 give 50. Overlapping triangles would count twice,
            // so a matching total also speaks against overlap.
            area += std::fabs((b - a).cross(c - a)) * 0.5f;
        }
        return area;
    }

    Stage stage;
    Scene* scene = nullptr;
};

TEST_F(ProgressTimerTest, BarFromTheLeftAtHalfDrawsTheLeftHalf) {
    ProgressTimer* bar = timer();
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    // Only the width follows the percentage: half of 40 is 20, while the height stays 20. Midpoint
    // x = 0 holds the left edge at 100.
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(100, 100);

    Rect bounds;
    RecordedSpan<V2F_C4B_T2F> v;
    const DrawCommand* command = nullptr;
    ASSERT_TRUE(drawnBounds(bounds, &v, &command));
    EXPECT_TRUE(bounds.equals(Rect(100, 100, 20, 20)));
    ASSERT_EQ(v.size, 4u);
    // Only the picture's left half shows, each corner in its place.
    EXPECT_EQ(picture::sampleCorner(command->texture, v.data, 0), picture::BOTTOM_LEFT);
    // The upper end also takes its colour from the left side: the picture is cut at its middle,
    // not squeezed whole into 20 units.
    EXPECT_EQ(picture::sampleCorner(command->texture, v.data, 3), picture::TOP_LEFT);
    for (const auto& vertex : v)
        EXPECT_LE(vertex.texCoord.x, 0.5f + 1e-6f);
}

// On an axis with rate 1 the bar is size * percentage long and starts at midpoint * (size -
// length); with rate 0 it keeps the full size. At 25 percent from midpoint x = 1 the width is 10
// and the start is 1 * (40 - 10) = 30. At 50 percent from the centre on both axes, 20 x 10 starts
// at (10, 5).
TEST_F(ProgressTimerTest, BarDirections) {
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        Rect bounds; // in the 40 x 20 sprite
    };
    const Case cases[] = {
        {Vec2(0, 0), Vec2(1, 0), 25, Rect(0, 0, 10, 20)},  // left to right
        {Vec2(1, 0), Vec2(1, 0), 25, Rect(30, 0, 10, 20)}, // right to left
        {Vec2(0, 1), Vec2(0, 1), 25, Rect(0, 15, 40, 5)},  // top to bottom
        {Vec2(0, 0), Vec2(0, 1), 50, Rect(0, 0, 40, 10)},  // bottom to top
        {Vec2(0.5f, 0.5f), Vec2(1, 1), 50, Rect(10, 5, 20, 10)},
        {Vec2(0, 0), Vec2(1, 0), 100, Rect(0, 0, 40, 20)},
    };
    // One timer goes through all the cases, so each change must also take effect on a bar that has
    // already been drawn.
    ProgressTimer* bar = timer();
    bar->setType(ProgressTimer::Type::BAR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        Rect bounds;
        ASSERT_TRUE(drawnBounds(bounds));
        EXPECT_TRUE(bounds.equals(c.bounds)) << bounds.origin.x << "," << bounds.origin.y << " "
                                             << bounds.size.width << "x" << bounds.size.height;
    }
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndZeroDrawsNothing) {
    ProgressTimer* bar = timer();
    bar->setType(ProgressTimer::Type::BAR);
    bar->setPercentage(150);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    bar->setPercentage(-5);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    // At zero the timer must submit no triangles at all, not a quad of no width, so the frame is
    // inspected directly.
    stage.frame();
    EXPECT_TRUE(picture::triangles(stage.renderer().lastFrame()).empty());
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    stage.writeFile("img/square.png", picture::png(20, 20, [](int x, int y) {
                        return picture::quarter(x, y, 20, 20);
                    }));
    ProgressTimer* radial = timer("img/square.png");
    EXPECT_EQ(radial->getType(), ProgressTimer::Type::RADIAL);
    // These shares are multiples of 45 degrees, where the swept part of a square's area equals the
    // swept part of the circle. At 12.5 percent the sweep is one triangle with legs of 10 and 10,
    // area 50 = 400 / 8. At 10 percent it would be about 36, not 40.
    for (float p : {12.5f, 25.0f, 50.0f, 62.5f, 100.0f}) {
        SCOPED_TRACE(p);
        radial->setPercentage(p);
        Rect bounds;
        ASSERT_TRUE(drawnBounds(bounds));
        EXPECT_NEAR(drawnArea(), 400.0f * p / 100.0f, 0.01f);
    }
    // A quarter is the top-right quarter; reversed, the top-left one.
    radial->setPercentage(25);
    Rect bounds;
    ASSERT_TRUE(drawnBounds(bounds));
    EXPECT_TRUE(bounds.equals(Rect(10, 10, 10, 10)));
    // The percentage stays at 25; only the side of the twelve o'clock line that the sweep covers
    // changes.
    radial->setReverseDirection(true);
    ASSERT_TRUE(drawnBounds(bounds));
    EXPECT_TRUE(bounds.equals(Rect(0, 10, 10, 10)));
}

// The frame is 8 x 12 upright but lies turned in the sheet, so the cut has to follow the picture's
// axes and not the sheet's. Half of the width 8 gives bounds 4 wide and 12 high.
TEST_F(ProgressTimerTest, BarOverARotatedSheetFrameShowsThePicturesLeftHalf) {
    picture::writeSheet(stage);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/sheet.plist");
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("turned.png"));
    ASSERT_NE(bar, nullptr);
    bar->setAnchorPoint(Vec2::kAnchorBottomLeft);
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    scene->addChild(bar);
    Rect bounds;
    RecordedSpan<V2F_C4B_T2F> v;
    const DrawCommand* command = nullptr;
    ASSERT_TRUE(drawnBounds(bounds, &v, &command));
    EXPECT_TRUE(bounds.equals(Rect(0, 0, 4, 12)));
    // All four corners show left-hand colours, the first two from the bottom and the last two from
    // the top. A cut along the wrong axis would bring in a right-hand colour.
    EXPECT_EQ(picture::sampleCorner(command->texture, v.data, 0), picture::BOTTOM_LEFT);
    EXPECT_EQ(picture::sampleCorner(command->texture, v.data, 1), picture::BOTTOM_LEFT);
    EXPECT_EQ(picture::sampleCorner(command->texture, v.data, 2), picture::TOP_LEFT);
    EXPECT_EQ(picture::sampleCorner(command->texture, v.data, 3), picture::TOP_LEFT);
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
    ProgressTimer* bar = timer();
    bar->setType(ProgressTimer::Type::BAR);
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(1.0f, 60));
    stage.advance(0.5f);
    // From 20 to 60 in one second is 40 points a second, so half way stands at 40. The tolerance
    // of 1 point is worth 25 ms.
    EXPECT_NEAR(bar->getPercentage(), 40, 1.0f);
    // The total of 1.1 s runs past the end, where the value must be exactly the target and not
    // overshoot.
    stage.advance(0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60);

    // This action brings its own start value, so it runs from 100 although the bar stands at 60.
    bar->runAction(ProgressFromTo::create(0.5f, 100, 0));
    stage.advance(0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
}

TEST_F(ProgressTimerTest, NullSpriteGivesNull) {
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

} // namespace
