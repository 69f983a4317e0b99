// MelodyBloom on the desktop: the game's start-up on a window (or headless), the desktop host
// answering the platform calls, and a run started from the command line.
#include "apps/common/DesktopApp.h"
#include "apps/common/LatencyProbe.h"
#include "apps/melodybloom/BoardScene.h"
#include "apps/melodybloom/Credits.h"
#include "apps/melodybloom/DropToImport.h"
#include "apps/melodybloom/GameStartUp.h"
#include "apps/melodybloom/PlayOptions.h"
#include "apps/melodybloom/SoundLog.h"
#include "apps/melodybloom/Tour.h"

#include "bridge/BridgeMethods.h"
#include "game/AutoPlayer.h"
#include "game/BlockNode.h"
#include "game/BlockRow.h"
#include "game/BlocksLayer.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "game/PauseOnBack.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/NotePlayer.h"
#include "listen/SongListenScene.h"
#include "song/SongKeyboardManager.h"
#include "song/SongManager.h"

#include "stagekit/backends/sdl2/SdlRunner.h"
#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/platform/PlatformCall.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

using namespace stagekit;

namespace {

constexpr int kProbeTaps = 150;
// The tour's seed.
constexpr uint32_t kTourSeed = 7;

// A new empty folder for the tour's store, removed again when the program ends.
struct TourData {
    std::string path;
    TourData() = default;
    TourData(const TourData&) = delete;
    TourData& operator=(const TourData&) = delete;
    bool make() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "melodybloom-tour-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return false;
        path = pattern;
        return true;
    }
    ~TourData() {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};
constexpr uint32_t kProbeSeed = 20261223;

// Aims the probe's next tap where a player taps next: the first tile not yet played of the
// next row, once its press point is in sight (the start tile once its notes are loaded).
void aimAtNextTile(LatencyProbe& probe) {
    Director* director = Director::getInstance();
    auto* game = dynamic_cast<GameScene*>(director->getRunningScene());
    BlocksLayer* board = game ? game->getBoard() : nullptr;
    BlockRow* row = board ? AutoPlayer::nextRow(board) : nullptr;
    GLView* view = director->getOpenGLView();
    for (int col = 0; row && view && col < BlockRow::kColumns; ++col) {
        BlockNode* tile = row->getBlockAtCol(col);
        if (!tile || tile->getIsPlayed() || !AutoPlayer::canTapStart(board, tile))
            continue;
        const Vec2 device = view->convertToDevice(AutoPlayer::pressPoint(board, tile));
        const Size frame = view->getFrameSize();
        const float x = device.x / frame.width, y = device.y / frame.height;
        if (x <= 0.0f || x >= 1.0f || y <= 0.0f || y >= 1.0f)
            break;
        probe.aim(x, y,
                  static_cast<uint64_t>(row->getBlockRowIndex()) * BlockRow::kColumns + col + 1);
        return;
    }
    probe.aim(0.0f, 0.0f, 0);
}

// Aims the probe after every frame and ends the loop once the probe has its measures.
class ProbeHooks : public Runner::Observer {
public:
    ProbeHooks(LatencyProbe& probe, SdlRunner& runner) : _probe(probe), _runner(runner) {}
    void onFrame(double seconds) override {
        _probe.onFrame(seconds * 1000.0);
        aimAtNextTile(_probe);
        if (_probe.isDone())
            _runner.stop();
    }

private:
    LatencyProbe& _probe;
    SdlRunner& _runner;
};

// Simulated fingers play the run, each at a random moment on the next tile, while the probe
// times each tapped tile's note from the finger's event entering the queue to the mixer.
int runLatencyProbe(DesktopApp& app) {
    SdlRunner& runner = *app.window();
    NotePlayer& notes = app.host()->getNotePlayer();
    LatencyProbe probe({}, kProbeTaps, kProbeSeed);
    if (!probe.start(runner)) {
        app.complain("the latency probe needs an audio device");
        return 1;
    }
    PlatformCall* calls = PlatformCall::getInstance();
    const BridgeMethod& play = bridge::kPlaySound;
    calls->registerMethod(play.classPath, play.method, play.signature,
                          [&probe, &notes](const PlatformCall::Args& args) {
                              const std::string path = args.empty() ? "" : args[0].asString();
                              probe.playNote([&] { notes.playSound(path); });
                              return Value();
                          });
    ProbeHooks hooks(probe, runner);
    runner.setObserver(&hooks);
    runner.run();
    runner.setObserver(nullptr);
    calls->registerMethod(play.classPath, play.method, play.signature,
                          [&notes](const PlatformCall::Args& args) {
                              notes.playSound(args.empty() ? "" : args[0].asString());
                              return Value();
                          });
    const LatencyProbe::Result result = probe.finish();
    std::printf("%s", LatencyProbe::format(result).c_str());
    return result.measured == 0 ? 1 : 0;
}

// Once the run (a played song) has reached its end, it rings out this long before the log
// ends.
constexpr int kRingOutSteps = 120;

// The run or the listen scene in step with the sound stream, until the song has ended and
// rung out, or the frames asked for have run.
int runSoundLog(DesktopApp& app, SoundLog& log, bool untilTheSongEnds) {
    SdlRunner& runner = *app.window();
    const long frames = app.options().frames;
    log.lockStep();
    int ringOut = -1;
    for (long step = 0; frames <= 0 || step < frames; ++step) {
        if (Director::getInstance()->isEnded())
            break;
        log.step(runner);
        if (ringOut < 0 && untilTheSongEnds && SongManager::getInstance()->getIsSongFinished())
            ringOut = kRingOutSteps;
        if (ringOut >= 0 && ringOut-- == 0)
            break;
    }
    if (!log.write()) {
        app.complain("cannot write the sound log");
        return 1;
    }
    app.say("sound log written, " + std::to_string(log.taps()) + " taps");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TourData tourData; // outlives the app, whose store is in it
    DesktopAppInfo info;
    info.name = "melodybloom";
    info.program = "melodybloom";
    info.windowTitle = "MelodyBloom";
    info.usageNote = "Keys: A S D F play the four columns with --keys; Escape or Backspace is "
                     "Back, and pauses a run. The wheel scrolls the lists. Without a display "
                     "the game draws offscreen and writes a screenshot.\n";
    info.launch = std::make_shared<GameStartUp>();
    DesktopApp app(info);
    PlayOptions play;
    play.addFlags(app.options());
    bool credits = false;
    app.options().addSwitch("--credits",
                            "print the credits (songs, sounds, fonts, licences) and quit", credits);
    const int parsed = app.parseCommandLine(argc, argv);
    if (parsed >= 0)
        return parsed;
    if (credits) {
        if (writeCredits(app.packageDir(), app.options().lang, std::cout))
            return 0;
        app.complain("no credits in the package at " + app.packageDir() +
                     " (build it with make, or give --package DIR)");
        return 1;
    }
    if (play.latencyProbe) {
        if (!play.song) {
            app.complain("--latency-probe needs --play ID");
            return 2;
        }
        // The probe's fingers play the run, not the bot.
        play.autoplay = false;
        // The probe needs the SDL loop: without a display it draws offscreen.
        app.options().headless = false;
        app.setOffscreenDefaults(false);
    }

    std::unique_ptr<SoundLog> soundLog;
    if (!play.soundLog.empty()) {
        if (!play.song && !play.listen) {
            app.complain("--sound-log needs --play ID or --listen ID");
            return 2;
        }
        // The log steps the SDL loop itself: without a display it draws offscreen.
        app.options().headless = false;
        app.setOffscreenDefaults(false);
        soundLog = std::make_unique<SoundLog>(play.soundLog);
    }

    const bool tour = !play.tourDir.empty();
    if (play.layoutAudit && !tour) {
        app.complain("--layout-audit needs --tour DIR");
        return 2;
    }
    if (play.tourWindow && !tour) {
        app.complain("--tour-window needs --tour DIR");
        return 2;
    }
    if (tour) {
        // A new player on a fixed seed, so that the pictures come out the same every time.
        DesktopOptions& options = app.options();
        if (!play.tourWindow)
            options.headless = true;
        app.setOffscreenDefaults(false);
        if (!options.seed)
            options.seed = kTourSeed;
        if (options.dataDir.empty()) {
            if (!tourData.make()) {
                app.complain("--tour cannot make a folder for its store");
                return 1;
            }
            options.dataDir = tourData.path;
        }
        play.autoplay = false; // the tour plays with its own bot
    }

    if (play.board && (tour || play.song || play.latencyProbe)) {
        app.complain("--board goes with none of --play, --latency-probe and --tour");
        return 2;
    }
    // The loading scene goes on to the home scene (or the board sample); --play is a deep link
    // pushed on it.
    DesktopApp::SceneFactory next;
    if (play.board)
        next = [] { return static_cast<Scene*>(BoardScene::create()); };
    if (!app.start(next))
        return 1;
    if (soundLog && !soundLog->start(app.host()->getNotePlayer())) {
        app.complain("the sound log needs an audio device");
        return 1;
    }
    // After the start, which sets the writable path: the keyboard manager reads the store,
    // and a store opened before would be the default folder's, whatever --data says.
    SongKeyboardManager::getInstance()->setIsKeyboardModeSupport(play.keys);
    pauseRunsOnBackKey();
    // Every run, the result scene's replay and the menus' too, has the bot if asked.
    setGameSceneMaker([&play]() -> Scene* {
        GameScene* game = GameScene::create();
        if (play.autoplay)
            AutoPlayer::attachTo(game, play.missRow,
                                 play.missWrongCell ? AutoPlayer::Miss::WRONG_CELL
                                                    : AutoPlayer::Miss::NO_TOUCH);
        return game;
    });
    if (tour) {
        Tour walk(app, play.tourDir);
        if (play.layoutAudit) {
            const Size frame = Director::getInstance()->getOpenGLView()->getFrameSize();
            walk.auditLayout(std::to_string(static_cast<int>(frame.width)) + "x" +
                             std::to_string(static_cast<int>(frame.height)) + " " +
                             (app.options().lang.empty() ? "default" : app.options().lang));
        }
        return walk.run();
    }
    if (!app.stepUntilLoaded())
        return 1;
    if (!play.importFile.empty())
        DropToImport::importPath(play.importFile);
    if (play.song) {
        const std::string whyNot = pushGameSceneOfSong(play.song);
        if (!whyNot.empty()) {
            app.complain(whyNot);
            return 1;
        }
    }
    if (play.listen && !play.song) {
        SongManager* songs = SongManager::getInstance();
        if (!songs->getSongByID(play.listen)) {
            app.complain("no song with the ID " + std::to_string(play.listen));
            return 1;
        }
        songs->loadSong(play.listen);
        Director::getInstance()->pushScene(SongListenScene::create());
    }
    // Frames without a window outrun the preloading: the start tile waits for it.
    if ((play.song || play.listen || play.board) &&
        !app.host()->getNotePlayer().waitUntilPreloaded(60.0))
        app.complain("the notes did not preload");
    if (soundLog) {
        const int status = runSoundLog(app, *soundLog, play.song != 0);
        soundLog.reset();
        return status;
    }

    if (play.latencyProbe) {
        const int status = runLatencyProbe(app);
        return app.saveScreenshot() ? status : 1;
    }
    // A file dropped on the window, on any screen, becomes one of the player's songs.
    if (SdlRunner* window = app.window())
        window->setEventHook([](const SDL_Event& event) { DropToImport::onEvent(event); });
    return app.run();
}
