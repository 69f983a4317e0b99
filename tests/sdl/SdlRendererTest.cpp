#include "LanguageSamples.h"
#include "tests/support/sdl/SdlStage.h"

#include "stagekit/backends/sdl2/SdlRenderer.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scale9Sprite.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/render/Image.h"
#include "stagekit/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

using namespace stagekit;

namespace {

const Color4B kBackground(20, 30, 60, 255);
const Color4B kRed(200, 40, 40, 255);
const Color4B kGreen(40, 200, 60, 255);
const Color4B kBlue(30, 60, 220, 255);
constexpr int kTolerance = 3;

::testing::AssertionResult near(const Color4B& actual, const Color4B& expected) {
    if (std::abs(actual.r - expected.r) <= kTolerance &&
        std::abs(actual.g - expected.g) <= kTolerance &&
        std::abs(actual.b - expected.b) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ")";
}

// 64 x 64: a transparent 8-pixel border around an opaque centre, green in the picture's top
// half and blue in its bottom half.
Texture2D* makeSpriteTexture() {
    std::vector<unsigned char> rgba(64 * 64 * 4, 0);
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 56; ++x) {
            const Color4B c = y < 32 ? kGreen : kBlue;
            unsigned char* p = &rgba[(y * 64 + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    auto* texture = new Texture2D();
    texture->initWithData(rgba.data(), 64, 64);
    texture->autorelease();
    return texture;
}

struct SampleText {
    const char* name;
    const char* text;
};

const SampleText kLabelTexts[] = {
    {"latin", "Tiếng Việt · Français"},
    {"arabic", "العربية مرحبا"},
    {"thai", "ภาษาไทย เริ่มเกม"},
    {"cjk", "简体中文 日本語 한국어"},
};

class SdlRendererTest : public ::testing::TestWithParam<bool> {};

// Design 720 x 1280 on a 360 x 640 window: half a pixel per design unit.
TEST_P(SdlRendererTest, DrawsLayersSpritesAndTextWhereTheyBelong) {
    SdlStageOptions options;
    options.softwareRenderer = GetParam();
    SdlStage stage(options);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    // Top left corner: design (20..220, 1160..1260), pixels (10..110, 10..60).
    LayerColor* corner = LayerColor::create(kRed, 200, 100);
    corner->setPosition(Vec2(20, 1160));
    scene->addChild(corner);
    // Light added onto the background at the bottom right: pixels (260..350, 590..630).
    LayerColor* glow = LayerColor::create(Color4B(100, 0, 0, 255), 180, 80);
    glow->setPosition(Vec2(520, 20));
    glow->setBlendMode(BlendMode::ADDITIVE);
    scene->addChild(glow);
    // Textured light, turned so that it is no rectangle: centred on pixel (60, 540).
    std::vector<unsigned char> white(8 * 8 * 4, 255);
    auto* whiteTexture = new Texture2D();
    whiteTexture->initWithData(white.data(), 8, 8);
    whiteTexture->autorelease();
    Sprite* spark = Sprite::createWithTexture(whiteTexture);
    spark->setPosition(Vec2(120, 200));
    spark->setScale(8.0f);
    spark->setRotation(30.0f);
    spark->setColor(Color3B(0, 100, 0));
    spark->setBlendMode(BlendMode::ADDITIVE);
    scene->addChild(spark);
    // The centre: 64 x 64 texels scaled 2 in design, so 64 x 64 pixels around (180, 320).
    Sprite* sprite = Sprite::createWithTexture(makeSpriteTexture());
    sprite->setPosition(Vec2(360, 640));
    sprite->setScale(2.0f);
    scene->addChild(sprite);
    std::vector<Label*> labels;
    float y = 1120.0f;
    for (const SampleText& sample : kLabelTexts) {
        Label* label = Label::createWithTTF(sample.text, "fonts/HelveticaNeueLTPro-Md.otf", 40);
        label->setPosition(Vec2(360, y));
        label->setTextColor(Color4B(255, 255, 255, 255));
        scene->addChild(label);
        labels.push_back(label);
        y -= 100.0f;
    }
    stage.run(scene);
    stage.frames(2);
    ASSERT_FALSE(
        stage.saveScreenshot(std::string("scene-") + (GetParam() ? "software" : "default") + ".png")
            .empty());

    Pixels frame = stage.capture();
    ASSERT_EQ(frame.width, 360);
    ASSERT_EQ(frame.height, 640);
    EXPECT_TRUE(near(frame.at(5, 5), kBackground));
    EXPECT_TRUE(near(frame.at(60, 35), kRed)) << "y up in design is up on screen";
    EXPECT_TRUE(near(frame.at(60, 600), kBackground));
    EXPECT_TRUE(near(frame.at(300, 610), Color4B(120, 30, 60, 255))) << "additive";
    EXPECT_TRUE(near(frame.at(60, 540), Color4B(20, 130, 60, 255))) << "additive, textured";
    // The sprite's picture keeps its top at the top; its transparent border shows through.
    EXPECT_TRUE(near(frame.at(180, 305), kGreen));
    EXPECT_TRUE(near(frame.at(180, 335), kBlue));
    EXPECT_TRUE(near(frame.at(180, 290), kBackground));
    EXPECT_TRUE(near(frame.at(150, 320), kBackground));
    EXPECT_EQ(frame.at(180, 305).a, 255);

    for (std::size_t i = 0; i < labels.size(); ++i) {
        std::vector<int> box = stage.pixelBox(labels[i]);
        SCOPED_TRACE(kLabelTexts[i].name);
        EXPECT_GT(box[2] - box[0], 20);
        // White text over the background: a good share of the box is ink.
        const int ink = frame.countDifferent(box[0], box[1], box[2], box[3], kBackground, 40);
        const int area = (box[2] - box[0]) * (box[3] - box[1]);
        EXPECT_GT(ink, area / 20);
        // Nothing drawn outside the box, just above it.
        EXPECT_EQ(frame.countDifferent(box[0], box[1] - 6, box[2], box[1] - 1, kBackground, 8), 0);
    }
}

// Three quarters of a pixel per design unit puts most slice edges of a nine-patch between
// pixels; the slices must still meet without a row or column of background between them.
TEST_P(SdlRendererTest, NinePatchSlicesMeetWithoutSeamsAtAFractionalScale) {
    SdlStageOptions options;
    options.softwareRenderer = GetParam();
    options.frameSize = Size(540, 960);
    SdlStage stage(options);

    const Color4B panelColour(240, 230, 200, 255);
    std::vector<unsigned char> rgba(30 * 30 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = panelColour.r;
        rgba[i + 1] = panelColour.g;
        rgba[i + 2] = panelColour.b;
        rgba[i + 3] = 255;
    }
    auto* texture = new Texture2D();
    texture->initWithData(rgba.data(), 30, 30);
    texture->autorelease();

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    std::vector<Scale9Sprite*> panels;
    for (int i = 0; i < 8; ++i) {
        Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30)), Rect(11, 9, 7, 12));
        panel->setAnchorPoint(Vec2::kZero);
        panel->setContentSize(Size(300.0f + 37.3f * i, 101.7f + 3.9f * i));
        panel->setPosition(Vec2(10.0f + 7.7f * i, 20.0f + 157.1f * i));
        scene->addChild(panel);
        panels.push_back(panel);
    }
    stage.run(scene);
    Pixels frame = stage.capture();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<int> box = stage.pixelBox(panels[i]);
        // The outer rows and columns may be partly covered; everything inside is the panel.
        EXPECT_EQ(frame.countDifferent(box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1, panelColour,
                                       kTolerance),
                  0);
    }
}

