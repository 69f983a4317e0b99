/*
 * Runs the loading scene on a test stage and checks what is ready when it asks for the next scene,
 * which pictures it keeps and how it copes with missing or damaged files. The fixture writes a
 * small package and sets a factory for the next scene; the factory notes the state of the caches
 * and managers in `loaded`. The splash logo decodes on a worker thread, so tests draw frames until
 * the factory has run or a later load has completed. Some tests close a gate to hold that worker,
 * which has to be open again before the load can finish.
 */
#include "tests/support/game/ProgressTest.h"

#include "app/AppDelegate.h"
#include "app/LoadingScene.h"
#include "data/SongRecordManager.h"
#include "data/TopicManager.h"
#include "home/HomeScene.h"
#include "host/testing/RecordingHost.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "tests/support/PictureFixture.h"

#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"
#include "stagekit/render/Image.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"
#include "tests/support/BrowserBuild.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace stagekit;

namespace {

// The tiles' sheets: the shared one and the default theme's.
const char* const kSheets[] = {"img/home.plist", "img/block.plist", "img/game.plist",
                               "img/block_black.plist"};

// Holds the splash logo's decoding on the texture cache's worker until the test lets it go,
// so that the test knows the load has not completed.
struct LogoGate {
    // Guards `open`, which the test thread writes and the texture cache's worker reads.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;

    // The flag changes under the lock, so a worker about to wait cannot miss it. The waking comes
    // after the lock is given back, so the woken worker can take it at once.
    void set(bool isOpen) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = isOpen;
        }
        changed.notify_all();
    }
};
// Global because the decode hook is a plain function and can carry no state of its own.
LogoGate gate;

// Runs as the file decode hook and leaves the bytes as they are. Files other than the logo pass
// straight through, so closing the gate holds up only the logo and the loads queued behind it.
void gatedDecode(const std::string& fileName, unsigned char*, int32_t*, int32_t) {
    if (fileName.find("splash_logo") == std::string::npos)
        return;
    std::unique_lock<std::mutex> lock(gate.mutex);
    // The condition is tested again after each waking, so a spurious one does not let the logo
    // through.
    gate.changed.wait(lock, [] { return gate.open; });
}

// What the game had loaded at the moment the next scene was asked for.
struct Loaded {
    // Frames are drawn until this turns true. The other fields start at the values the tests would
    // refuse, so a factory that never ran cannot look like a success.
    bool asked = false;
    bool sheets = false;
    int languages = 0;
    bool records = false;
    bool topics = false;
    bool logoCached = true;
};

// Gives each test a package with a splash, sheets and languages, and a factory that records the
// loading state.
class LoadingSceneTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // The picture caches start fresh for each test; loads complete through the stage.
        TextureCache::getInstance()->setScheduler(stage.director()->getScheduler());
        // The hook has to be in place, and switched on for png files, before a loading scene asks
        // for its logo; otherwise the gate holds nothing.
        FileUtils::getInstance()->setDataDecodeFun(gatedDecode);
        FileUtils::getInstance()->setEnableDataCrypto("png", 1);
        copyFixture("language");
        picture::writeSheet(stage);
        // One sheet's plist is written under all the names in kSheets, so the frames of all of
        // them come from the same picture.
        std::ifstream sheet(stage.packagePath() + "img/sheet.plist");
        std::stringstream plist;
        plist << sheet.rdbuf();
        for (const char* name : kSheets)
            stage.writeFile(name, plist.str());
        const std::string white = picture::png(8, 16, [](int, int) { return Color4B::kWhite; });
        stage.writeFile("splash_bg.jpg", white);
        stage.writeFile("splash_logo.png", white);
        // The factory runs when the loading scene asks for its successor, so what it sees is what
        // was loaded by then. It captures the fixture, so TearDown has to take it away again.
        LoadingScene::setNextSceneFactory([this] {
            SpriteFrameCache* frames = SpriteFrameCache::getInstance();
            loaded.asked = true;
            loaded.sheets = true;
            // One missing sheet turns the result false for good.
            for (const char* name : kSheets)
                loaded.sheets = loaded.sheets && frames->isSpriteFramesWithFileLoaded(name);
            loaded.languages = MultiLanguageManager::getInstance()->getSupportLanguageCount();
            loaded.records = CSingleton<SongRecordManager>::hasInstance();
            loaded.topics = CSingleton<TopicManager>::hasInstance();
            loaded.logoCached =
                TextureCache::getInstance()->getTextureForKey("splash_logo.png") != nullptr;
            next = Scene::create();
            return next;
        });
    }
    void TearDown() override {
        // Comes first: a test that stopped early may have left the worker waiting at the gate,
        // where it could never finish.
        gate.set(true);
        LoadingScene::setNextSceneFactory(nullptr);
        ProgressTest::TearDown();
    }

    // The logo decodes on the texture cache's worker; its completion comes at some frame.
    void framesUntil(const bool& done) {
        // `done` is a reference, so a change made by a callback during a frame ends the loop. The
        // limit of 20 seconds turns a load that never completes into a failed test instead of a
        // hang, so callers check `done` afterwards.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            stage.frame();
            std::this_thread::yield();
        }
    }
    // Every load asked for before this one has completed once it completes: one worker.
    void framesUntilEarlierLoadsComplete() {
        bool done = false;
        // The request queues behind the loading scene's own one for the logo, so its completion
        // proves that the earlier one has been handled too.
        TextureCache::getInstance()->addImageAsync("splash_logo.png",
                                                   [&done](Texture2D*) { done = true; });
        framesUntil(done);
        ASSERT_TRUE(done);
    }

    RecordingHost host;
    Loaded loaded;
    Scene* next = nullptr;
};

