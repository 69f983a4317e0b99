#include "apps/gallery/GalleryScene.h"
#include "apps/gallery/PianoKeyboard.h"

#include "host/common/MessageBoard.h"
#include "host/common/RewardedVideo.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/sdl/SdlStage.h"

#include "stagekit/director/Director.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/nodes/ProgressTimer.h"
#include "stagekit/nodes/Scale9Sprite.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/ui/TableView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace stagekit;

namespace {

const Color4B kBackground(24, 26, 44, 255);

// Within a little of the expected colour: filtering and blending round.
bool near(const Color4B& c, const Color4B& expected) {
    const int tolerance = 24;
    return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
           std::abs(c.b - expected.b) <= tolerance;
}

std::string describe(const Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// A package holding only the fonts, linked from the real one: the gallery has to fall back
// on its own pictures.
std::string makeFontsOnlyPackage(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path fonts = fs::path(FileUtils::getInstance()->getPackageRoot()) / "fonts";
    fs::create_directories(fs::path(folder) / "fonts");
    for (const fs::directory_entry& entry : fs::directory_iterator(fonts)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".ttf" || ext == ".ttc")
            fs::create_symlink(entry.path(), fs::path(folder) / "fonts" / entry.path().filename());
    }
    return folder;
}

// What must be seen where the package's art and the gallery's own pictures differ.
struct ArtLook {
    std::function<bool(const Color4B&)> star, gem;
    Color4B panelInside, panelRim;
};

// The gallery drawn for real: SDL's off-screen video and dummy audio drivers, a 360 x 640
// window showing the 720 x 1280 design, the desktop host answering the platform calls.
class GalleryTest : public ::testing::Test {
protected:
    // Whether the scene reads a package holding only the fonts, without the art.
    virtual bool withoutArt() const { return false; }

    void SetUp() override {
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        SdlStageOptions options;
        options.audio = true;
        options.softwareRenderer = true;
        stage = std::make_unique<SdlStage>(options);
        if (withoutArt())
            FileUtils::getInstance()->setPackageRoot(makeFontsOnlyPackage(
                FileUtils::getInstance()->getWritablePath() + "fonts-only-package"));
        host = std::make_unique<DesktopHost>();
        scene = GalleryScene::create();
        ASSERT_NE(scene, nullptr);
        stage->run(scene);
    }
    void TearDown() override {
        host.reset();
        stage.reset();
    }

    // The pixel under a point of a node, in its own space.
    Color4B pixelAt(Node* node, const Vec2& local) {
        const Vec2 device = stage->view()->convertToDevice(node->convertToWorldSpace(local));
        return pixels.at(static_cast<int>(device.x), static_cast<int>(device.y));
    }
    Color4B centreOf(Node* node) {
        const Size& size = node->getContentSize();
        return pixelAt(node, Vec2(size.width / 2, size.height / 2));
    }
    // Pixels in the node's box that are not the background.
    int inkIn(Node* node) {
        const std::vector<int> box = stage->pixelBox(node);
        return pixels.countDifferent(box[0], box[1], box[2], box[3], kBackground, 40);
    }
    void touch(int id, Node* node, const Vec2& local, bool down) {
        Vec2 device = stage->view()->convertToDevice(node->convertToWorldSpace(local));
        intptr_t ids[1] = {id};
        float xs[1] = {device.x}, ys[1] = {device.y};
        if (down)
            stage->view()->handleTouchesBegin(1, ids, xs, ys);
        else
            stage->view()->handleTouchesEnd(1, ids, xs, ys);
    }
    void tap(Node* node) {
        const Size& size = node->getContentSize();
        touch(7, node, Vec2(size.width / 2, size.height / 2), true);
        touch(7, node, Vec2(size.width / 2, size.height / 2), false);
    }
    void capture() {
        pixels = stage->capture();
        ASSERT_GT(pixels.width, 0);
    }