// A scaled picture that crosses the window's edge shows the same part of itself as it would
// uncut (the software renderer draws it clipped to the target), and one wholly outside draws
// nothing.
TEST_P(SdlRendererTest, PicturesAcrossTheEdgeKeepTheirPlaceAndScale) {
    SdlStageOptions options;
    options.softwareRenderer = GetParam();
    SdlStage stage(options);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    // Each 64 x 64 pixels on screen; its opaque centre 48 x 48.
    const Vec2 places[] = {Vec2(0, 640), Vec2(360, 1280), Vec2(-200, 200)};
    for (const Vec2& place : places) {
        Sprite* sprite = Sprite::createWithTexture(makeSpriteTexture());
        sprite->setPosition(place);
        sprite->setScale(2.0f);
        scene->addChild(sprite);
    }
    stage.run(scene);
    Pixels frame = stage.capture();
    // Centred on the left edge at pixel (0, 320): only its right half shows.
    EXPECT_TRUE(near(frame.at(20, 305), kGreen));
    EXPECT_TRUE(near(frame.at(20, 335), kBlue));
    EXPECT_TRUE(near(frame.at(30, 320), kBackground)) << "the border stays a border";
    EXPECT_TRUE(near(frame.at(0, 320), kGreen) || near(frame.at(0, 320), kBlue));
    // Centred on the top edge at pixel (180, 0): only its bottom half, the blue one.
    EXPECT_TRUE(near(frame.at(180, 15), kBlue));
    EXPECT_TRUE(near(frame.at(180, 30), kBackground));
    EXPECT_TRUE(near(frame.at(158, 15), kBlue));
    EXPECT_TRUE(near(frame.at(152, 15), kBackground));
    // Nothing of the third shows; the corner it lies beyond is background.
    EXPECT_TRUE(near(frame.at(0, 639), kBackground));
}

