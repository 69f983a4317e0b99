#include "tests/soak/EndlessSoak.h"

#include "tests/support/game/GameSingletons.h"

#include "app/AppDelegate.h"
#include "app/LoadingScene.h"
#include "game/AutoPlayer.h"
#include "game/GameOverScene.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "home/HomeScene.h"
#include "song/SongManager.h"

#include "stagekit/base/Random.h"
#include "stagekit/base/Ref.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Texture2D.h"

#include <fstream>
#include <unistd.h>

using namespace stagekit;

namespace {

AutoPlayer* botOf(Scene* scene) {
    for (Node* child : scene->getChildren())
        if (auto* bot = dynamic_cast<AutoPlayer*>(child))
            return bot;
    return nullptr;
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

Scene* running() {
    return Director::getInstance()->getRunningScene();
}

} // namespace

EndlessSoak::EndlessSoak(int missAfterEndlessRows) : _missAfterEndlessRows(missAfterEndlessRows) {
    dropGameSingletons();
    FileUtils::getInstance()->setPackageRoot(MELODYBLOOM_PACKAGE_DIR);

    // The package's song that reaches the endless mode soonest, so that even a short soak gets
    // far into it. Measuring loads every chart; the game's managers start afresh after.
    SongManager* songs = SongManager::getInstance();
    songs->calculateTilesSpeed();
    float shortest = 0.0f;
    for (int32_t i = 0; i < songs->getSongCount(); ++i) {
        SongModel* song = songs->getSongByIndex(i);
        if (song && song->getPlayTime() > 0.0f && (_songId < 0 || song->getPlayTime() < shortest)) {
            _songId = song->getID();
            shortest = song->getPlayTime();
        }
    }
    dropGameSingletons();

    // A rewarded video is always ready, so that every failure offers the revive.
    _host.setRewardedAdLoaded(true);
    // The start-up on the stage's view; the loading step runs at once instead of after the
    // splash logo's background load.
    _app = std::make_unique<AppDelegate>();
    RandomEngine::getInstance()->seed(20261224u);
    _app->applicationDidFinishLaunching();
    _stage.frame();
    auto* loading = dynamic_cast<LoadingScene*>(running());
    if (!loading) {
        _songId = -1;
        return;
    }
    loading->loadedCallback(nullptr);
    _stage.frames(2);
    if (running() == loading)
        _songId = -1;
}

EndlessSoak::~EndlessSoak() {
    // The scenes leave the stage while the singletons they read are still there.
    Director::getInstance()->popToRootScene();
    Director::getInstance()->replaceScene(Scene::create());
    _stage.frames(2);
    setGameSceneMaker(nullptr);
    dropGameSingletons();
    _app.reset();
}

void EndlessSoak::play(int minutes) {
    if (_songId < 0)
        return;
    for (int minute = 0; minute < minutes; ++minute) {
        for (int i = 0; i < kFramesPerMinute; ++i)
            step();
        Sample sample;
        sample.minute = static_cast<int>(_frame / kFramesPerMinute);
        sample.liveObjects = Ref::getLiveCount();
        sample.textureBytes = Texture2D::getLiveBytes();
        sample.rssBytes = residentBytes();
        sample.runs = _runs;
        sample.endlessRuns = _endlessRuns;
        auto* game = dynamic_cast<GameScene*>(running());
        sample.runTiles = game ? game->getTiles() : 0;
        _samples.push_back(sample);
    }
}

void EndlessSoak::look() {
    Scene* scene = running();
    if (auto* game = dynamic_cast<GameScene*>(scene)) {
        if (game->getBoard() && !botOf(game)) {
            AutoPlayer* bot = AutoPlayer::create(game->getBoard());
            game->addChild(bot);
            if (_runs == 0)
                bot->setMissAtRow(kFirstRunMissRow, AutoPlayer::Miss::NO_TOUCH);
            _endlessSeen = false;
            _resultFrame = -1;
            _homeFrame = -1;
            _runStartFrame = _frame;
            ++_runs;
        }
        BlocksLayer* board = game->getBoard();
        if (board && !_endlessSeen && board->getGameMode() == GAME_MODE_ENDLESS) {
            _endlessSeen = true;
            ++_endlessRuns;
            if (_missAfterEndlessRows >= 0)
                botOf(game)->setMissAtRow(board->getRowCounter() + _missAfterEndlessRows,
                                          AutoPlayer::Miss::NO_TOUCH);
        }
        return;
    }
    if (auto* result = dynamic_cast<GameOverScene*>(scene)) {
        if (_resultFrame < 0)
            _resultFrame = _frame;
        else if (_frame - _resultFrame >= kFramesOnScreen) {
            _resultFrame = -1;
            result->onHomeClicked(nullptr);
        }
        return;
    }
    if (dynamic_cast<HomeScene*>(scene)) {
        if (_homeFrame < 0)
            _homeFrame = _frame;
        else if (_frame - _homeFrame >= kFramesOnScreen) {
            // As the song list starts a run. The notes count as loaded: the recording host
            // loads none.
            _homeFrame = -1;
            SongManager::getInstance()->setIsNotesPreloaded(true);
            SongManager::getInstance()->loadSong(_songId);
            pushGameScene();
        }
    }
}

void EndlessSoak::step() {
    look();
    _stage.frame();
    ++_frame;
    if (_runStartFrame >= 0 && _frame - _runStartFrame == 3)
        _runStartObjects.push_back(Ref::getLiveCount());
    // The recorders of the test host and audio engine are no part of the game.
    if (_frame % 60 == 0) {
        _host.clearCalls();
        _stage.audio().clearCalls();
    }
}