// Opening creates the file if there is none, so this can also build a store from nothing.
void runSqlOnStore(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

TEST_F(LoadingSceneTest, TheNextSceneComesOnlyAfterTheSheetsLanguagesAndRecordsAreLoaded) {
    SKIP_IN_BROWSER_BUILD("it has no threads: the test holds the texture cache's worker");
    // Closed before the scene exists, so the logo cannot slip through however early it is asked
    // for.
    gate.set(false);
    LoadingScene* loading = LoadingScene::create();
    stage.run(loading);
    stage.frames(3);
    EXPECT_FALSE(loading->getIsLoaded());
    // Nothing can skip the loading step.
    loading->startGame(0);
    stage.frame();
    EXPECT_FALSE(loaded.asked);
    EXPECT_EQ(stage.director()->getRunningScene(), loading);
    EXPECT_NE(loading->getChildrenCount(), 0u); // the splash

    // From here the load may complete, and the next scene is due.
    gate.set(true);
    framesUntil(loaded.asked);
    ASSERT_TRUE(loaded.asked);
    EXPECT_TRUE(loaded.sheets);
    EXPECT_GT(loaded.languages, 0);
    EXPECT_TRUE(loaded.records);
    EXPECT_TRUE(loaded.topics);
    // Nothing after the loading scene shows the logo: its picture is not kept.
    EXPECT_FALSE(loaded.logoCached);
    // The factory has only handed over the new scene; the director puts it in place on the
    // following frame.
    stage.frame();
    EXPECT_EQ(stage.director()->getRunningScene(), next);

    // The notes preload first, then both video services are asked to load.
    EXPECT_EQ(host.getMethodNames(),
              (std::vector<std::string>{"startPreload", "startLoadAds", "startLoadAds"}));
    const std::vector<RecordingHost::Call> ads = host.getCalls("startLoadAds");
    // Stops the test here if the count is wrong, as the lines below index both calls.
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0].classPath, "cn/tunefold/toolkit/FunctionLibrary");
    EXPECT_EQ(ads[1].classPath, "cn/tunefold/toolkit/RewardedAdsLibrary");
    const auto preloads = stage.audio().getCalls("preloadEffect");
    ASSERT_EQ(preloads.size(), 2u);
    EXPECT_NE(preloads[0].path.find("audio/use_coin.mp3"), std::string::npos);
    EXPECT_NE(preloads[1].path.find("audio/error_piano.mp3"), std::string::npos);
    EXPECT_FALSE(stage.audio().getCalls("setEffectsVolume").empty());
}

TEST_F(LoadingSceneTest, PicturesDecodeAheadUntilTheNextSceneIsBuiltEachWithItsOwnPixels) {
    // Half-transparent red shows whether colour was multiplied by alpha: red would then come out
    // as about 128 instead of 255.
    const Color4B clearRed(255, 0, 0, 128);
    stage.writeFile("img/next.png", picture::png(4, 2, [&](int, int) { return clearRed; }));
    bool aheadWhileBuilding = false;
    Texture2D* shown = nullptr;
    // This replaces the fixture's factory, so it has to set `next` and `loaded.asked` itself for
    // the waiting and the checks below to work.
    LoadingScene::setNextSceneFactory([&] {
        aheadWhileBuilding = TextureCache::getInstance()->isDecodeAhead();
        next = Scene::create();
        if (Sprite* sprite = Sprite::create("img/next.png")) {
            shown = sprite->getTexture();
            next->addChild(sprite);
        }
        loaded.asked = true;
        return next;
    });
    stage.run(LoadingScene::create());
    framesUntil(loaded.asked);
    ASSERT_TRUE(loaded.asked);
    EXPECT_TRUE(aheadWhileBuilding);
    // Later scenes decode their pictures as they add them, as before.
    EXPECT_FALSE(TextureCache::getInstance()->isDecodeAhead());
    stage.frame();
    EXPECT_EQ(stage.director()->getRunningScene(), next);

    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getContentSize(), Size(4, 2));
    const PixelBuffer& pixels = shown->getPixels();
    // 4 by 2 pixels at 4 bytes each make 32 bytes, so the loop steps by 4 and finds red at i and
    // alpha at i + 3.
    ASSERT_EQ(pixels.size(), 4u * 2 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Not premultiplied on the way.
        EXPECT_EQ(pixels[i], 255);
        EXPECT_EQ(pixels[i + 1], 0);
        EXPECT_EQ(pixels[i + 3], 128);
    }
    // Every sheet's frames draw from the sheet's own picture, decoded whole.
    Image sheet;
    // Decoded directly, without the cache, as the measure for the picture the frames share.
    ASSERT_TRUE(sheet.initWithImageFile("img/sheet.png"));
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->getTexture(), nullptr);
    EXPECT_TRUE(frame->getTexture()->getPixels() == sheet.getPixels());
}