// At half a pixel per design unit every picture is scaled; tinted, translucent or neither, each
// lands at its place and size with its colour. A picture drawn both scaled and at its own size
// (a ring growing through its size) keeps its place at its own size too.
TEST_P(SdlRendererTest, ScaledPicturesKeepTheirPlaceSizeAndColour) {
    SdlStageOptions options;
    options.softwareRenderer = GetParam();
    SdlStage stage(options);

    struct Case {
        const char* name;
        Color3B tint;
        uint8_t opacity;
        Color4B top, bottom; // the picture's halves over the background
    };
    const auto over = [](const Color4B& c, float a) {
        return Color4B(static_cast<uint8_t>(c.r * a + kBackground.r * (1 - a) + 0.5f),
                       static_cast<uint8_t>(c.g * a + kBackground.g * (1 - a) + 0.5f),
                       static_cast<uint8_t>(c.b * a + kBackground.b * (1 - a) + 0.5f), 255);
    };
    const Color3B tint(255, 128, 0);
    const auto tinted = [&](const Color4B& c) {
        return Color4B(c.r, static_cast<uint8_t>(c.g * 128 / 255), 0, 255);
    };
    const Color4B greenTinted = tinted(kGreen), blueTinted = tinted(kBlue);
    const Case cases[] = {
        {"plain", Color3B(255, 255, 255), 255, kGreen, kBlue},
        {"tinted", tint, 255, greenTinted, blueTinted},
        {"translucent", Color3B(255, 255, 255), 128, over(kGreen, 128 / 255.0f),
         over(kBlue, 128 / 255.0f)},
        {"both", tint, 128, over(greenTinted, 128 / 255.0f), over(blueTinted, 128 / 255.0f)},
    };
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    // 64 x 64 texels at one design unit each: 32 x 32 pixels, the opaque centre 24 x 24, centred
    // on pixel (40 + 80 i, 100).
    Texture2D* shared = makeSpriteTexture();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Sprite* sprite = Sprite::createWithTexture(i == 0 ? shared : makeSpriteTexture());
        sprite->setPosition(Vec2(80.0f + 160.0f * i, 1080.0f));
        sprite->setColor(cases[i].tint);
        sprite->setOpacity(cases[i].opacity);
        scene->addChild(sprite);
    }
    // The first picture again at its own size: 64 x 64 pixels around (180, 400).
    Sprite* whole = Sprite::createWithTexture(shared);
    whole->setPosition(Vec2(360, 480));
    whole->setScale(2.0f);
    scene->addChild(whole);
    stage.run(scene);
    stage.frames(2);
    Pixels frame = stage.capture();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int x = 40 + 80 * static_cast<int>(i);
        EXPECT_TRUE(near(frame.at(x, 92), cases[i].top));
        EXPECT_TRUE(near(frame.at(x, 108), cases[i].bottom));
        EXPECT_TRUE(near(frame.at(x - 9, 100), cases[i].top) ||
                    near(frame.at(x - 9, 100), cases[i].bottom));
        // The transparent border, and the background beyond it.
        for (const auto& [bx, by] : {std::pair{x - 14, 100}, std::pair{x + 14, 100},
                                     std::pair{x, 86}, std::pair{x, 114}, std::pair{x, 80}})
            EXPECT_TRUE(near(frame.at(bx, by), kBackground)) << bx << ", " << by;
    }
    // At its own size: the opaque centre spans pixels 156..204 and 376..424.
    EXPECT_TRUE(near(frame.at(180, 380), kGreen));
    EXPECT_TRUE(near(frame.at(180, 420), kBlue));
    EXPECT_TRUE(near(frame.at(158, 400), kGreen) || near(frame.at(158, 400), kBlue));
    EXPECT_TRUE(near(frame.at(202, 400), kGreen) || near(frame.at(202, 400), kBlue));
    for (const auto& [bx, by] :
         {std::pair{153, 400}, std::pair{207, 400}, std::pair{180, 373}, std::pair{180, 427}})
        EXPECT_TRUE(near(frame.at(bx, by), kBackground)) << bx << ", " << by;
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlRendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Software" : "Default";
                         });

