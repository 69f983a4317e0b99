/*
 * Checks the scene base class and two helper functions on a running stage. Back and menu keys must
 * reach the overridable operations of the scene on stage, once per release, and must not reach a
 * scene that another one covers. The remaining tests cover ending the director, creating sprites
 * from a frame or a file with an empty sprite as the fallback, and shrinking a label's font until
 * it fits a width.
 */
#include "tests/support/game/ProgressTest.h"

#include "guilib/Classes/gui/CSceneEx.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/Image.h"

namespace {

// Counts the operations instead of acting on them, so a key handled twice shows as a wrong number.
class CountingScene : public CSceneEx {
public:
    STAGEKIT_CREATE_FUNC(CountingScene)
    void onkeyBack() override { ++backs; }
    void onKeyMenu() override { ++menus; }
    int backs = 0;
    int menus = 0;
};

// A subclass that overrides nothing.
class PlainScene : public CSceneEx {
public:
    STAGEKIT_CREATE_FUNC(PlainScene)
};

using SceneExTest = ProgressTest;

TEST_F(SceneExTest, BackAndMenuReleasesReachTheirOperations) {
    auto* scene = CountingScene::create();
    stage.run(scene);
    EXPECT_TRUE(scene->getIsActive());

    stage.key(stagekit::KeyCode::KEY_BACK);
    EXPECT_EQ(scene->backs, 1);
    stage.key(stagekit::KeyCode::KEY_MENU);
    EXPECT_EQ(scene->menus, 1);
    // A press alone does nothing; other keys are ignored.
    stage.keyPress(stagekit::KeyCode::KEY_BACK);
    EXPECT_EQ(scene->backs, 1);
    stage.keyRelease(stagekit::KeyCode::KEY_BACK);
    EXPECT_EQ(scene->backs, 2);
    stage.key(stagekit::KeyCode::KEY_A);
    stage.key(stagekit::KeyCode::KEY_ENTER);
    EXPECT_EQ(scene->backs, 2);
    EXPECT_EQ(scene->menus, 1);
}

TEST_F(SceneExTest, BaseOperationsDoNothing) {
    auto* scene = PlainScene::create();
    stage.run(scene);
    stage.key(stagekit::KeyCode::KEY_BACK);
    stage.key(stagekit::KeyCode::KEY_MENU);
    EXPECT_TRUE(scene->getIsActive());
    // Back has no built-in effect: a scene that does not override it stays on stage.
    EXPECT_EQ(stage.director()->getRunningScene(), scene);
}

TEST_F(SceneExTest, ScenesOffStageHearNoKeys) {
    auto* below = CountingScene::create();
    stage.run(below);
    auto* above = CountingScene::create();
    // Pushing keeps the lower scene for a later return but takes it off stage, and its key
    // handling has to stop with that.
    stage.director()->pushScene(above);
    stage.frame();
    EXPECT_FALSE(below->getIsActive());
    EXPECT_TRUE(above->getIsActive());

    stage.key(stagekit::KeyCode::KEY_BACK);
    EXPECT_EQ(below->backs, 0);
    EXPECT_EQ(above->backs, 1);

    // Back on stage with a fresh listener, exactly one.
    stage.director()->popScene();
    stage.frame();
    EXPECT_TRUE(below->getIsActive());
    stage.key(stagekit::KeyCode::KEY_BACK);
    // Exactly 1: the key sent while it was covered was not saved up, and a listener left over from
    // the first time on stage would have made it 2.
    EXPECT_EQ(below->backs, 1);
}

TEST_F(SceneExTest, EndStopsTheDirector) {
    auto* scene = PlainScene::create();
    stage.run(scene);
    // Ending takes the scene out of the director, so the test needs its own reference to ask for
    // the active flag afterwards.
    scene->retain();
    scene->end();
    stage.frame();
    EXPECT_EQ(stage.director()->getRunningScene(), nullptr);
    EXPECT_FALSE(scene->getIsActive());
    scene->release();
}

TEST_F(SceneExTest, SpriteFromAnEmptyNameIsEmpty) {
    stagekit::Sprite* sprite = lum_CreateSprite("");
    // Never null, so callers can position and add the result without checking it.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getName(), "");
    EXPECT_EQ(sprite->getContentSize().width, 0.0f);
    EXPECT_EQ(sprite->getContentSize().height, 0.0f);
}

TEST_F(SceneExTest, SpriteFromAMissingNameIsEmptyAndUnnamed) {
    stagekit::Sprite* sprite = lum_CreateSprite("img/none.png");
    ASSERT_NE(sprite, nullptr);
    // The name is set only when a picture was found, which lets a caller tell a failed load from a
    // real sprite.
    EXPECT_EQ(sprite->getName(), "");
    EXPECT_EQ(sprite->getContentSize().width, 0.0f);
}

TEST_F(SceneExTest, SpriteFromAFileOrAFrame) {
    // A 4x2 picture in the package, and a 3x3 frame cached under the same name.
    unsigned char pixels[4 * 2 * 4] = {};
    stagekit::Image image;
    // The buffer holds four bytes for each of the 4 x 2 pixels. Their values do not matter, as
    // only sizes are compared.
    ASSERT_TRUE(image.initWithRawData(pixels, 4, 2));
    ASSERT_TRUE(image.saveToPNG(stage.packagePath() + "pic.png"));

    stagekit::Sprite* fromFile = lum_CreateSprite("pic.png");
    EXPECT_EQ(fromFile->getName(), "pic.png");
    EXPECT_EQ(fromFile->getContentSize().width, 4.0f);

    stagekit::SpriteFrameCache::getInstance()->addSpriteFrame(
        stagekit::SpriteFrame::create("pic.png", stagekit::Rect(0, 0, 3, 2)), "pic.png");
    // A cached frame wins over a file of the same name. The file is 4 wide and the frame 3, so the
    // width tells which one was used.
    stagekit::Sprite* fromFrame = lum_CreateSprite("pic.png");
    EXPECT_EQ(fromFrame->getName(), "pic.png");
    EXPECT_EQ(fromFrame->getContentSize().width, 3.0f);
}

} // namespace

