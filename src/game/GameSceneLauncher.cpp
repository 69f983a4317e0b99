/*
 * Keeps one process-wide maker in a function-local static, constructed on first use so that
 * installing it does not depend on static initialisation order, and pushes the scene it makes.
 */
#include "game/GameSceneLauncher.h"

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
