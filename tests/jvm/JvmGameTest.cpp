/*
 * Plays one session of the built game against the JVM: start-up, a run with two revive videos, the
 * result scene, a share and an event. Each stage acts on the game, waits for the Java thread
 * involved, steps frames until the queued report has run, and then takes the Java record, so each
 * take() covers just its own stage. The stages build on one another through the running scene, the
 * board and the bot, so their order can't be changed. The fixture resets state on both the C++ and
 * the Java side, since singletons and Java statics outlast a test.
 */
#include "tests/jvm/JavaRecord.h"
#include "tests/jvm/JavaVm.h"
#include "tests/support/Stage.h"
#include "tests/support/game/GameSingletons.h"

#include "app/AppDelegate.h"
#include "app/CAdsDelegate.h"
#include "app/CPlatformDelegate.h"
#include "app/LoadingScene.h"
#include "bridge/PianoKeyNames.h"
#include "data/GameData.h"
#include "game/AutoPlayer.h"
#include "game/GameOverScene.h"
#include "game/GameReliveDialog.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/HomeScene.h"
#include "host/jvm/JvmHost.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/backends/jni/JniRoute.h"
#include "stagekit/base/Random.h"
#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace stagekit;

namespace {

const std::string kFunctions = "cn/tunefold/toolkit/FunctionLibrary";
const std::string kAds = "cn/tunefold/toolkit/RewardedAdsLibrary";
const std::string kNotes = "org/stagekit/cpp/SoundNotePlayer";
const std::string kHelper = "org/stagekit/lib/StagekitHelper";

Scene* running() {
    return Director::getInstance()->getRunningScene();
}

// Searches the scene's direct children only. Null means that no dialog is open, which the test
// uses as its waiting condition.
GameReliveDialog* reliveDialog(Scene* scene) {
    for (Node* child : scene->getChildren())
        if (auto* dialog = dynamic_cast<GameReliveDialog*>(child))
            return dialog;
    return nullptr;
}

std::vector<std::string> methods(const std::vector<JavaCall>& calls) {
    std::vector<std::string> names;
    for (const JavaCall& call : calls)
        names.push_back(call.method);
    return names;
}

// The game as on a phone: the built package, the Java side on the JVM answering every call.
class JvmGameTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(javavm::vm(), nullptr);
        ASSERT_NE(JvmHost::getRoute(), nullptr);
        JvmHost::getRoute()->setLog([this](const std::string& line) { reports.push_back(line); });
        javarecord::take();
        dropGameSingletons();
        FileUtils::getInstance()->setPackageRoot(MELODYBLOOM_PACKAGE_DIR);
        // The setters overwrite whatever an earlier test left in the Java classes, which live as
        // long as the process.
        javavm::callVoid(kAds.c_str(), "setLoaded", "(Z)V", static_cast<jboolean>(false));
        setOutcome("viewed");
        JNIEnv* env = javavm::env();
        jstring country = env->NewStringUTF("TW");
        javavm::callVoid(kHelper.c_str(), "setCurrentCountry", "(Ljava/lang/String;)V", country);
        env->DeleteLocalRef(country);
    }
    void TearDown() override {
        // The game's scenes are popped and replaced by an empty one, and two frames are stepped,
        // before the singletons and the app they may use are destroyed.
        Director::getInstance()->popToRootScene();
        Director::getInstance()->replaceScene(Scene::create());
        stage.frames(2);
        setGameSceneMaker(nullptr);
        CAdsDelegate::destroyInstance();
        dropGameSingletons();
        app.reset();
        // The language code is global to the process and the test sets it to "zh".
        Application::setCurrentLanguageCode("en");
        JvmHost::getRoute()->setLog(nullptr);
        // Checked last, so that anything the teardown itself caused in the JVM is included in the
        // warnings.
        EXPECT_EQ(reports, std::vector<std::string>{});
        EXPECT_EQ(javavm::warnings(), std::vector<std::string>{});
    }

    static void setOutcome(const char* outcome) {
        JNIEnv* env = javavm::env();
        jstring text = env->NewStringUTF(outcome);
        javavm::callVoid(kAds.c_str(), "setNextOutcome", "(Ljava/lang/String;)V", text);
        env->DeleteLocalRef(text);
    }
    // Steps frames until `done` or `seconds` have passed; true when `done`.
    template <typename Done> bool playUntil(Done done, float seconds) {
        // With a dt of 0.25, 3 seconds make 12 + 1 = 13 frames; the extra one means that even a
        // wait shorter than a frame steps once. done() is asked before each frame and again at the
        // end, so a condition met by the last frame still counts.
        const int frames = static_cast<int>(seconds / stage.dt()) + 1;
        for (int i = 0; i < frames && !done(); ++i)
            stage.frame();
        return done();
    }
    void tapOn(const Node* node) {
        const Size& size = node->getContentSize();
        // The middle in the node's own space, (100, 40) for a size of 200 by 80, is converted
        // because the tap takes world coordinates.
        stage.tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        stage.advance(0.1f);
    }

    Stage stage;
    std::unique_ptr<AppDelegate> app;
    std::vector<std::string> reports;
};

} // namespace