    // Every facility drawn after 40 frames; `look` tells the art-specific pixels.
    void checkEveryFacility(const ArtLook& look) {
        stage->frames(40);
        capture();
        // The colour layer behind everything, left of the sprite row.
        EXPECT_PRED2(near, pixelAt(scene->getBackground(), Vec2(10, 1050)), kBackground);

        // Sprites from the sheet: the opaque centres of the turning star and the pulsing gem.
        ASSERT_EQ(scene->getSprites().size(), 4u);
        const Color4B star = centreOf(scene->getSprites()[1]);
        EXPECT_TRUE(look.star(star)) << describe(star);
        const Color4B gem = centreOf(scene->getSprites()[2]);
        EXPECT_TRUE(look.gem(gem)) << describe(gem);

        // The nine-patch away from its caption; and its rim is stretched, not its corners.
        ASSERT_NE(scene->getPanel(), nullptr);
        EXPECT_PRED2(near, pixelAt(scene->getPanel(), Vec2(40, 52)), look.panelInside);
        EXPECT_PRED2(near, pixelAt(scene->getPanel(), Vec2(320, 3)), look.panelRim);

        // Text in all thirteen languages, and the character-map counter.
        ASSERT_EQ(scene->getPhraseLabels().size(), 13u);
        for (Label* label : scene->getPhraseLabels())
            EXPECT_GT(inkIn(label), 30) << label->getString();
        ASSERT_NE(scene->getCounter(), nullptr);
        EXPECT_NE(scene->getCounter()->getString(), "0");
        EXPECT_GT(inkIn(scene->getCounter()), 20);

        // The progress bar's filled start, and particles alive.
        ASSERT_NE(scene->getProgress(), nullptr);
        const Color4B filled = pixelAt(scene->getProgress(), Vec2(8, 12));
        EXPECT_TRUE(filled.g > 150 && filled.r < 150) << describe(filled);
        ASSERT_NE(scene->getParticles(), nullptr);
        EXPECT_GT(scene->getParticles()->getParticleCount(), 0);

        // The table shows its first rows; the piano its keys.
        EXPECT_GT(scene->getTable()->getUsedCells().size(), 2u);
        PianoKeyboard* piano = scene->getPiano();
        EXPECT_PRED2(near, pixelAt(piano->getKey("e1"), Vec2(20, 20)), Color4B(250, 250, 246, 255));
        EXPECT_PRED2(near, centreOf(piano->getKey("#f1")), Color4B(28, 28, 34, 255));
    }
    // Ink in a box of `size` centred over the emitter, from it upwards.
    int inkAboveParticles(const Size& size) {
        Node* box = Node::create();
        box->setContentSize(size);
        box->setPosition(scene->getParticles()->getPosition() - Vec2(size.width / 2, 0));
        scene->addChild(box);
        return inkIn(box);
    }

    std::unique_ptr<SdlStage> stage;
    std::unique_ptr<DesktopHost> host;
    GalleryScene* scene = nullptr;
    Pixels pixels;
};

class GalleryWithoutArtTest : public GalleryTest {
protected:
    bool withoutArt() const override { return true; }
};

} // namespace

TEST_F(GalleryTest, DrawsEveryFacilityWithThePackagesArt) {
    if (!FileUtils::getInstance()->isFileExist("img/home.plist"))
        GTEST_SKIP() << "the package has no art yet: build package_data";
    const GalleryScene::ArtSources& art = scene->getArtSources();
    EXPECT_TRUE(art.sprites && art.panel && art.counter && art.particles);
    EXPECT_EQ(scene->getSprites()[0]->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("home/gift_icon.png"));
    // A gold star, a cyan diamond; the panel white, untinted, over its pink shadow, which runs
    // along the whole stretched bottom edge.
    const ArtLook look{
        [](const Color4B& c) { return c.r > 220 && c.g > 150 && c.b < 170 && c.r - c.b > 80; },
        [](const Color4B& c) { return c.r < 150 && c.g > 170 && c.b > 200; },
        Color4B(255, 255, 255, 255), Color4B(144, 112, 134, 255)};
    checkEveryFacility(look);
    stage->saveScreenshot("gallery_test.png");
    // The game's score digits: the counter is wider than the gallery's 24 px digits would be.
    EXPECT_NEAR(scene->getCounter()->getContentSize().width,
                48.0f * scene->getCounter()->getString().size(), 0.5f);
    // The hearts rise over the buttons' width above the emitter.
    EXPECT_GT(inkAboveParticles(Size(280, 160)), 30);
}

