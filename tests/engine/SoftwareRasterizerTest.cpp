/*
 * Checks software rasterization pixel by pixel: triangle coverage, clips, blending, texture
 * sampling and viewport scaling. Helpers build a quad in design coordinates, draw it and compare
 * the resulting RGBA bytes with expected values. begin comes before any clip or draw, as it sets
 * the target's size, scale and clear colour. Design y runs up while pixel rows run down, so at
 * scale 1 on a target of height h, design y a..b fills rows h - b to h - a - 1. The last tests
 * reach the rasterizer through a recorded frame or a whole Stage.
 */
#include "tests/support/Stage.h"

#include "stagekit/backends/headless/FrameRasterizer.h"
#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scale9Sprite.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/render/SoftwareRasterizer.h"
#include "stagekit/render/Texture2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace stagekit;

namespace {

using Pixel = std::array<int, 4>;

// Two triangles sharing the diagonal from vertex 1 to vertex 2. This relies on the corner order
// that `quad` fills in: bottom left, bottom right, top left, top right.
struct Quad {
    V2F_C4B_T2F vertices[4];
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
};

// Corners in design coordinates (y up); texture v grows downwards, so the top edge has v = 0.
Quad quad(float x, float y, float w, float h, Color4B color = Color4B(255, 255, 255, 255)) {
    Quad q;
    q.vertices[0] = {Vec2(x, y), color, Vec2(0.0f, 1.0f)};
    q.vertices[1] = {Vec2(x + w, y), color, Vec2(1.0f, 1.0f)};
    q.vertices[2] = {Vec2(x, y + h), color, Vec2(0.0f, 0.0f)};
    q.vertices[3] = {Vec2(x + w, y + h), color, Vec2(1.0f, 0.0f)};
    return q;
}

void draw(SoftwareRasterizer& r, const Quad& q, BlendMode blend = BlendMode::NORMAL,
          const Texture2D* texture = nullptr) {
    r.drawTriangles(texture, q.vertices, 4, q.indices, 6, blend);
}

Pixel pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    // Rows follow one another from the top without padding, four bytes a pixel. The cast widens
    // the product before it can overflow an int; x and y must lie inside the image.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Pixel at(const SoftwareRasterizer& r, int x, int y) {
    return pixelAt(r.getPixels(), r.getWidth(), x, y);
}

const Color4F kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// Checks every pixel (column, row from the top) against `expected(x, y)`.
template <typename Expected> void expectPixels(const SoftwareRasterizer& r, Expected expected) {
    // A failed ASSERT leaves this function at the first wrong pixel, so a broken fill reports one
    // position and not hundreds. The calling test itself carries on.
    for (int y = 0; y < r.getHeight(); ++y)
        for (int x = 0; x < r.getWidth(); ++x)
            ASSERT_EQ(at(r, x, y), expected(x, y)) << "pixel " << x << "," << y;
}

// `colour` where `inside(x, y)`, the black clear colour elsewhere.
template <typename Inside>
void expectCoverage(const SoftwareRasterizer& r, Inside inside, const Pixel& colour) {
    expectPixels(r, [&](int x, int y) { return inside(x, y) ? colour : Pixel{0, 0, 0, 255}; });
}

TEST(SoftwareRasterizerTest, SolidQuadFillsExactlyItsPixels) {
    SoftwareRasterizer r;
    r.begin(10, 10, Size(10, 10), kBlack);
    // Design y 3..8 is rows 2..6 from the top.
    draw(r, quad(2, 3, 4, 5, Color4B(200, 100, 50, 255)));
    expectCoverage(
        r, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 7; },
        Pixel{200, 100, 50, 255});
}

