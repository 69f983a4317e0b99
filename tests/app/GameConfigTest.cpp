#include "app/GameConfig.h"
#include "app/AppDelegate.h"
#include "app/DataCodec.h"
#include "app/LoadingScene.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "language/CSingleton.h"
#include "language/CStrinCfg.h"
#include "package/PackageDecoding.h"
#include "song/SongManager.h"

#include <gtest/gtest.h>

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/base/Random.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/platform/FileUtils.h"
#include "tests/support/Stage.h"
#include "tests/support/game/GameSingletons.h"

#include <string>
#include <vector>

using namespace stagekit;

namespace {

StageOptions frameOf(float width, float height) {
    StageOptions options;
    options.frameSize = Size(width, height);
    options.designSize = Size(width, height);
    return options;
}

std::string scramble(const std::string& plain, int32_t key) {
    std::string bytes = plain;
    for (char& c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ (key & 0xFF));
    return bytes + "dataencrypto";
}

std::string readPackageFile(const std::string& name) {
    Data data = FileUtils::getInstance()->getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

// Counts what the audio engine asks of its backend at tear-down.
class EndCountingBackend : public RecordingAudioBackend {
public:
    void end() override {
        ++ends;
        RecordingAudioBackend::end();
    }
    int ends = 0;
};

} // namespace

TEST(GameConfigTest, DesignResolutionFollowsTheFrameShape) {
    struct Case {
        float frameWidth, frameHeight;
        float designWidth, designHeight;
        float bgScale, wScale, hScale;
    };
    const Case cases[] = {
        {720, 1280, 720, 1280, 1.0f, 1.0f, 1.0f},
        // Taller than 9:16: the width stays, the height grows.
        {540, 1170, 720, 1560, 1.21875f, 1.0f, 1.21875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        Stage stage(frameOf(c.frameWidth, c.frameHeight));
        GameConfig::setDesignDeviceSize(Size(720, 1280));
        GameConfig* config = GameConfig::getInstance();
        config->initData(); // the instance outlives a stage when tests share a process

        EXPECT_FLOAT_EQ(config->getDesignResolutionSize().width, c.designWidth);
        EXPECT_FLOAT_EQ(config->getDesignResolutionSize().height, c.designHeight);
        EXPECT_FLOAT_EQ(config->getBgScale(), c.bgScale);
        EXPECT_FLOAT_EQ(config->getDesignWScale(), c.wScale);
        EXPECT_FLOAT_EQ(config->getDesignHScale(), c.hScale);

        config->adpativeScreen();
        // The design area has the frame's shape: all of it is on screen, without borders.
        EXPECT_FLOAT_EQ(stage.view()->getDesignResolutionSize().width, c.designWidth);
        EXPECT_FLOAT_EQ(stage.view()->getDesignResolutionSize().height, c.designHeight);
        EXPECT_FLOAT_EQ(stage.view()->getVisibleSize().width, c.designWidth);
        EXPECT_FLOAT_EQ(stage.view()->getVisibleSize().height, c.designHeight);
        EXPECT_FLOAT_EQ(stage.view()->getViewPortRect().size.width, c.frameWidth);
        EXPECT_FLOAT_EQ(stage.view()->getViewPortRect().size.height, c.frameHeight);
    }
}

TEST(GameConfigTest, ShapesOutsideThePortraitRangeShowTheAreaWholeAndCentred) {
    struct Case {
        float frameWidth, frameHeight;
        float designHeight;
        // Where the design area lands in the frame, and the scale that covers the window.
        float viewX, viewY, viewWidth, viewHeight;
        float windowBgScale;
    };
    const Case cases[] = {
        // Landscape and a 3:4 tablet: the 9:16 area, as tall as the frame, margins beside it.
        {1280, 720, 1280, 437.5f, 0, 405, 720, 1280.0f / 405.0f},
        {1920, 1080, 1280, 656.25f, 0, 607.5f, 1080, 1920.0f / 607.5f},
        {768, 1024, 1280, 96, 0, 576, 1024, 768.0f / 576.0f},
        // Taller than 9:21: the 9:21 area, as wide as the frame, margins above and below.
        {720, 2000, 1680, 0, 160, 720, 1680, 2000.0f / 1280.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        Stage stage(frameOf(c.frameWidth, c.frameHeight));
        GameConfig::setDesignDeviceSize(Size(720, 1280));
        GameConfig* config = GameConfig::getInstance();
        config->initData();
        config->adpativeScreen();

        EXPECT_FLOAT_EQ(config->getDesignResolutionSize().width, 720);
        EXPECT_FLOAT_EQ(config->getDesignResolutionSize().height, c.designHeight);
        EXPECT_FLOAT_EQ(config->getDesignWScale(), 1.0f);
        EXPECT_FLOAT_EQ(config->getBgScale(), c.designHeight / 1280);
        const Rect& view = stage.view()->getViewPortRect();
        EXPECT_FLOAT_EQ(view.origin.x, c.viewX);
        EXPECT_FLOAT_EQ(view.origin.y, c.viewY);
        EXPECT_FLOAT_EQ(view.size.width, c.viewWidth);
        EXPECT_FLOAT_EQ(view.size.height, c.viewHeight);
        EXPECT_NEAR(config->getWindowBgScale(), c.windowBgScale, 1e-4f);
    }
}

TEST(GameConfigTest, ABackgroundKeepsCoveringAResizedWindow) {
    Stage stage(frameOf(720, 1280));
    GameConfig::setDesignDeviceSize(Size(720, 1280));
    GameConfig* config = GameConfig::getInstance();
    config->initData();
    config->adpativeScreen();
    Scene* scene = Scene::create();
    Node* background = Node::create();
    scene->addChild(background);
    stage.director()->replaceScene(scene);
    GameConfig::coverWindow(background);
    stage.frame();
    EXPECT_FLOAT_EQ(background->getScale(), 1.0f);

    // Maximised on a landscape screen: the layout stays, the background covers the margins.
    stage.view()->setFrameSize(1920, 1080);
    stage.frame();
    EXPECT_FLOAT_EQ(stage.director()->getWinSize().width, 720);
    EXPECT_FLOAT_EQ(stage.director()->getWinSize().height, 1280);
    EXPECT_NEAR(background->getScale(), 1920.0f / 607.5f, 1e-4f);

    stage.view()->setFrameSize(720, 1280);
    stage.frame();
    EXPECT_FLOAT_EQ(background->getScale(), 1.0f);
}

TEST(AppDelegateTest, StartUpRegistersTheDecodeHookForBothPictureKinds) {
    Stage stage(frameOf(720, 1280));
    const int32_t key = package_decoding::assetKey();
    const std::string plain = std::string("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    stage.writeFile("a.png", scramble(plain, key));
    stage.writeFile("b.jpg", scramble(plain, key));
    stage.writeFile("c.gif", scramble(plain, key));

    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());

    EXPECT_EQ(readPackageFile("a.png"), plain);
    EXPECT_EQ(readPackageFile("b.jpg"), plain);
    EXPECT_EQ(readPackageFile("c.gif"), scramble(plain, key));
}

TEST(AppDelegateTest, StartUpAppendsEnglishAfterTheSearchPathsThere) {
    Stage stage(frameOf(720, 1280));
    FileUtils::getInstance()->setSearchPaths({"", "extra"});
    stage.writeFile("english/only_english.txt", "from english");
    stage.writeFile("extra/both.txt", "from extra");
    stage.writeFile("english/both.txt", "from english");

    AppDelegate app;
    app.applicationDidFinishLaunching();

    const std::vector<std::string> expected = {"", "extra", "english"};
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), expected);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("only_english.txt"), "from english");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("both.txt"), "from extra");
}

