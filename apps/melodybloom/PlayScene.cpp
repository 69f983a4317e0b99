/*
 * Pushes the game scene from the factory on the first entry and ends the program on the next, or
 * at once when there is none.
 */
#include "apps/melodybloom/PlayScene.h"

#include "stagekit/director/Director.h"

#include <new>

PlayScene* PlayScene::create(GameFactory makeGame) {
    return stagekit::autoreleaseIfInitialised(new (std::nothrow) PlayScene(std::move(makeGame)),
                                              [](PlayScene* scene) { return scene->init(); });
}

void PlayScene::onEnter() {
    stagekit::Scene::onEnter();
    stagekit::Director* director = stagekit::Director::getInstance();
    if (_started) {
        director->end();
        return;
    }
    // Set before the push, so that the next entry ends the program.
    _started = true;
    stagekit::Scene* game = _makeGame ? _makeGame() : nullptr;
    if (game)
        director->pushScene(game);
    else
        director->end();
}