// Every interface language on screen at one pixel per design unit.
TEST(SdlRendererTextTest, DrawsEveryLanguageInsideItsLabel) {
    SdlStageOptions options;
    options.frameSize = Size(480, 800);
    options.designSize = Size(480, 800);
    SdlStage stage(options);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    std::vector<Label*> labels;
    float y = 770.0f;
    for (const LanguageSample& sample : kLanguageSamples) {
        Label* label = Label::createWithTTF(sample.text, "fonts/HelveticaNeueLTPro-Md.otf", 26);
        label->setAnchorPoint(Vec2(0.0f, 0.5f));
        label->setPosition(Vec2(10, y));
        scene->addChild(label);
        labels.push_back(label);
        y -= 55.0f;
    }
    stage.run(scene);
    ASSERT_FALSE(stage.saveScreenshot("languages.png").empty());
    Pixels frame = stage.capture();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(kLanguageSamples[i].language);
        std::vector<int> box = stage.pixelBox(labels[i]);
        const int area = (box[2] - box[0]) * (box[3] - box[1]);
        EXPECT_GT(frame.countDifferent(box[0], box[1], box[2], box[3], kBackground, 40), area / 25);
        EXPECT_EQ(frame.countDifferent(box[2] + 1, box[1], box[2] + 20, box[3], kBackground, 8), 0);
    }
}

// The show-all policy leaves bars where the window's shape differs from the design's.
TEST(SdlRendererViewportTest, FitsTheDesignAreaInsideAWiderWindow) {
    SdlStageOptions options;
    options.frameSize = Size(400, 400);
    options.designSize = Size(200, 400);
    SdlStage stage(options);
    Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kRed)); // the whole design area
    stage.run(scene);

    Pixels frame = stage.capture();
    ASSERT_EQ(frame.width, 400);
    EXPECT_TRUE(near(frame.at(50, 200), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(frame.at(105, 200), kRed));
    EXPECT_TRUE(near(frame.at(295, 200), kRed));
    EXPECT_TRUE(near(frame.at(350, 200), Color4B(0, 0, 0, 255)));
}

