#pragma once

#include "apps/common/DesktopApp.h"

// The gallery's start-up: a delegate of its own that lets the file loader read the package's
// scrambled pictures, fits the design area to the frame (720 wide, or 1280 high on a frame
// wider than that) and puts the gallery
// (or the scene asked for) on stage at once; no loading scene, nothing of the game.
class GalleryStartUp : public DesktopLaunch {
public:
    std::unique_ptr<stagekit::Application> makeDelegate() override;
    void setNextScene(SceneFactory next) override { _next = std::move(next); }
    bool isStartingUp(stagekit::Scene*) const override { return false; }

private:
    SceneFactory _next;
};
