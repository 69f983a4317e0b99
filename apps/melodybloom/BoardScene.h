#pragma once

#include "stagekit/nodes/Scene.h"

class AutoPlayer;
class BlocksLayer;

// A plain scene with the board of the package's first song on a dark ground, played by the bot
// from its start tile on: the board as the game shows it, without the game scene around it.
class BoardScene : public stagekit::Scene {
public:
    STAGEKIT_CREATE_FUNC(BoardScene)
    bool init() override;

    BlocksLayer* getBoard() const { return _board; }
    AutoPlayer* getPlayer() const { return _player; }

protected:
    BoardScene() = default;

private:
    BlocksLayer* _board = nullptr; // children of the scene
    AutoPlayer* _player = nullptr;
};