TEST_F(JvmGameTest, StartUpARunTwoVideoRevivesTheResultAndAShareThroughTheJavaSide) {
    // Start-up on a phone set to Chinese, whose country the Java side tells: the loading scene,
    // whose splash logo counts as loaded at once.
    Application::setCurrentLanguageCode("zh");
    app = std::make_unique<AppDelegate>();
    // Seeded before the launch, so that random choices come out the same in each run.
    RandomEngine::getInstance()->seed(20270103u);
    app->applicationDidFinishLaunching();
    stage.frame();
    auto* loading = dynamic_cast<LoadingScene*>(running());
    ASSERT_NE(loading, nullptr);
    loading->loadedCallback(nullptr);

    // The notes preload on the player's thread; the game hears of it on its next frame.
    javavm::callVoid(kNotes.c_str(), "awaitPreload", "()V");
    // Java has reported by now, but the report waits in the queue for a frame.
    EXPECT_FALSE(SongManager::getInstance()->getIsNotesPreloaded());
    stage.frames(2);
    EXPECT_TRUE(SongManager::getInstance()->getIsNotesPreloaded());
    ASSERT_NE(dynamic_cast<HomeScene*>(running()), nullptr);
    std::vector<JavaCall> calls = javarecord::take();
    const std::vector<std::string> names = methods(calls);
    // As a set, this checks which methods were called and not how often; a method outside the list
    // fails it.
    const std::set<std::string> startUp(names.begin(), names.end());
    EXPECT_EQ(startUp,
              (std::set<std::string>{kHelper + ".getCurrentCountry", kNotes + ".startPreload",
                                     kFunctions + ".startLoadAds", kAds + ".startLoadAds"}));
    for (const JavaCall& call : calls)
        EXPECT_EQ(call.thread, "main") << call.method;
    // The language "zh" alone doesn't tell the script; the country "TW" from SetUp makes it
    // traditional.
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(),
              LANGUAGE_CHINESE_TRADITION);

    // A run of the package's first free song; the bot lets the twelfth row go by.
    SongManager* songs = SongManager::getInstance();
    // Stays -1 when the package has no free song, which the ASSERT below catches before
    // loadSong().
    int songId = -1;
    for (int32_t i = 0; i < songs->getSongCount() && songId < 0; ++i)
        if (songs->getSongByIndex(i)->getUnlockType() == SONG_UNLOCK_FREE)
            songId = songs->getSongByIndex(i)->getID();
    ASSERT_GE(songId, 0);
    GameData::getInstance()->setDiamondNum(0);
    songs->loadSong(songId);
    ASSERT_TRUE(pushGameScene());
    // The pushed scene becomes the running one only after a frame.
    stage.frame();
    auto* game = dynamic_cast<GameScene*>(running());
    ASSERT_NE(game, nullptr);
    AutoPlayer* bot = AutoPlayer::create(game->getBoard());
    // As a child of the game scene, the bot is stepped along with it and goes away with it.
    game->addChild(bot);
    bot->setMissAtRow(12, AutoPlayer::Miss::NO_TOUCH);
    ASSERT_TRUE(playUntil([&] { return reliveDialog(game) != nullptr; }, 60.0f));

    // Every tile tapped sounded its notes: each a key's sample, asked on the main thread.
    calls = javarecord::take();
    std::vector<std::string> notes = javarecord::firstArgs(calls, kNotes + ".playSound");
    // Eleven rows come before the missed twelfth, each with at least one note; a row may sound
    // more.
    EXPECT_GE(notes.size(), 11u);
    for (const JavaCall& call : javarecord::of(calls, kNotes + ".playSound")) {
        // A negative key means that the path is no piano sample. at(0) throws if the call has no
        // argument.
        EXPECT_GE(piano::keyOfSamplePath(call.args.at(0)), 0) << call.args.at(0);
        EXPECT_EQ(call.thread, "main");
    }
    EXPECT_EQ(javarecord::of(calls, kAds + ".isRewardedAdLoaded").size(), 1u);

    // The first revive: the video is watched; its report comes from the video's thread.
    GameReliveDialog* dialog = reliveDialog(game);
    ASSERT_EQ(dialog->getReliveType(), GAME_RELIVE_VIDEO);
    tapOn(dialog->getConfirmBtn());
    javavm::callVoid(kAds.c_str(), "awaitOutcome", "()V");
    // The report is queued, so the board is still over, yet the revive has been counted already.
    EXPECT_TRUE(game->getBoard()->getIsGameOver());
    EXPECT_EQ(game->getRevivesUsed(), 1);
    ASSERT_TRUE(playUntil([&] { return !game->getBoard()->getIsGameOver(); }, 3.0f));
    EXPECT_EQ(running(), game);
    calls = javarecord::take();
    EXPECT_EQ(javarecord::of(calls, kAds + ".showReardedAd").size(), 1u);
    EXPECT_EQ(javarecord::firstArgs(calls, kFunctions + ".doEventByName"),
              std::vector<std::string>{"video_ads_relive"});

    // The second failure: the video is cancelled, and the run ends in the result scene.
    bot->setMissAtRow(game->getBoard()->getCurPlayedBlockRowIndex() + 6,
                      AutoPlayer::Miss::NO_TOUCH);
    setOutcome("canceled");
    ASSERT_TRUE(playUntil([&] { return reliveDialog(game) != nullptr; }, 60.0f));
    // Looked up again, because the second failure opens a new dialog and the old pointer belongs
    // to the first.
    dialog = reliveDialog(game);
    ASSERT_EQ(dialog->getReliveType(), GAME_RELIVE_VIDEO);
    tapOn(dialog->getConfirmBtn());
    javavm::callVoid(kAds.c_str(), "awaitOutcome", "()V");
    // A cancelled video uses up a revive as well: the count goes from 1 to 2.
    EXPECT_EQ(game->getRevivesUsed(), 2);
    ASSERT_TRUE(
        playUntil([&] { return dynamic_cast<GameOverScene*>(running()) != nullptr; }, 3.0f));
    auto* result = dynamic_cast<GameOverScene*>(running());
    EXPECT_GT(result->getScore(), 0);
    calls = javarecord::take();
    EXPECT_EQ(javarecord::of(calls, kAds + ".showReardedAd").size(), 1u);
    // The event is sent for a watched video only, so a cancelled one leaves none.
    EXPECT_EQ(javarecord::of(calls, kFunctions + ".doEventByName").size(), 0u);

    // A share of the result: the screenshot is written first, then offered.
    result->onShareClicked(nullptr);
    // The screenshot is made while these frames run, so the wait for the share comes after them.
    stage.frames(2);
    javavm::callVoid(kFunctions.c_str(), "awaitShare", "()V");
    calls = javarecord::take();
    std::vector<JavaCall> shares = javarecord::of(calls, kFunctions + ".doShareImage");
    ASSERT_EQ(shares.size(), 1u);
    // The link is empty here, and "file" is added by the Java side, which found the screenshot at
    // the path; a missing one is recorded as "no file".
    EXPECT_EQ(shares[0].args, (std::vector<std::string>{result->getScreenshotPath(),
                                                        GameOverScene::kShareText, "", "file"}));
    EXPECT_EQ(shares[0].thread, "main");
    // Lets the share's queued report run before the next stage.
    stage.frame();

    // An event with a number, as the listen scene sends.
    CPlatformDelegate::getInstance()->doEventVaule("listen_time", 95);
    calls = javarecord::take();
    // The record was emptied after the share, so the event must be its only entry.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"listen_time", "95"}));
}
