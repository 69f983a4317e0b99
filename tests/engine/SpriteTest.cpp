/*
 * Checks the quads that sprites hand to the renderer: corner positions, texture coordinates,
 * colours, blend mode and texture. The fixture loads the sheet's frames and runs an empty scene; a
 * test adds one sprite, and drawOnly() renders a frame and returns the four vertices of its single
 * triangle command. Positions are in world space with y up, while texture coordinates count down
 * from the picture's top. Expected corners are worked out by hand from the frame's rectangle,
 * offset, anchor and node transform.
 */
#include "tests/support/PictureFixture.h"

#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/TextureCache.h"

#include <gtest/gtest.h>

using namespace stagekit;
using picture::BOTTOM_LEFT;
using picture::BOTTOM_RIGHT;
using picture::TOP_LEFT;
using picture::TOP_RIGHT;

namespace {

// The values are the positions of the corners in a quad's vertex array, so they index q directly.
enum Corner { BL = 0, BR = 1, TL = 2, TR = 3 };

class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() {
        // The files must exist before the list is loaded, and the frames before a test creates a
        // sprite by frame name.
        picture::writeSheet(stage);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/sheet.plist");
        scene = Scene::create();
        stage.run(scene);
    }
    ~SpriteTest() override {
        // Runs while stage and its scene still exist, since members are destroyed after this body.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }

    // Draws one frame and returns the only triangle command's vertices.
    const V2F_C4B_T2F* drawOnly(const DrawCommand** command = nullptr) {
        stage.frame();
        const RecordedFrame& frame = stage.renderer().lastFrame();
        auto draws = picture::triangles(frame);
        // EXPECT plus a plain return, because ASSERT cannot be used in a function that returns a
        // value. With any other number of draws the result is null and command stays untouched, so
        // callers assert on the pointer first. The vertices belong to the recorded frame; tests
        // finish reading them before drawing again.
        EXPECT_EQ(draws.size(), 1u);
        if (draws.size() != 1)
            return nullptr;
        EXPECT_EQ(draws[0]->vertexCount, 4u);
        if (command)
            *command = draws[0];
        return frame.vertices(*draws[0]).data;
    }

    Stage stage;
    Scene* scene = nullptr;
};

TEST_F(SpriteTest, SheetFrameQuadSitsOnItsAnchorAndSamplesItsRect) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 200);
    scene->addChild(sprite);

    const DrawCommand* command = nullptr;
    const V2F_C4B_T2F* q = drawOnly(&command);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
    // The default anchor is the centre: a 10 x 6 picture at (100, 200) spans 100 - 5 to 100 + 5
    // and 200 - 3 to 200 + 3.
    picture::expectNear(q[BL].position, Vec2(95, 197));
    picture::expectNear(q[BR].position, Vec2(105, 197));
    picture::expectNear(q[TL].position, Vec2(95, 203));
    picture::expectNear(q[TR].position, Vec2(105, 203));
    // The rectangle starts at (2, 4) in a 64 x 64 sheet. Since v counts down, the bottom edge is 4
    // + 6 = 10 and the top edge is 4.
    picture::expectNear(q[BL].texCoord, Vec2(2 / 64.0f, 10 / 64.0f), 1e-6f);
    picture::expectNear(q[TR].texCoord, Vec2(12 / 64.0f, 4 / 64.0f), 1e-6f);
    EXPECT_EQ(command->texture, sprite->getTexture());
    EXPECT_EQ(command->blend, BlendMode::NORMAL);
}