TEST(SoftwareRasterizerTest, SharedDiagonalIsCoveredOnce) {
    // Additive blending would show any pixel drawn by both triangles of the quad.
    SoftwareRasterizer r;
    r.begin(16, 16, Size(16, 16), kBlack);
    draw(r, quad(0, 0, 16, 16, Color4B(60, 0, 0, 255)), BlendMode::ADDITIVE);
    // Red is 60 under the first quad alone and 120 where this one is added. A pixel hit by both
    // triangles of this quad would reach 180, and one that nothing covers would stay 0.
    draw(r, quad(3.3f, 2.7f, 9.1f, 7.9f, Color4B(60, 0, 0, 255)), BlendMode::ADDITIVE);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_TRUE(at(r, x, y)[0] == 60 || at(r, x, y)[0] == 120) << x << "," << y;
}

TEST(SoftwareRasterizerTest, AdjacentQuadsLeaveNoGapAndNoOverlap) {
    SoftwareRasterizer r;
    r.begin(12, 12, Size(12, 12), kBlack);
    draw(r, quad(0, 0, 5.5f, 12, Color4B(50, 0, 0, 255)), BlendMode::ADDITIVE);
    // The shared edge at 5.5 runs exactly through the centres of pixel column 5, where the fill
    // rule has to choose one side. A gap would leave 0 there and an overlap 100.
    draw(r, quad(5.5f, 0, 6.5f, 12, Color4B(50, 0, 0, 255)), BlendMode::ADDITIVE);
    expectCoverage(
        r, [](int, int) { return true; }, Pixel{50, 0, 0, 255});
}

TEST(SoftwareRasterizerTest, DesignAreaScalesOntoTheViewport) {
    struct Case {
        int width, height;
        Rect viewport;
        Rect coveredPixels; // origin from the top left
    };
    const Case cases[] = {
        {20, 20, Rect(0, 0, 20, 20), Rect(0, 0, 20, 20)},
        {10, 20, Rect(0, 5, 10, 10), Rect(0, 5, 10, 10)}, // letterboxed top and bottom
        {20, 10, Rect(5, 0, 10, 10), Rect(5, 0, 10, 10)}, // pillarboxed
    };
    for (const Case& c : cases) {
        SoftwareRasterizer r;
        // The viewport is where the 10x10 design area lands, so the first case draws two pixels a
        // unit and the others one. Pixels outside it must keep the clear colour.
        r.begin(c.width, c.height, Size(10, 10), c.viewport, kBlack);
        draw(r, quad(0, 0, 10, 10));
        const Rect& px = c.coveredPixels;
        expectCoverage(
            r,
            [&](int x, int y) {
                return x >= px.getMinX() && x < px.getMaxX() && y >= px.getMinY() &&
                       y < px.getMaxY();
            },
            Pixel{255, 255, 255, 255});
    }
}

TEST(SoftwareRasterizerTest, ScissorClipsAndNests) {
    SoftwareRasterizer r;
    r.begin(10, 10, Size(10, 10), kBlack);
    r.pushScissor(Rect(0, 0, 5, 10)); // left half
    // Nested clips intersect: x 0..5 with 2..10 leaves 2..5, and y 6..10 becomes rows 0..3. The
    // inner rectangle must not widen the clip beyond x 5.
    r.pushScissor(Rect(2, 6, 8, 4));  // and the top four rows
    draw(r, quad(0, 0, 10, 10, Color4B(255, 0, 0, 255)));
    r.popScissor();
    draw(r, quad(0, 0, 10, 2, Color4B(0, 255, 0, 255))); // bottom two rows, left half only
    r.popScissor();
    expectPixels(r, [](int x, int y) {
        if (x >= 2 && x < 5 && y < 4)
            return Pixel{255, 0, 0, 255};
        if (x < 5 && y >= 8)
            return Pixel{0, 255, 0, 255};
        return Pixel{0, 0, 0, 255};
    });
}

TEST(SoftwareRasterizerTest, ScissorPopRestoresTheOuterClip) {
    SoftwareRasterizer r;
    r.begin(10, 10, Size(10, 10), kBlack);
    r.pushScissor(Rect(0, 0, 5, 10));
    r.pushScissor(Rect(0, 0, 10, 5));
    // Popped before anything is drawn, so the inner clip must leave no trace and the quad fills
    // the left half at full height.
    r.popScissor();
    draw(r, quad(0, 0, 10, 10, Color4B(0, 255, 0, 255)));
    r.popScissor();
    expectCoverage(
        r, [](int x, int) { return x < 5; }, Pixel{0, 255, 0, 255});
}