TEST_F(LoadingSceneTest, AMissingSplashStillLeadsToTheNextScene) {
    std::remove((stage.packagePath() + "splash_bg.jpg").c_str());
    std::remove((stage.packagePath() + "splash_logo.png").c_str());
    LoadingScene* loading = LoadingScene::create();
    stage.run(loading);
    framesUntil(loaded.asked);
    ASSERT_TRUE(loaded.asked);
    EXPECT_TRUE(loaded.sheets);
    stage.frame();
    EXPECT_EQ(stage.director()->getRunningScene(), next);
}

TEST_F(LoadingSceneTest, AScreenReplacedBeforeTheLogoArrivesIsLeftAlone) {
    SKIP_IN_BROWSER_BUILD("it has no threads: the test holds the texture cache's worker");
    gate.set(false);
    stage.run(LoadingScene::create()); // only the director holds it
    Scene* other = Scene::create();
    stage.run(other);
    gate.set(true);
    // Without this wait the checks below would also pass if the logo simply had not arrived yet.
    // The loading scene is already replaced when its load completes, and must ask for nothing.
    framesUntilEarlierLoadsComplete();
    stage.frame();
    EXPECT_FALSE(loaded.asked);
    EXPECT_EQ(stage.director()->getRunningScene(), other);
    EXPECT_TRUE(host.getCalls().empty());
}

TEST_F(LoadingSceneTest, WithoutANextSceneTheHomeSceneFollows) {
    LoadingScene::setNextSceneFactory(nullptr);
    LoadingScene* loading = LoadingScene::create();
    // Kept past the home scene taking its place, to be asked whether it loaded.
    loading->retain();
    stage.run(loading);
    // With no factory `loaded.asked` never turns true, so the wait goes by the order of the loads
    // instead.
    framesUntilEarlierLoadsComplete();
    stage.frame();
    EXPECT_TRUE(loading->getIsLoaded());
    EXPECT_NE(dynamic_cast<HomeScene*>(stage.director()->getRunningScene()), nullptr);
    // Gives back the reference taken above.
    loading->release();
}

TEST_F(LoadingSceneTest, StartUpEndsWithTheLoadingScene) {
    // Goes through the app's real start instead of running the scene directly; the factory from
    // SetUp still supplies what comes after it.
    AppDelegate app;
    app.applicationDidFinishLaunching();
    stage.frame();
    EXPECT_NE(dynamic_cast<LoadingScene*>(stage.director()->getRunningScene()), nullptr);
    framesUntil(loaded.asked);
    EXPECT_TRUE(loaded.asked);
}

TEST_F(LoadingSceneTest, ADamagedStoreIsToldOnceInThePlayersLanguage) {
    // An empty `store` means that the file is built with SQL, otherwise the bytes are written as
    // they stand. The SQL puts in three rows under two keys, since rank_level comes twice, hence
    // "2 of 2". The 4096 equal bytes are no SQLite database, so nothing can be read back.
    struct Case {
        const char* name;
        std::string store;
        std::string text;
    } cases[] = {
        // Written by a store whose table let keys repeat: both values come back.
        {"values recovered", "", "Saved 2 of 2"},
        {"nothing recovered", std::string(4096, '\x5a'), "Nothing saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        host.clearCalls();
        const std::string path = UserDefault::getStorePath();
        // The copy set aside in an earlier case goes too, so that each case starts with no store
        // files of its own or of the one before.
        for (const std::string& file : {path, path + ".damaged-1"})
            std::remove(file.c_str());
        if (c.store.empty())
            runSqlOnStore(path, "CREATE TABLE data (key TEXT, value TEXT);"
                                "INSERT INTO data VALUES ('rank_level', '1'), ('rank_level', '2'),"
                                "('voice_enable', 'false');");
        else
            std::ofstream(path, std::ios::binary) << c.store;
        // Without the reset `asked` would still be true from the case before and the wait would
        // end at once.
        loaded = Loaded();
        stage.run(LoadingScene::create());
        framesUntil(loaded.asked);
        ASSERT_TRUE(loaded.asked);
        std::vector<std::string> alerts;
        for (const auto& call : host.getCalls("alert"))
            alerts.push_back(call.args.at(0).asString());
        // Comparing the whole list also proves that the alert came exactly once.
        EXPECT_EQ(alerts, std::vector<std::string>{c.text});
    }
}
