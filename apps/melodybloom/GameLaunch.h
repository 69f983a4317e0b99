#pragma once

class BlocksLayer;
namespace stagekit {
class Node;
class Scene;
} // namespace stagekit

// The desktop's way into a run: the game scene for the current song, and its bot.

// A new game scene for the current song; null when it cannot be made.
stagekit::Scene* createGameScene();
// The board somewhere under `node`, or null.
BlocksLayer* findBoard(stagekit::Node* node);
// Plays the run of `game` by itself once its board is there, missing the row `missRow` (none
// when negative): letting it go by, or with `wrongCell` tapping an empty cell of it.
void attachAutoPlayer(stagekit::Scene* game, int missRow, bool wrongCell = false);