TEST(SoftwareRasterizerTest, AdditiveBlendAddsAndSaturates) {
    SoftwareRasterizer r;
    r.begin(2, 2, Size(2, 2), Color4F(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1.0f));
    draw(r, quad(0, 0, 2, 2, Color4B(100, 200, 10, 255)), BlendMode::ADDITIVE);
    EXPECT_EQ(at(r, 0, 0), (Pixel{150, 250, 60, 255}));
    draw(r, quad(0, 0, 2, 2, Color4B(100, 200, 10, 255)), BlendMode::ADDITIVE);
    // Green would be 250 + 200 = 450 and has to stop at 255 instead of wrapping round, while red
    // reaches 150 + 100 and blue 60 + 10.
    EXPECT_EQ(at(r, 1, 1), (Pixel{250, 255, 70, 255}));
    // Source alpha scales what is added.
    draw(r, quad(0, 0, 2, 2, Color4B(0, 0, 255, 51)), BlendMode::ADDITIVE);
    EXPECT_EQ(at(r, 1, 0)[2], 70 + 51);
}

TEST(SoftwareRasterizerTest, NormalBlendMixesBySourceAlpha) {
    SoftwareRasterizer r;
    r.begin(2, 2, Size(2, 2), Color4F(0, 0, 1, 1));
    draw(r, quad(0, 0, 2, 2, Color4B(255, 0, 0, 128)));
    Pixel p = at(r, 0, 0);
    // Alpha 128 of 255 takes 128 from the red source and leaves 255 - 128 = 127 of the blue
    // background. The target stays opaque although the source is not.
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 127);
    EXPECT_EQ(p[3], 255);
}

Texture2D* checkerTexture() {
    // 2x2: red, green on the top row; blue, white below.
    const unsigned char rgba[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                  0,   0, 255, 255, 255, 255, 255, 255};
    // The caller owns this reference and has to release it when done.
    auto* texture = new Texture2D();
    texture->initWithData(rgba, 2, 2);
    return texture;
}

