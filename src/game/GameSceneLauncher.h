#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace stagekit {
class Scene;
}

// The one way the menus start a run: a new game scene for the current song is pushed on the
// running scene. The screens never name the game scene's class; whoever builds it installs
// the maker once at start-up.
using GameSceneMaker = std::function<stagekit::Scene*()>;
void setGameSceneMaker(GameSceneMaker maker);

// Pushes a new game scene of the current song; false, and nothing pushed, without a maker,
// when it makes none, or when the song cannot be played (see checkCurrentSongPlayable).
bool pushGameScene();

// Whether the current song has a chart that gives tiles. When it has not, the player is told
// ("song_load_failed") and the chart's name is logged, once per song, on stderr: a run or a
// listen of it would never get a tile, so the screen asking stays where it is.
bool checkCurrentSongPlayable();

// A deep link's way in: makes `songID` the current song and pushes a run of it. Returns ""
// once pushed, otherwise why not, in words for the player or the page.
std::string pushGameSceneOfSong(int32_t songID);
