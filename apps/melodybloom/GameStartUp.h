#pragma once

#include "apps/common/DesktopApp.h"

// The game's start-up on the desktop: its application delegate, whose loading scene goes on to
// the home scene or to the scene asked for.
class GameStartUp : public DesktopLaunch {
public:
    std::unique_ptr<stagekit::Application> makeDelegate() override;
    void setNextScene(SceneFactory next) override;
    bool isStartingUp(stagekit::Scene* scene) const override;
};
