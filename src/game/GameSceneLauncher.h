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

// Pushes a new game scene; false, and nothing pushed, without a maker or when it makes none.
bool pushGameScene();

// A deep link's way in: makes `songID` the current song and pushes a run of it. Returns ""
// once pushed, otherwise why not, in words for the player or the page.
std::string pushGameSceneOfSong(int32_t songID);
