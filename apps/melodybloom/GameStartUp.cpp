/*
 * Forwards start-up to the app delegate and loading scene, keeping no state; start-up counts as
 * running while a LoadingScene shows.
 */
#include "apps/melodybloom/GameStartUp.h"

#include "app/AppDelegate.h"
#include "app/LoadingScene.h"

std::unique_ptr<stagekit::Application> GameStartUp::makeDelegate() {
    return std::make_unique<AppDelegate>();
}

void GameStartUp::setNextScene(SceneFactory next) {
    LoadingScene::setNextSceneFactory(std::move(next));
}

bool GameStartUp::isStartingUp(stagekit::Scene* scene) const {
    return dynamic_cast<LoadingScene*>(scene) != nullptr;
}
