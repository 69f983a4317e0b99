/*
 * Starts runs by pushing a scene from an installed maker onto the director. A deep link first
 * loads its song, then takes the menus' path: check the chart, make the scene, push it. The check
 * comes before the maker, so no scene is built for an unplayable song.
 */
#include "game/GameSceneLauncher.h"

#include "app/CPlatformDelegate.h"
#include "language/CStrinCfg.h"
#include "song/SongManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"

#include <cstdio>
#include <set>
#include <utility>

namespace {

GameSceneMaker& maker() {
    // Created on first use, so the maker can be installed even while other static objects are
    // still being set up.
    static GameSceneMaker instance;
    return instance;
}

} // namespace

void setGameSceneMaker(GameSceneMaker newMaker) {
    maker() = std::move(newMaker);
}

bool checkCurrentSongPlayable() {
    SongManager* songs = SongManager::getInstance();
    if (songs->getIsSongPlayable())
        return true;
    static std::set<int32_t> logged;
    if (const SongModel* song = songs->getSong()) {
        // The second part of the insert's result is true just for a new ID: another try at song 7
        // alerts again but logs nothing.
        if (logged.insert(song->getID()).second)
            std::fprintf(stderr, "song %d: its chart song/%s could not be read\n", song->getID(),
                         song->getFileName().c_str());
    }
    CPlatformDelegate::getInstance()->doAlert(getLocalString("song_load_failed"));
    return false;
}

bool pushGameScene() {
    if (!checkCurrentSongPlayable())
        return false;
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
    if (!songs->loadSong(songID)) {
        // Called for its alert and log line; the failed load already decides the answer.
        checkCurrentSongPlayable();
        return "the chart of the song with the ID " + std::to_string(songID) + " could not be read";
    }
    if (!pushGameScene())
        return "the game scene could not be made";
    return "";
}