TEST(AppDelegateTest, StartUpAdaptsTheScreenAndEndsWithTheLoadingScene) {
    Stage stage(frameOf(540, 1170));
    stage.director()->setDisplayStats(true);
    AppDelegate app;

    app.applicationDidFinishLaunching();
    stage.frame();

    EXPECT_FALSE(stage.director()->isDisplayStats());
    EXPECT_FLOAT_EQ(GameConfig::getDesignDeviceSize().width, 720.0f);
    EXPECT_FLOAT_EQ(GameConfig::getDesignDeviceSize().height, 1280.0f);
    const Size& design = GameConfig::getInstance()->getDesignResolutionSize();
    EXPECT_FLOAT_EQ(stage.view()->getDesignResolutionSize().width, design.width);
    EXPECT_FLOAT_EQ(stage.view()->getDesignResolutionSize().height, design.height);
    EXPECT_NE(dynamic_cast<LoadingScene*>(stage.director()->getRunningScene()), nullptr);
}

TEST(AppDelegateTest, StartUpMakesEveryRunStartInAGameScene) {
    Stage stage(frameOf(720, 1280));
    AppDelegate app;
    app.applicationDidFinishLaunching();
    // A menu in place of the loading scene, where a run starts, of a song with tiles.
    stage.director()->replaceScene(Scene::create());
    stage.frame();
    stage.writeFile("data/song_list.data",
                    vexaSaveData(R"({"song_list": [{"index": 1, "id": 1, "name": "a.json", )"
                                 R"("lock_type": 0, "unlock_val": 0, "nameEN": "A"}]})"));
    stage.writeFile("song/a.json", vexaSaveData(R"({"chapters": [{"bpm": 100, "baseBeats": 32, )"
                                                R"("periods": [{"main": "c1[L]"}]}]})"));
    SongManager::destroyInstance();
    ASSERT_TRUE(SongManager::getInstance()->loadSong(1));

    EXPECT_TRUE(pushGameScene());
    stage.frame();
    EXPECT_NE(dynamic_cast<GameScene*>(stage.director()->getRunningScene()), nullptr);
    EXPECT_EQ(stage.director()->getSceneCount(), 2u);

    stage.director()->replaceScene(Scene::create());
    stage.frame();
    setGameSceneMaker(nullptr);
    dropGameSingletons();
}