TEST_F(SpriteTest, EachCornerShowsThePicturesCornerForEveryFrameKind) {
    struct Case {
        const char* frame;
        bool flipX, flipY;
        // The colour expected at each corner of the drawn quad, not of the picture: with flipX the
        // quad's bottom-left shows BOTTOM_RIGHT.
        Color4B bl, br, tl, tr;
    };
    const Case cases[] = {
        {"plain.png", false, false, BOTTOM_LEFT, BOTTOM_RIGHT, TOP_LEFT, TOP_RIGHT},
        {"turned.png", false, false, BOTTOM_LEFT, BOTTOM_RIGHT, TOP_LEFT, TOP_RIGHT},
        {"trimmed.png", false, false, BOTTOM_LEFT, BOTTOM_RIGHT, TOP_LEFT, TOP_RIGHT},
        {"plain.png", true, false, BOTTOM_RIGHT, BOTTOM_LEFT, TOP_RIGHT, TOP_LEFT},
        {"turned.png", true, false, BOTTOM_RIGHT, BOTTOM_LEFT, TOP_RIGHT, TOP_LEFT},
        {"plain.png", false, true, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT},
        {"turned.png", false, true, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT},
        {"turned.png", true, true, TOP_RIGHT, TOP_LEFT, BOTTOM_RIGHT, BOTTOM_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.flipX ? " flipX" : "") + (c.flipY ? " flipY" : ""));
        // Takes the previous case's sprite away, otherwise drawOnly() would find more than one
        // command.
        scene->removeAllChildren();
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(sprite);
        const V2F_C4B_T2F* q = drawOnly();
        ASSERT_NE(q, nullptr);
        Texture2D* texture = sprite->getTexture();
        EXPECT_EQ(picture::sampleCorner(texture, q, BL), c.bl);
        EXPECT_EQ(picture::sampleCorner(texture, q, BR), c.br);
        EXPECT_EQ(picture::sampleCorner(texture, q, TL), c.tl);
        EXPECT_EQ(picture::sampleCorner(texture, q, TR), c.tr);
    }
}

TEST_F(SpriteTest, RotatedFrameKeepsItsUprightSize) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2::kAnchorBottomLeft);
    scene->addChild(sprite);
    const V2F_C4B_T2F* q = drawOnly();
    ASSERT_NE(q, nullptr);
    // The rotation concerns how the picture lies in the sheet. Size and quad keep the upright 8 x
    // 12 and do not become 12 x 8.
    EXPECT_EQ(sprite->getContentSize(), Size(8, 12));
    picture::expectNear(q[BL].position, Vec2(0, 0));
    picture::expectNear(q[TR].position, Vec2(8, 12));
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheOriginalSize) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2::kAnchorBottomLeft);
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    const V2F_C4B_T2F* q = drawOnly();
    ASSERT_NE(q, nullptr);
    // Size and anchor go by the untrimmed picture. The quad starts at 50 + (20 - 10) / 2 + 3 = 58
    // and 50 + (20 - 8) / 2 - 2 = 54.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    // The trimmed part starts 8 from the left and 8 from the top of the 20 x 20 picture.
    picture::expectNear(q[BL].position, Vec2(58, 54));
    picture::expectNear(q[TR].position, Vec2(68, 62));

    // Flipping mirrors the offset too, so the part stays where the flipped picture has it.
    sprite->setFlippedX(true);
    q = drawOnly();
    ASSERT_NE(q, nullptr);
    // The x offset turns from 3 to -3, so the left edge is 50 + 5 - 3 = 52; y is unchanged.
    picture::expectNear(q[BL].position, Vec2(52, 54));
    picture::expectNear(q[TR].position, Vec2(62, 62));
}

TEST_F(SpriteTest, ColourAndOpacityReachTheVertices) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    scene->addChild(parent);
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(200);
    parent->addChild(sprite);
    const V2F_C4B_T2F* q = drawOnly();
    ASSERT_NE(q, nullptr);
    const Color4B expected(10, 20, 30, sprite->getDisplayedOpacity());
    // The parent's opacity scales the sprite's: 200 * 128 / 255 is 100 in whole numbers, and the
    // tolerance of 1 allows for another rounding.
    EXPECT_NEAR(sprite->getDisplayedOpacity(), 200 * 128 / 255, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q[i].color, expected);
}