TEST(SoftwareRasterizerTest, NearestSamplingPutsTheTopRowOnTop) {
    Texture2D* texture = checkerTexture();
    texture->setAliasTexParameters();
    SoftwareRasterizer r;
    r.begin(4, 4, Size(4, 4), kBlack);
    draw(r, quad(0, 0, 4, 4), BlendMode::NORMAL, texture);
    EXPECT_EQ(at(r, 0, 0), (Pixel{255, 0, 0, 255}));
    // Each texel covers 2x2 pixels. This pixel's centre is at 1.5 / 4 = 0.375 of the width, still
    // in the first texel, but linear filtering would already mix in the neighbours, hence the
    // switch to nearest sampling.
    EXPECT_EQ(at(r, 1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(r, 3, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(at(r, 0, 3), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(r, 3, 3), (Pixel{255, 255, 255, 255}));
    texture->release();
}

TEST(SoftwareRasterizerTest, VertexColourModulatesTheTexture) {
    Texture2D* texture = checkerTexture();
    texture->setAliasTexParameters();
    SoftwareRasterizer r;
    r.begin(4, 4, Size(4, 4), kBlack);
    draw(r, quad(0, 0, 4, 4, Color4B(128, 255, 64, 255)), BlendMode::NORMAL, texture);
    // Channels are multiplied, so the red texel keeps just the vertex red of 128, while the white
    // one shows the vertex colour unchanged.
    EXPECT_EQ(at(r, 0, 0), (Pixel{128, 0, 0, 255}));
    EXPECT_EQ(at(r, 3, 3), (Pixel{128, 255, 64, 255}));
    texture->release();
}

TEST(SoftwareRasterizerTest, BilinearSamplingBlendsNeighbours) {
    const unsigned char rgba[] = {0, 0, 0, 255, 255, 255, 255, 255};
    auto* texture = new Texture2D();
    texture->initWithData(rgba, 2, 1);
    ASSERT_TRUE(texture->isAntialias());
    SoftwareRasterizer r;
    r.begin(8, 1, Size(8, 1), kBlack);
    draw(r, quad(0, 0, 8, 1), BlendMode::NORMAL, texture);
    EXPECT_EQ(at(r, 0, 0)[0], 0); // clamped at the edge
    EXPECT_EQ(at(r, 7, 0)[0], 255);
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(at(r, x, 0)[0], at(r, x - 1, 0)[0]);
    // Each texel spans four pixels, so the texel centres are at 2 and 6. Pixel 3 has its centre at
    // 3.5 and gets (3.5 - 2) / 4 = 0.375 of the white texel.
    EXPECT_GT(at(r, 3, 0)[0], 0);
    EXPECT_LT(at(r, 3, 0)[0], 255);

    texture->setAliasTexParameters();
    r.begin(8, 1, Size(8, 1), kBlack);
    draw(r, quad(0, 0, 8, 1), BlendMode::NORMAL, texture);
    // Nearest sampling changes over at the texel border at 4, between the pixel centres 3.5 and
    // 4.5, with no mixed values.
    EXPECT_EQ(at(r, 3, 0)[0], 0);
    EXPECT_EQ(at(r, 4, 0)[0], 255);
    texture->release();
}

TEST(SoftwareRasterizerTest, VertexColoursInterpolate) {
    Quad q = quad(0, 0, 10, 1);
    // Vertices 0 and 2 form the left edge, 1 and 3 the right, so the colour changes along x only.
    q.vertices[0].color = q.vertices[2].color = Color4B(0, 0, 0, 255);
    q.vertices[1].color = q.vertices[3].color = Color4B(250, 0, 0, 255);
    SoftwareRasterizer r;
    r.begin(10, 1, Size(10, 1), kBlack);
    draw(r, q);
    // Colours are taken at pixel centres: 250 over 10 pixels is 25 a pixel plus half a step, so
    // 12.5 at x = 0 and 237.5 at x = 9. The tolerance covers rounding to a byte.
    for (int x = 0; x < 10; ++x)
        EXPECT_NEAR(at(r, x, 0)[0], 25 * x + 12.5, 1.0) << x;
}

TEST(SoftwareRasterizerTest, BadIndicesAndDegenerateTrianglesDrawNothing) {
    V2F_C4B_T2F vertices[3] = {{Vec2(0, 0), Color4B(), Vec2()},
                               {Vec2(4, 4), Color4B(), Vec2()},
                               {Vec2(8, 8), Color4B(), Vec2()}};
    // The three points lie on the line y = x, so the triangle has no area.
    const uint16_t degenerate[3] = {0, 1, 2};
    // Index 7 is past the three vertices given.
    const uint16_t outOfRange[3] = {0, 1, 7};
    SoftwareRasterizer r;
    r.begin(8, 8, Size(8, 8), kBlack);
    r.drawTriangles(nullptr, vertices, 3, degenerate, 3, BlendMode::NORMAL);
    r.drawTriangles(nullptr, vertices, 3, outOfRange, 3, BlendMode::NORMAL);
    expectCoverage(
        r, [](int, int) { return false; }, Pixel{});
}

TEST(SoftwareRasterizerTest, RendersARecordedFrameWithItsClips) {
    RecordingRenderer recorder;
    recorder.beginFrame(Size(10, 10), Color4F(0, 0, 0, 1));
    Quad q = quad(0, 0, 10, 10, Color4B(0, 0, 255, 255));
    recorder.pushScissor(Rect(0, 5, 10, 5)); // the top half
    recorder.drawTriangles(nullptr, q.vertices, 4, q.indices, 6, BlendMode::NORMAL);
    recorder.popScissor();
    recorder.endFrame();

    SoftwareRasterizer r;
    // The quad covers the whole frame, so the lower rows stay black only if the recorded clip is
    // replayed along with the draw.
    rasterizeFrame(recorder.lastFrame(), 10, 10, Rect(0, 0, 10, 10), r);
    expectCoverage(
        r, [](int, int y) { return y < 5; }, Pixel{0, 0, 255, 255});
}

TEST(SoftwareRasterizerTest, HeadlessRendererReadsPixelsOfTheLastFrame) {
    StageOptions options;
    options.frameSize = Size(40, 80);
    // The scale is the smaller of 40 / 20 and 80 / 20, so 2. The design square becomes 40x40
    // pixels, leaving (80 - 40) / 2 = 20 rows for each bar.
    options.designSize = Size(20, 20); // show-all: bars above and below
    Stage stage(options);
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 10, 20);
    scene->addChild(layer);
    stage.run(scene);

    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(stage.renderer().readPixels(rgba, width, height));
    ASSERT_EQ(width, 40);
    ASSERT_EQ(height, 80);
    // The design square fills rows 20..59; the layer is its left half.
    EXPECT_EQ(pixelAt(rgba, width, 5, 40), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, width, 19, 20), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, width, 20, 40), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, width, 5, 19), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, width, 5, 60), (Pixel{0, 0, 0, 255}));
}

