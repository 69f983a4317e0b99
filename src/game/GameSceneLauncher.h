#pragma once

#include <functional>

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