// The fixture alias from the unnamed namespace is still visible here, because that namespace's
// names can be used throughout the same source file.
TEST_F(SceneExTest, LabelsWiderThanTheirPlaceTakeASmallerSize) {
    stagekit::Label* wide = stagekit::Label::createWithTTF("スタート", "", 40);
    // Set before fitting to show that the fit works through the font size alone. The content width
    // compared below does not include this scale.
    wide->setScale(1.2f);
    const float before = wide->getContentSize().width;
    ASSERT_GT(before, 100.0f);
    lum_FitLabelWidth(wide, 100.0f);
    EXPECT_LE(wide->getContentSize().width, 100.0f);
    EXPECT_GT(wide->getContentSize().width, 80.0f); // no smaller than it needs to be
    EXPECT_LT(wide->getSystemFontSize(), 40.0f);
    EXPECT_FLOAT_EQ(wide->getScaleX(), 1.2f); // pulses keep working on the scale

    stagekit::Label* fits = stagekit::Label::createWithTTF("Go", "", 40);
    // A label that already fits keeps its size; the helper never enlarges the text to fill the
    // width.
    lum_FitLabelWidth(fits, 100.0f);
    EXPECT_FLOAT_EQ(fits->getSystemFontSize(), 40.0f);
    // A null label and a width of 0 are both accepted and change nothing, so callers need no check
    // of their own.
    lum_FitLabelWidth(nullptr, 100.0f);
    lum_FitLabelWidth(fits, 0.0f);
    EXPECT_FLOAT_EQ(fits->getSystemFontSize(), 40.0f);
}