TEST_F(SpriteTest, ChangingTheFrameChangesQuadAndSize) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    sprite->setAnchorPoint(Vec2::kAnchorBottomLeft);
    scene->addChild(sprite);
    // The sprite is already in the scene, so size, texture coordinates and rotation must all
    // follow the new frame.
    sprite->setSpriteFrame("turned.png");
    const V2F_C4B_T2F* q = drawOnly();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 12));
    picture::expectNear(q[TR].position, Vec2(8, 12));
    EXPECT_EQ(picture::sampleCorner(sprite->getTexture(), q, TL), TOP_LEFT);
    EXPECT_TRUE(sprite->isFrameDisplayed(
        SpriteFrameCache::getInstance()->getSpriteFrameByName("turned.png")));

    // An unknown name leaves the sprite as it was.
    sprite->setSpriteFrame("no-such-frame.png");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 12));
    EXPECT_TRUE(sprite->getSpriteFrame()->isRotated());
}

TEST_F(SpriteTest, AdditiveBlendIsPassedOn) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    sprite->setBlendFunc(BlendFunc::kAdditive);
    scene->addChild(sprite);
    const DrawCommand* command = nullptr;
    ASSERT_NE(drawOnly(&command), nullptr);
    EXPECT_EQ(command->blend, BlendMode::ADDITIVE);
}

TEST_F(SpriteTest, MissingPictureOrFrameGivesNull) {
    // Each factory reports failure by returning null, unlike create() without arguments, which
    // gives an empty sprite.
    EXPECT_EQ(Sprite::create("img/none.png"), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, SpriteFromFileShowsTheWholePicture) {
    stage.writeFile("img/quarters.png",
                    picture::png(6, 4, [](int x, int y) { return picture::quarter(x, y, 6, 4); }));
    Sprite* sprite = Sprite::create("img/quarters.png");
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    const V2F_C4B_T2F* q = drawOnly();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(6, 4));
    // The whole picture spans 0 to 1 in both directions, with v = 1 at its bottom edge.
    picture::expectNear(q[BL].texCoord, Vec2(0, 1), 1e-6f);
    picture::expectNear(q[TR].texCoord, Vec2(1, 0), 1e-6f);
    EXPECT_EQ(picture::sampleCorner(sprite->getTexture(), q, TR), TOP_RIGHT);
}

TEST_F(SpriteTest, EmptySpriteDrawsNothingUntilItGetsARect) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size::kZero);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    scene->addChild(sprite);
    stage.frame();
    EXPECT_TRUE(picture::triangles(stage.renderer().lastFrame()).empty());

    // Without a texture a rect draws a solid rectangle in the sprite's colour.
    sprite->setTextureRect(Rect(0, 0, 4, 2));
    // Set after the rectangle, so the colour must reach a quad that already exists. Opacity was
    // not set and stays at 255.
    sprite->setColor(Color3B(1, 2, 3));
    const DrawCommand* command = nullptr;
    const V2F_C4B_T2F* q = drawOnly(&command);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(command->texture, nullptr);
    EXPECT_EQ(q[0].color, Color4B(1, 2, 3, 255));
}

TEST_F(SpriteTest, ScaleAndRotationOfTheNodeApplyToTheQuad) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    sprite->setPosition(100, 100);
    sprite->setScale(2.0f);
    sprite->setRotation(90.0f); // clockwise
    scene->addChild(sprite);
    const V2F_C4B_T2F* q = drawOnly();
    ASSERT_NE(q, nullptr);
    // The 10 x 6 picture doubled and turned clockwise: its top-left corner goes top-right.
    picture::expectNear(q[TL].position, Vec2(106, 110));
    // From the centre this corner is (5, -3), doubled (10, -6). A clockwise quarter turn maps (x,
    // y) to (y, -x), giving (-6, -10) and so (94, 90).
    picture::expectNear(q[BR].position, Vec2(94, 90));
}

} // namespace