// Three quarters of a pixel per design unit puts most slice edges of a nine-patch between
// pixels; the slices must still meet without a row or column of background between them.
TEST(SoftwareRasterizerTest, NinePatchSlicesMeetWithoutSeamsAtAFractionalScale) {
    StageOptions options;
    options.frameSize = Size(540, 960);
    Stage stage(options);
    const Pixel panelColour{240, 230, 200, 255};
    // Every texel gets the same colour, so a pixel that differs inside a panel comes from a seam
    // and not from the image.
    std::vector<unsigned char> rgba(30 * 30 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            rgba[i + c] = static_cast<unsigned char>(panelColour[c]);
    auto* texture = new Texture2D();
    texture->initWithData(rgba.data(), 30, 30);
    texture->autorelease();

    Scene* scene = Scene::create();
    std::vector<Scale9Sprite*> panels;
    for (int i = 0; i < 8; ++i) {
        Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30)), Rect(11, 9, 7, 12));
        panel->setAnchorPoint(Vec2::kZero);
        // Fractional steps in size and position put the slice edges at varied places within a
        // pixel. The tallest panel is 101.7 + 3.9 * 7 = 129 high, less than the 157.1 between
        // panels, so they do not overlap and cover each other's seams.
        panel->setContentSize(Size(300.0f + 37.3f * i, 101.7f + 3.9f * i));
        panel->setPosition(Vec2(10.0f + 7.7f * i, 20.0f + 157.1f * i));
        scene->addChild(panel);
        panels.push_back(panel);
    }
    stage.run(scene);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(stage.renderer().readPixels(pixels, width, height));
    ASSERT_EQ(width, 540);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        // The panel in pixels from the top left, less the outer rows and columns that may be
        // partly covered.
        Rect box = panels[i]->getBoundingBox();
        const int x0 = static_cast<int>(std::ceil(box.getMinX() * 0.75f)) + 1;
        const int x1 = static_cast<int>(std::floor(box.getMaxX() * 0.75f)) - 1;
        // Rows count from the top, so the panel's top edge gives the first row. Panel 0 ends at 20
        // + 101.7 = 121.7, and (1280 - 121.7) * 0.75 = 868.7 is rounded up to 869, then moved in
        // to 870.
        const int y0 = static_cast<int>(std::ceil((1280.0f - box.getMaxY()) * 0.75f)) + 1;
        const int y1 = static_cast<int>(std::floor((1280.0f - box.getMinY()) * 0.75f)) - 1;
        // Counting over the whole panel lets a single failure show how large the seam is.
        int different = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                different += pixelAt(pixels, width, x, y) != panelColour;
        EXPECT_EQ(different, 0);
    }
}

} // namespace
