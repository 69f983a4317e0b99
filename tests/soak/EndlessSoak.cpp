#include "tests/soak/EndlessSoak.h"

#include "tests/support/game/GameSingletons.h"

#include "app/AppDelegate.h"
#include "app/DataDecode.h"
#include "game/AutoPlayer.h"
#include "game/BlocksLayer.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/base/Random.h"
#include "stagekit/base/Ref.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Texture2D.h"

#include <fstream>
#include <unistd.h>

using namespace stagekit;

namespace {

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

EndlessSoak::EndlessSoak(int missAfterEndlessRows) : _missAfterEndlessRows(missAfterEndlessRows) {
    dropGameSingletons();
    RandomEngine::getInstance()->seed(20261224u);
    // What the game's start-up and loading scene do before a run: the package with its
    // scrambled pictures, the texts and the tile frames.
    FileUtils* files = FileUtils::getInstance();
    files->setPackageRoot(MELODYBLOOM_PACKAGE_DIR);
    files->setDataDecodeFun(lum_DataDecodeFun);
    files->setEnableDataCrypto("png", AppDelegate::getAssetKey());
    files->setEnableDataCrypto("jpg", AppDelegate::getAssetKey());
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
    MultiLanguageManager::getInstance()->init("data/language_support.json");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/block.plist");
    _stage.run(Scene::create());
}

EndlessSoak::~EndlessSoak() {
    // The board leaves the stage while the singletons its tiles read are still there.
    Director::getInstance()->replaceScene(Scene::create());
    _stage.frames(2);
    dropGameSingletons();
}

void EndlessSoak::play(int minutes) {
    if (_songId < 0)
        return;
    if (_runs == 0)
        startRun();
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
        sample.runTiles = _runTiles;
        _samples.push_back(sample);
    }
}

void EndlessSoak::startRun() {
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(_songId);
    songs->setIsNotesPreloaded(true);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(24, 24, 36, 255)));
    BlocksLayer* board = BlocksLayer::create(720, 1280, 4, 4);
    board->setGameOverCallback([this](BlocksLayer*) { _gameOverFrame = _frame; });
    board->setScoredCallback([this](BlocksLayer*, int) { ++_runTiles; });
    scene->addChild(board);
    AutoPlayer* bot = AutoPlayer::create(board);
    scene->addChild(bot);
    board->setGameChangeCallback([this, bot](BlocksLayer* sender, EGAME_MODE mode) {
        if (mode != GAME_MODE_ENDLESS)
            return;
        ++_endlessRuns;
        if (_missAfterEndlessRows >= 0)
            bot->setMissAtRow(sender->getRowCounter() + _missAfterEndlessRows,
                              AutoPlayer::Miss::NO_TOUCH);
    });
    Director::getInstance()->replaceScene(scene);

    ++_runs;
    _runTiles = 0;
    _runStartFrame = _frame;
    _gameOverFrame = -1;
}

void EndlessSoak::step() {
    if (_gameOverFrame >= 0 && _frame - _gameOverFrame >= kFramesAfterGameOver)
        startRun();
    _stage.frame();
    ++_frame;
    if (_frame - _runStartFrame == 3)
        _runStartObjects.push_back(Ref::getLiveCount());
    // The recorders of the test host and audio engine are no part of the game.
    if (_frame % 60 == 0) {
        _host.clearCalls();
        _stage.audio().clearCalls();
    }
}
