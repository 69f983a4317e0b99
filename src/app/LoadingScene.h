#pragma once

namespace stagekit {
class Sprite;
}

#include "guilib/Classes/gui/CSceneEx.h"

#include <functional>

namespace stagekit {
class Texture2D;
}

// The first scene: shows the splash while the splash logo loads in the background, then loads
// the shared sprite sheets, sounds and managers and replaces itself by the next scene.
class LoadingScene : public CSceneEx {
public:
    // Makes the scene the loading step goes to; null when it cannot be made.
    using NextSceneFactory = std::function<stagekit::Scene*()>;

    static LoadingScene* create();
    ~LoadingScene() override;

    // The scene after loading, for every loading scene from now on; null puts back the
    // game's own, the home scene.
    static void setNextSceneFactory(NextSceneFactory factory);

    void onEnter() override;
    void onExit() override;

    // The splash, and the asynchronous load of the splash logo.
    void extendSplash(stagekit::Sprite* splash);
    void initView();
    // The loading step, on the main thread once the logo has loaded (or failed to).
    void loadedCallback(stagekit::Texture2D* texture);
    // Asks the platform and the rewarded-video bridge to start loading videos.
    void startLoadAds();
    // Replaces the running scene by the next one, once loaded; otherwise does nothing.
    void startGame(float delay);

    bool getIsLoaded() const { return _isLoaded; }

protected:
    LoadingScene() = default;

private:
    bool _isLoaded = false;
};
