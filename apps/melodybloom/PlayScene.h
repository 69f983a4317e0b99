#pragma once

#include "stagekit/nodes/Scene.h"

#include <functional>

// The scene at the bottom of the stack for a run started from the command line, in the home
// screen's place: it pushes the run's game scene when it first comes on stage and ends the
// program when the run leaves it.
class PlayScene : public stagekit::Scene {
public:
    // Makes the run's game scene; null ends the program.
    using GameFactory = std::function<stagekit::Scene*()>;

    static PlayScene* create(GameFactory makeGame);

    void onEnter() override;

protected:
    explicit PlayScene(GameFactory makeGame) : _makeGame(std::move(makeGame)) {}

private:
    GameFactory _makeGame;
    bool _started = false;
};
