// The board played by the bot through a whole song of the built package, headless: the CPU time
// of each frame step (timers and actions, the board's scroll, visiting the scene and recording
// the draw list) as median and 99th percentile, and the heap allocations of the frames in which
// nothing happens (no row is made, no finger goes down or up, no note sounds, the score stays),
// which should be none. Frames in which something happens (rows made, taps, notes, the score)
// are reported apart: how many of them allocate, and the median and most allocations of those.
//
// The same for the whole game scene (score label, stars, particles, tips, the song panel until
// the start) with the package's sprite sheets, themes and records, in a temporary data folder.

#include "bench/support/AllocationCounter.h"
#include "package/PackageDecoding.h"

#include "app/AppDelegate.h"
#include "bridge/BridgeMethods.h"
#include "data/DailyTaskManager.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/ThemeManager.h"
#include "game/AutoPlayer.h"
#include "game/BlocksLayer.h"
#include "game/GameScene.h"
#include "song/SongManager.h"

#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/PlatformCall.h"
#include "stagekit/platform/UserDefault.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace stagekit;

namespace {

// A song with pairs, chords and long tiles, four chapters at rising tempo.
const char* const kSong = "the_entertainer";
// How long the game scene goes on in the endless mode: its tip slides in and fades.
constexpr int kEndlessSeconds = 5;

// Compares file names in list order and returns the first match, or nullptr when the package lacks
// the song; both benchmarks then skip with an error.
SongModel* findSong(const std::string& name) {
    SongManager* songs = SongManager::getInstance();
    for (int32_t i = 0; i < songs->getSongCount(); ++i)
        if (songs->getSongByIndex(i)->getFileName() == name)
            return songs->getSongByIndex(i);
    return nullptr;
}

// Takes the values by copy because it sorts them, which leaves the caller's frames in playing
// order. The result is a value that was really measured, at the nearest rank, with no
// interpolation: for 200 values and 0.99 the position is 0.99 * 199 + 0.5 = 197.51, cut to index
// 197.
double percentile(std::vector<double> values, double fraction) {
    // Also keeps size() - 1 below from wrapping around, as the size is unsigned.
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The allocations of each busy frame, as counters: the share of them that allocate, the median of
// those that do and the most in one frame.
void reportBusy(benchmark::State& state, const std::vector<uint64_t>& busy) {
    std::vector<double> allocating;
    for (uint64_t made : busy)
        if (made > 0)
            allocating.push_back(static_cast<double>(made));
    state.counters["busy_allocating_pct"] =
        busy.empty()
            ? 0.0
            : 100.0 * static_cast<double>(allocating.size()) / static_cast<double>(busy.size());
    state.counters["busy_allocating_median"] =
        allocating.empty() ? 0.0 : percentile(allocating, 0.5);
    state.counters["busy_allocating_max"] = allocating.empty() ? 0.0 : percentile(allocating, 1.0);
}

void BM_BoardSong(benchmark::State& state) {
    HeadlessRunner runner(Size(720.0f, 1280.0f), 1.0f / 60.0f);
    FileUtils* files = FileUtils::getInstance();
    files->setPackageRoot(std::string(MELODYBLOOM_PACKAGE_DIR) + "/");
    package_decoding::install();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/block.plist");

    SongManager* songs = SongManager::getInstance();
    SongModel* song = findSong(kSong);
    if (!song) {
        state.SkipWithError("the package has no such song");
        return;
    }
    songs->setIsNotesPreloaded(true);
    // The note player, as the phone's Java side would answer it: here it only counts.
    int notes = 0;
    const BridgeMethod& noteMethod = bridge::kPlaySound;
    PlatformCall::getInstance()->registerMethod(noteMethod.classPath, noteMethod.method,
                                                noteMethod.signature,
                                                [&notes](const PlatformCall::Args&) {
                                                    ++notes;
                                                    return Value();
                                                });

    std::vector<double> frameMs;
    uint64_t quietAllocations = 0;
    uint64_t quietFrames = 0;
    uint64_t busyAllocations = 0;
    uint64_t busyFrames = 0;
    std::vector<uint64_t> busyMade;
    size_t draws = 0;
    // The first play warms the engine's lists and pools up; the second is measured.
    auto play = [&](bool measure) {
        songs->loadSong(song->getID());
        Scene* scene = Scene::create();
        BlocksLayer* board = BlocksLayer::create(720, 1280, 4, 4);
        bool endless = false;
        board->setGameChangeCallback([&](BlocksLayer*, EGAME_MODE) { endless = true; });
        AutoPlayer* bot = AutoPlayer::create(board);
        scene->addChild(board);
        scene->addChild(bot);
        Director::getInstance()->runWithScene(scene);
        runner.step();

        for (int frame = 0; frame < 60 * 900 && !endless && !board->getIsGameOver(); ++frame) {
            const int rows = board->getRowCounter();
            const int touches = bot->getTouchCount();
            const int fingers = bot->getFingersDown();
            const int sounded = notes;
            const int score = board->getScore();
            const uint64_t before = allocationCount();
            auto start = std::chrono::steady_clock::now();
            runner.step();
            auto end = std::chrono::steady_clock::now();
            const uint64_t made = allocationCount() - before;
            if (!measure)
                continue;
            frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            bool quiet = board->getRowCounter() == rows && bot->getTouchCount() == touches &&
                         bot->getFingersDown() == fingers && notes == sounded &&
                         board->getScore() == score;
            (quiet ? quietAllocations : busyAllocations) += made;
            ++(quiet ? quietFrames : busyFrames);
            if (!quiet)
                busyMade.push_back(made);
            draws = std::max(draws, runner.renderer().lastFrame().drawCount());
        }
        Director::getInstance()->replaceScene(Scene::create());
        runner.step();
        return endless;
    };
    for (auto _ : state) {
        if (!play(false) || !play(true))
            state.SkipWithError("the bot did not play the song to its end");
    }
    state.counters["most_draws"] = static_cast<double>(draws);
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["median_ms"] = percentile(frameMs, 0.5);
    state.counters["p99_ms"] = percentile(frameMs, 0.99);
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_quiet_frames"] = static_cast<double>(quietAllocations);
    state.counters["busy_frames"] = static_cast<double>(busyFrames);
    state.counters["allocs_per_busy_frame"] =
        busyFrames ? static_cast<double>(busyAllocations) / static_cast<double>(busyFrames) : 0.0;
    reportBusy(state, busyMade);
    PlatformCall::getInstance()->unregisterMethod(noteMethod.classPath, noteMethod.method,
                                                  noteMethod.signature);
    SongManager::destroyInstance();
    Director::destroyInstance();
    AutoreleasePool::getInstance()->clear();
}

// What the measured run of the game scene gave.
struct SceneFigures {
    std::vector<double> frameMs;
    uint64_t quietAllocations = 0;
    uint64_t quietFrames = 0;
    uint64_t busyAllocations = 0;
    uint64_t busyFrames = 0;
    std::vector<uint64_t> busyMade;
    size_t draws = 0;
    int particleSystems = 0;
};

void BM_GameSceneSong(benchmark::State& state) {
    HeadlessRunner runner(Size(720.0f, 1280.0f), 1.0f / 60.0f);
    FileUtils* files = FileUtils::getInstance();
    files->setPackageRoot(std::string(MELODYBLOOM_PACKAGE_DIR) + "/");
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / "melodybloom_bench_game_scene";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    files->setWritablePath(data.string() + "/");
    package_decoding::install();
    for (const char* sheet : {"img/block.plist", "img/game.plist", "img/home.plist"})
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);

    SongManager* songs = SongManager::getInstance();
    SongModel* song = findSong(kSong);
    if (!song) {
        state.SkipWithError("the package has no such song");
        return;
    }
    songs->setIsNotesPreloaded(true);
    int notes = 0;
    const BridgeMethod& noteMethod = bridge::kPlaySound;
    PlatformCall::getInstance()->registerMethod(noteMethod.classPath, noteMethod.method,
                                                noteMethod.signature,
                                                [&notes](const PlatformCall::Args&) {
                                                    ++notes;
                                                    return Value();
                                                });

    SceneFigures figures;
    // One run from the push of the scene into the endless mode; the first warms up.
    auto play = [&](bool measure) {
        songs->loadSong(song->getID());
        Director::getInstance()->runWithScene(Scene::create());
        runner.step();
        GameScene* scene = GameScene::create();
        Director::getInstance()->pushScene(scene);
        runner.step();
        BlocksLayer* board = scene->getBoard();
        bool endless = false;
        board->setGameChangeCallback([&](BlocksLayer* sender, EGAME_MODE mode) {
            endless = true;
            scene->onGameModeChanged(sender, mode);
        });
        AutoPlayer* bot = AutoPlayer::create(board);
        scene->addChild(bot);

        figures.particleSystems = 0;
        for (Node* child : scene->getChildren())
            figures.particleSystems += dynamic_cast<ParticleSystem*>(child) != nullptr;
        // Past the endless mode's start by as long as its tip shows.
        int tail = 60 * kEndlessSeconds;
        for (int frame = 0; frame < 60 * 900 && tail > 0 && !board->getIsGameOver(); ++frame) {
            tail -= endless;
            const int rows = board->getRowCounter();
            const int touches = bot->getTouchCount();
            const int fingers = bot->getFingersDown();
            const int sounded = notes;
            const int score = board->getScore();
            const uint64_t before = allocationCount();
            auto start = std::chrono::steady_clock::now();
            runner.step();
            auto end = std::chrono::steady_clock::now();
            const uint64_t made = allocationCount() - before;
            if (!measure)
                continue;
            figures.frameMs.push_back(
                std::chrono::duration<double, std::milli>(end - start).count());
            bool quiet = board->getRowCounter() == rows && bot->getTouchCount() == touches &&
                         bot->getFingersDown() == fingers && notes == sounded &&
                         board->getScore() == score;
            (quiet ? figures.quietAllocations : figures.busyAllocations) += made;
            ++(quiet ? figures.quietFrames : figures.busyFrames);
            if (!quiet)
                figures.busyMade.push_back(made);
            figures.draws = std::max(figures.draws, runner.renderer().lastFrame().drawCount());
        }
        Director::getInstance()->replaceScene(Scene::create());
        runner.step();
        return endless;
    };
    for (auto _ : state) {
        if (!play(false) || !play(true))
            state.SkipWithError("the bot did not play the song to its end");
    }
    state.counters["particle_systems"] = figures.particleSystems;
    state.counters["most_draws"] = static_cast<double>(figures.draws);
    state.counters["frames"] = static_cast<double>(figures.frameMs.size());
    state.counters["median_ms"] = percentile(figures.frameMs, 0.5);
    state.counters["p99_ms"] = percentile(figures.frameMs, 0.99);
    state.counters["quiet_frames"] = static_cast<double>(figures.quietFrames);
    state.counters["allocs_quiet_frames"] = static_cast<double>(figures.quietAllocations);
    state.counters["busy_frames"] = static_cast<double>(figures.busyFrames);
    state.counters["allocs_per_busy_frame"] =
        figures.busyFrames
            ? static_cast<double>(figures.busyAllocations) / static_cast<double>(figures.busyFrames)
            : 0.0;
    reportBusy(state, figures.busyMade);
    PlatformCall::getInstance()->unregisterMethod(noteMethod.classPath, noteMethod.method,
                                                  noteMethod.signature);
    Director::destroyInstance();
    AutoreleasePool::getInstance()->clear();
    DailyTaskManager::destroyInstance();
    SongRecordManager::destroyInstance();
    ThemeManager::destroyInstance();
    SongManager::destroyInstance();
    GameData::destroyInstance();
    UserDefault::destroyInstance();
    std::filesystem::remove_all(data);
}

} // namespace

// Fixed at one iteration: the library would otherwise choose the number itself, and the frames of
// several measured plays would add up in the same counters.
BENCHMARK(BM_BoardSong)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSceneSong)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
