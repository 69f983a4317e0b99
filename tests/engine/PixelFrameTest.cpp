// The design-to-pixel mapping, clips and counts every drawing backend keeps through a frame.
#include "stagekit/render/PixelFrame.h"
#include "stagekit/render/Renderer.h"

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

// A 360 x 640 design area shown in a 400 x 640 point frame with bars of 20 points left and
// right, on a buffer of twice the points.
PixelFrame barredFrame() {
    PixelFrame frame;
    frame.begin(Size(360, 640), Size(400, 640), Rect(20, 0, 360, 640), 800, 1280);
    return frame;
}

} // namespace

TEST(PixelFrameTest, MapsDesignUnitsOntoTheBuffersPixels) {
    const PixelFrame frame = barredFrame();
    EXPECT_FLOAT_EQ(frame.toPixelX(0), 40);
    EXPECT_FLOAT_EQ(frame.toPixelX(360), 760);
    EXPECT_FLOAT_EQ(frame.toPixelY(0), 1280); // y up becomes y down
    EXPECT_FLOAT_EQ(frame.toPixelY(640), 0);
    // A pixel is inside when its centre is: 10.2 .. 20.4 design units cover pixels 60 .. 80.
    const PixelRect r = frame.toPixelRect(Rect(10.1f, 0, 10.2f, 0.25f));
    EXPECT_EQ(r.x, 60);
    EXPECT_EQ(r.w, 21);
    EXPECT_EQ(r.y, 1279);
    EXPECT_EQ(r.h, 1);
}

TEST(PixelFrameTest, NestedClipsIntersectAndAnEmptyOneDrawsNothing) {
    PixelFrame frame = barredFrame();
    V2F_C4B_T2F vertices[3];
    const uint16_t indices[3] = {0, 1, 2};
    EXPECT_EQ(frame.getClip(), nullptr);
    EXPECT_TRUE(frame.canDraw(vertices, 3, indices, 3));
    frame.pushClip(Rect(0, 0, 100, 100));
    frame.pushClip(Rect(50, 50, 100, 100));
    ASSERT_NE(frame.getClip(), nullptr);
    EXPECT_EQ(frame.getClip()->x, 140);
    EXPECT_EQ(frame.getClip()->w, 100);
    EXPECT_EQ(frame.getClip()->h, 100);
    frame.pushClip(Rect(200, 200, 10, 10)); // outside the clip around it
    EXPECT_TRUE(frame.getClip()->isEmpty());
    EXPECT_FALSE(frame.canDraw(vertices, 3, indices, 3));
    frame.popClip();
    EXPECT_TRUE(frame.canDraw(vertices, 3, indices, 3));
    frame.popClip();
    frame.popClip();
    frame.popClip(); // one too many
    EXPECT_EQ(frame.getClip(), nullptr);
    // Fewer than one triangle, or no vertices, draws nothing either.
    EXPECT_FALSE(frame.canDraw(vertices, 3, indices, 2));
    EXPECT_FALSE(frame.canDraw(vertices, 2, nullptr, 0));
    EXPECT_FALSE(frame.canDraw(nullptr, 3, indices, 3));
}

TEST(PixelFrameTest, CountsBecomeTheLastFramesWhenItEnds) {
    PixelFrame frame = barredFrame();
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    frame.countDraw(4, indices, 6);
    frame.countDraw(7, nullptr, 0);
    EXPECT_EQ(frame.getDrawCount(), 0u);
    frame.pushClip(Rect(0, 0, 10, 10));
    frame.end();
    EXPECT_EQ(frame.getDrawCount(), 2u);
    EXPECT_EQ(frame.getTriangleCount(), 4u);
    EXPECT_EQ(frame.getClip(), nullptr);
    frame.begin(Size(360, 640), Size(360, 640), Rect(0, 0, 360, 640), 360, 640);
    frame.end();
    EXPECT_EQ(frame.getDrawCount(), 0u);
}
