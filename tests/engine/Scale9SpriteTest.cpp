/*
 * Checks how a nine-patch sprite is cut up and stretched, by reading the quads it submits to the
 * recording renderer. drawQuads runs a frame and turns its only draw into one rectangle for every
 * four vertices. Tests then look quads up by their bounds, so the drawing order doesn't matter,
 * and sample the texture at their corners to see which patch they show. Pictures come from a plain
 * file or from a sheet with turned and trimmed frames.
 */
#include "tests/support/PictureFixture.h"

#include "stagekit/nodes/Scale9Sprite.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/TextureCache.h"

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

// A 30 x 30 picture in nine 10 x 10 patches, each of its own colour.
Color4B patchColour(int col, int row) {
    // With col and row from 0 to 2, red and green take the values 40, 120 and 200, well apart and
    // within a byte. Blue runs from 0 to 8 and is different for every patch.
    return Color4B(static_cast<uint8_t>(40 + col * 80), static_cast<uint8_t>(40 + row * 80),
                   static_cast<uint8_t>(col * 3 + row), 255);
}

class Scale9SpriteTest : public ::testing::Test {
protected:
    Scale9SpriteTest() {
        stage.writeFile("img/nine.png", picture::png(30, 30, [](int x, int y) {
                            return patchColour(x / 10, y / 10);
                        }));
        scene = Scene::create();
        stage.run(scene);
    }
    // Sheet frames and textures live in caches that outlast a test, so they are removed here while
    // the stage member still exists.
    ~Scale9SpriteTest() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }

    // The vertex pointer leads into the recorded frame and is not a copy, so a quad is good only
    // until another frame is run.
    struct Quad {
        Rect bounds;
        const V2F_C4B_T2F* v;
    };
    // The quads of the only draw, in drawing order.
    std::vector<Quad> drawQuads(Texture2D** texture = nullptr) {
        stage.frame();
        const RecordedFrame& frame = stage.renderer().lastFrame();
        auto draws = picture::triangles(frame);
        EXPECT_EQ(draws.size(), 1u);
        std::vector<Quad> quads;
        if (draws.size() != 1)
            return quads;
        if (texture)
            *texture = draws[0]->texture;
        // A quad takes four vertices and six indices, so nine quads need 36 and 54.
        EXPECT_EQ(draws[0]->indexCount, draws[0]->vertexCount / 4 * 6);
        const V2F_C4B_T2F* v = frame.vertices(*draws[0]).data;
        for (std::size_t q = 0; q < draws[0]->vertexCount / 4; ++q) {
            const V2F_C4B_T2F* c = v + q * 4;
            // This relies on vertex 0 being the lower left corner and vertex 3 the upper right
            // one; another order would give negative sizes.
            quads.push_back({Rect(c[0].position, Size(c[3].position.x - c[0].position.x,
                                                      c[3].position.y - c[0].position.y)),
                             c});
        }
        return quads;
    }

    Stage stage;
    Scene* scene = nullptr;
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeAndTheCentreStretches) {
    // The last rectangle is the stretching centre, not a set of margins: 10 from the left and 10
    // wide in a picture of 30 leaves a cap of 10 on either side.
    Scale9Sprite* nine = Scale9Sprite::create("img/nine.png", Rect::kZero, Rect(10, 10, 10, 10));
    ASSERT_NE(nine, nullptr);
    nine->setAnchorPoint(Vec2::kAnchorBottomLeft);
    nine->setPosition(100, 100);
    nine->setPreferredSize(Size(100, 50));
    scene->addChild(nine);

    Texture2D* texture = nullptr;
    std::vector<Quad> quads = drawQuads(&texture);
    ASSERT_EQ(quads.size(), 9u);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(nine->getContentSize(), Size(100, 50));

    // Each patch of the picture lands on its place: columns 10 / 80 / 10 wide, rows 10 / 30 /
    // 10 high (row 0 is the picture's top, drawn at the top).
    const float xs[4] = {100, 110, 190, 200};
    // The values fall because row 0 is the top one: it spans 140 to 150, and ys[row + 1] is the
    // lower edge that a Rect starts from.
    const float ys[4] = {150, 140, 110, 100};
    int matched = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect expected(xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]);
            // A quad that matches no expected place is passed over here and shows up as a count
            // below nine.
            for (const Quad& q : quads) {
                if (!q.bounds.equals(expected))
                    continue;
                ++matched;
                SCOPED_TRACE("patch " + std::to_string(col) + "," + std::to_string(row));
                for (int corner = 0; corner < 4; ++corner)
                    EXPECT_EQ(picture::sampleCorner(texture, q.v, corner), patchColour(col, row));
            }
        }
    EXPECT_EQ(matched, 9);
}

TEST_F(Scale9SpriteTest, CornersShrinkWhenTheSizeIsSmallerThanTheCaps) {
    Scale9Sprite* nine = Scale9Sprite::create("img/nine.png", Rect::kZero, Rect(10, 10, 10, 10));
    nine->setAnchorPoint(Vec2::kAnchorBottomLeft);
    // The caps need 10 + 10 = 20 across but get 10, so both shrink by half to 5. In height 40 is
    // enough for 10, 20 and 10, so all three rows remain.
    nine->setContentSize(Size(10, 40));
    scene->addChild(nine);
    std::vector<Quad> quads = drawQuads();
    // No room for the centre column: two columns of 5 by three rows.
    ASSERT_EQ(quads.size(), 6u);
    for (const Quad& q : quads)
        EXPECT_FLOAT_EQ(q.bounds.size.width, 5.0f);
}