// Nested clip rectangles intersect; popping one restores the one outside it.
TEST(SdlRendererClipTest, ClipsToTheIntersectionOfThePushedRectangles) {
    SdlStageOptions options;
    options.frameSize = Size(100, 100);
    options.designSize = Size(100, 100);
    SdlStage stage(options);
    SdlRenderer* renderer = stage.runner().renderer();

    auto fill = [&](const Color4B& color) {
        V2F_C4B_T2F quad[4];
        const Vec2 corners[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
        for (int i = 0; i < 4; ++i)
            quad[i] = {corners[i], color, Vec2(0, 0)};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        renderer->drawTriangles(nullptr, quad, 4, indices, 6, BlendMode::NORMAL);
    };
    renderer->beginFrame(Size(100, 100), Color4F(0, 0, 0, 1));
    renderer->pushScissor(Rect(10, 10, 60, 60)); // pixels x 10..70, y 30..90
    renderer->pushScissor(Rect(40, 0, 100, 40)); // with the outer: x 40..70, y 60..90
    fill(kRed);
    renderer->popScissor();
    renderer->pushScissor(Rect(0, 80, 100, 20)); // outside the outer one: nothing
    fill(kBlue);
    renderer->popScissor();
    fill(kGreen); // the outer clip only, under the red
    renderer->popScissor();
    renderer->endFrame();

    Pixels frame = stage.capture();
    ASSERT_EQ(frame.width, 100);
    EXPECT_TRUE(near(frame.at(5, 50), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(frame.at(20, 50), kGreen));
    EXPECT_TRUE(near(frame.at(50, 70), kGreen)); // green drawn after red, same place
    EXPECT_TRUE(near(frame.at(50, 95), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(frame.at(50, 5), Color4B(0, 0, 0, 255))) << "the blue clip drew nothing";
    EXPECT_TRUE(near(frame.at(80, 70), Color4B(0, 0, 0, 255)));
}

// A texture drawn by one renderer is uploaded again by the next, whose SDL renderer is new.
TEST(SdlRendererTextureTest, TexturesSurviveTheRendererThatUploadedThem) {
    Texture2D* texture = makeSpriteTexture();
    texture->retain();
    for (int round = 0; round < 2; ++round) {
        SdlStageOptions options;
        options.frameSize = Size(64, 64);
        options.designSize = Size(64, 64);
        SdlStage stage(options);
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(Vec2(32, 32));
        scene->addChild(sprite);
        stage.run(scene);
        Pixels frame = stage.capture();
        EXPECT_TRUE(near(frame.at(32, 16), kGreen)) << "round " << round;
        EXPECT_NE(texture->getBackendHandle(), nullptr);
    }
    texture->release(); // its handle's renderer is gone: nothing to destroy, no crash
}

// The desktop game's renderer keeps the only copy of a texture once it has uploaded it.
TEST_P(SdlRendererTest, TexturesFreedOnUploadKeepDrawingAndTakeNewPixels) {
    SdlStageOptions options;
    options.frameSize = Size(64, 64);
    options.designSize = Size(64, 64);
    options.softwareRenderer = GetParam();
    options.keepTexturePixels = false;
    SdlStage stage(options);
    Texture2D* texture = makeSpriteTexture();
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(Vec2(32, 32));
    scene->addChild(sprite);
    stage.run(scene);
    EXPECT_TRUE(texture->getPixels().empty());
    EXPECT_EQ(texture->getPixelsWide(), 64);
    stage.frames(2);
    EXPECT_TRUE(near(stage.capture().at(32, 16), kGreen));

    // New pixels (a label's new text, say) are uploaded and freed in turn.
    std::vector<unsigned char> red(64 * 64 * 4, 255);
    for (std::size_t i = 0; i < red.size(); i += 4)
        red[i + 1] = red[i + 2] = 0;
    ASSERT_TRUE(texture->initWithData(red.data(), 64, 64));
    stage.frames(1);
    EXPECT_TRUE(texture->getPixels().empty());
    EXPECT_TRUE(near(stage.capture().at(32, 16), Color4B(255, 0, 0, 255)));
}

// Pictures loaded for later (a sheet whose frames the next screen shows) hold no second copy
// while they wait for their first draw.
TEST_P(SdlRendererTest, TexturesFreedOnUploadAreTakenAsSoonAsTheyHavePixels) {
    const std::vector<unsigned char> white(8 * 8 * 4, 255);
    auto made = [&white] {
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(white.data(), 8, 8));
        return texture;
    };
    Texture2D* early = nullptr;
    Texture2D* elsewhere = nullptr;
    {
        SdlStageOptions options;
        options.softwareRenderer = GetParam();
        options.keepTexturePixels = false;
        SdlStage stage(options);
        early = made();
        EXPECT_TRUE(early->getPixels().empty());
        EXPECT_NE(early->getBackendHandle(), nullptr);
        // Another thread may not use the renderer: that texture waits for its first draw.
        std::thread([&] { elsewhere = made(); }).join();
        EXPECT_EQ(elsewhere->getPixels().size(), white.size());
        EXPECT_EQ(elsewhere->getBackendHandle(), nullptr);
    }
    // With the renderer gone, pixels stay where they are.
    Texture2D* after = made();
    EXPECT_EQ(after->getPixels().size(), white.size());
    for (Texture2D* texture : {early, elsewhere, after})
        texture->release();
}

} // namespace