TEST(AppDelegateTest, ContextAttributesAskForFullColourDepthAndStencil) {
    GLView::setGLContextAttrs(GLContextAttrs{0, 0, 0, 0, 0, 0});
    AppDelegate app;
    app.initGLContextAttrs();
    GLContextAttrs attrs = GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
}

TEST(AppDelegateTest, EachStartSeedsTheRandomEngineAfresh) {
    stagekit::RandomEngine* random = stagekit::RandomEngine::getInstance();
    random->seed(7);
    const int32_t fixedStart = random->next();
    random->seed(7);
    AppDelegate app;
    EXPECT_NE(random->next(), fixedStart);
}

TEST(AppDelegateTest, BackgroundStopsTheLoopAndMusicForegroundResumesThem) {
    Stage stage;
    AppDelegate app;
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic("music.mp3", true);

    app.applicationDidEnterBackground();
    EXPECT_FALSE(stage.director()->isAnimating());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    app.applicationWillEnterForeground();
    EXPECT_TRUE(stage.director()->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST(AppDelegateTest, TearDownReleasesTheStringTableAndEndsTheAudioEngine) {
    EndCountingBackend backend;
    {
        AppDelegate app;
        SimpleAudioEngine::getInstance()->setBackend(&backend);
        CSingleton<CStrinCfg>::getInstance();
        ASSERT_TRUE(CSingleton<CStrinCfg>::hasInstance());
    }
    EXPECT_FALSE(CSingleton<CStrinCfg>::hasInstance());
    EXPECT_EQ(backend.ends, 1);
}