TEST_F(Scale9SpriteTest, DefaultInsetsAreThirds) {
    Scale9Sprite* nine = Scale9Sprite::create("img/nine.png");
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->getCapInsets().equals(Rect(10, 10, 10, 10)));
    EXPECT_EQ(nine->getContentSize(), Size(30, 30));
    EXPECT_FLOAT_EQ(nine->getInsetRight(), 10.0f);
    // Moving one inset leaves the others alone: the right cap stays 10, so the centre grows to 30
    // - 4 - 10 = 16.
    nine->setInsetLeft(4);
    EXPECT_TRUE(nine->getCapInsets().equals(Rect(4, 10, 16, 10)));
}

TEST_F(Scale9SpriteTest, RotatedSheetFrameShowsItsCornersUpright) {
    picture::writeSheet(stage);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/sheet.plist");
    // The insets count in the upright 8 x 12 picture: 8 - 2 - 4 = 2 is left on the right, and 12 -
    // 3 - 6 = 3 on the other horizontal edge.
    Scale9Sprite* nine = Scale9Sprite::createWithSpriteFrameName("turned.png", Rect(2, 3, 4, 6));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getOriginalSize(), Size(8, 12));
    nine->setAnchorPoint(Vec2::kAnchorBottomLeft);
    nine->setPreferredSize(Size(40, 40));
    scene->addChild(nine);

    Texture2D* texture = nullptr;
    std::vector<Quad> quads = drawQuads(&texture);
    ASSERT_EQ(quads.size(), 9u);
    // The corner patches are 2 x 3 at the four corners of the 40 x 40 area.
    const struct {
        Rect bounds;
        Color4B colour;
    } corners[] = {
        {Rect(0, 37, 2, 3), picture::TOP_LEFT},
        {Rect(38, 37, 2, 3), picture::TOP_RIGHT},
        {Rect(0, 0, 2, 3), picture::BOTTOM_LEFT},
        {Rect(38, 0, 2, 3), picture::BOTTOM_RIGHT},
    };
    // Only the corner patches are compared, because each lies within one coloured quarter. The
    // middle ones cross the picture's centre lines and have no single colour.
    for (const auto& c : corners) {
        bool found = false;
        for (const Quad& q : quads) {
            if (!q.bounds.equals(c.bounds))
                continue;
            found = true;
            for (int corner = 0; corner < 4; ++corner)
                EXPECT_EQ(picture::sampleCorner(texture, q.v, corner), c.colour);
        }
        EXPECT_TRUE(found) << c.bounds.origin.x << "," << c.bounds.origin.y;
    }
}

TEST_F(Scale9SpriteTest, TrimmedFrameIsSlicedInItsOriginalSpace) {
    picture::writeSheet(stage);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/sheet.plist");
    // The 20 x 20 picture keeps only its part at (8, 8)-(18, 16); caps of 5 on every side.
    Scale9Sprite* nine = Scale9Sprite::createWithSpriteFrameName("trimmed.png", Rect(5, 5, 10, 10));
    ASSERT_NE(nine, nullptr);
    nine->setAnchorPoint(Vec2::kAnchorBottomLeft);
    scene->addChild(nine);
    // At the original size nothing stretches: the quads tile exactly the trimmed part.
    std::vector<Quad> quads = drawQuads();
    ASSERT_FALSE(quads.empty());
    // Both the union and the summed area are needed: the union alone would miss a gap inside, the
    // area alone a misplaced quad.
    Rect cover = quads[0].bounds;
    float area = 0.0f;
    for (const Quad& q : quads) {
        cover = cover.unionWithRect(q.bounds);
        area += q.bounds.size.width * q.bounds.size.height;
    }
    // The part's y counts down from the top of the picture, so its lower edge at 16 becomes 20 -
    // 16 = 4 in the y-up scene. Its size of 10 x 8 gives the area of 80.
    EXPECT_TRUE(cover.equals(Rect(8, 4, 10, 8)));
    EXPECT_FLOAT_EQ(area, 80.0f);

    // Stretched, the right cap (x 15..20 of the original, holding x 15..18 of the part) stays
    // 3 wide at the right edge less the 2 trimmed away.
    nine->setPreferredSize(Size(60, 20));
    // The quads have to be fetched again, since the earlier ones describe the frame before the
    // resize.
    quads = drawQuads();
    float maxX = 0.0f;
    for (const Quad& q : quads)
        maxX = std::max(maxX, q.bounds.getMaxX());
    // The right cap now begins at 60 - 5 = 55, and its 3 remaining units end at 58.
    EXPECT_FLOAT_EQ(maxX, 58.0f);
}

TEST_F(Scale9SpriteTest, ColourAndOpacityReachTheVertices) {
    Scale9Sprite* nine = Scale9Sprite::create("img/nine.png");
    nine->setColor(Color3B(9, 8, 7));
    nine->setOpacity(64);
    scene->addChild(nine);
    std::vector<Quad> quads = drawQuads();
    ASSERT_EQ(quads.size(), 9u);
    // Opacity goes into alpha alone; red, green and blue arrive as set and are not multiplied by
    // 64 / 255.
    for (const Quad& q : quads)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(q.v[i].color, Color4B(9, 8, 7, 64));
}

TEST_F(Scale9SpriteTest, MissingPictureOrFrameGivesNull) {
    EXPECT_EQ(Scale9Sprite::create("img/none.png"), nullptr);
    // This test loads no sheet, so the name is unknown to the frame cache, and the insets can't
    // make up for that.
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("item_bg.9.png", Rect(30, 30, 142, 125)),
              nullptr);
}

} // namespace