TEST_F(GalleryWithoutArtTest, DrawsEveryFacilityWithItsOwnPictures) {
    const GalleryScene::ArtSources& art = scene->getArtSources();
    EXPECT_FALSE(art.sprites || art.panel || art.counter || art.particles);
    // The yellow star, the cyan gem; the panel tinted, its darker rim stretched, not its corners.
    const ArtLook look{[](const Color4B& c) { return c.r > 220 && c.g > 170 && c.b < 120; },
                       [](const Color4B& c) { return c.r < 110 && c.g > 150 && c.b > 190; },
                       Color4B(70, 90, 170, 255), Color4B(47, 60, 127, 255)};
    checkEveryFacility(look);
    stage->saveScreenshot("gallery_test_own.png");
    EXPECT_NEAR(scene->getCounter()->getContentSize().width,
                24.0f * scene->getCounter()->getString().size(), 0.5f);
    EXPECT_GT(inkAboveParticles(Size(160, 160)), 30);
}

TEST_F(GalleryTest, AHeldKeyLightsUpAndPlaysItsNote) {
    std::vector<std::string> played;
    scene->setNoteFunction([&played](const std::string& path) { played.push_back(path); });
    PianoKeyboard* piano = scene->getPiano();
    LayerColor* e1 = piano->getKey("e1");
    LayerColor* sharp = piano->getKey("#f1");

    touch(1, e1, Vec2(20, 20), true);
    touch(2, sharp, Vec2(20, 60), true);
    stage->frames(1);
    capture();
    EXPECT_PRED2(near, pixelAt(e1, Vec2(20, 20)), Color4B(255, 200, 90, 255));
    EXPECT_PRED2(near, pixelAt(sharp, Vec2(20, 60)), Color4B(230, 140, 40, 255));
    EXPECT_EQ(played, (std::vector<std::string>{"music/e1.mp3", "music/#f1.mp3"}));

    touch(1, e1, Vec2(20, 20), false);
    touch(2, sharp, Vec2(20, 60), false);
    stage->frames(1);
    capture();
    EXPECT_PRED2(near, pixelAt(e1, Vec2(20, 20)), Color4B(250, 250, 246, 255));
    EXPECT_FALSE(piano->isKeyDown("#f1"));
}

TEST_F(GalleryTest, ATappedKeySoundsThroughTheNotePlayer) {
    ASSERT_TRUE(host->getNotePlayer().waitUntilPreloaded(120.0));
    stage->frames(2); // the preload report reaches the main thread
    EXPECT_TRUE(scene->isPianoReady());
    EXPECT_EQ(host->getNotePlayer().getSoundingVoices(), 0);
    tap(scene->getPiano()->getKey("g1"));
    EXPECT_EQ(host->getNotePlayer().getSoundingVoices(), 1);
}

TEST_F(GalleryTest, TheVideoIsDrawnAboveTheGalleryAndRewardsAtItsEnd) {
    stage->frames(static_cast<int>(RewardedVideo::kLoadSeconds * 60) + 6);
    tap(scene->getVideoButton());
    stage->frames(1);
    RewardedVideo* video = host->getRewardedVideo();
    ASSERT_TRUE(video->isShowing());
    capture();
    stage->saveScreenshot("gallery_video.png");
    // The close button, beside its cross.
    EXPECT_PRED2(near, pixelAt(video->getCloseButton(), Vec2(8, 8)), Color4B(60, 60, 76, 255));
    // The piano is under the video's dark scrim.
    const Color4B key = pixelAt(scene->getPiano()->getKey("e1"), Vec2(20, 20));
    EXPECT_LT(key.r, 40) << describe(key);

    stage->frames(static_cast<int>(RewardedVideo::kVideoSeconds * 60) + 6);
    EXPECT_FALSE(video->isShowing());
    const std::vector<std::string> messages = host->getMessageBoard()->getMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Video watched: reward granted");
    stage->saveScreenshot("gallery_message.png");
}

TEST_F(GalleryTest, TheBackKeyLeaves) {
    stage->view()->handleKey(KeyCode::KEY_BACK, true);
    stage->frames(1);
    EXPECT_TRUE(Director::getInstance()->isEnded());
}
