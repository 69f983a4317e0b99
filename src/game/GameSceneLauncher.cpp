#include "game/GameSceneLauncher.h"

#include "song/SongManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"

#include <utility>

namespace {

GameSceneMaker& maker() {
    static GameSceneMaker instance;
    return instance;
}

} // namespace

void setGameSceneMaker(GameSceneMaker newMaker) {
    maker() = std::move(newMaker);
}

bool pushGameScene() {
    if (!maker())
        return false;
    stagekit::Scene* scene = maker()();
    if (!scene)
        return false;
    stagekit::Director::getInstance()->pushScene(scene);
    return true;
}

std::string pushGameSceneOfSong(int32_t songID) {
    SongManager* songs = SongManager::getInstance();
    if (!songs->getSongByID(songID))
        return "no song with the ID " + std::to_string(songID);
    songs->loadSong(songID);
    if (!pushGameScene())
        return "the game scene could not be made";
    return "";
}
