// The desktop's and the page's Back key in a run.
#include "game/PauseOnBack.h"

#include "app/Names.h"
#include "game/GameScene.h"
#include "tests/support/Stage.h"
#include "tests/support/game/GameSingletons.h"

#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerKeyboard.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stagekit;

namespace {

// Counts the "pause" posts while it lives.
class PauseCounter {
public:
    PauseCounter() {
        NotificationCenter::getInstance()->addObserver(
            this, [this](Ref*) { ++pauses; }, names::kPauseNotification, nullptr);
    }
    ~PauseCounter() { NotificationCenter::getInstance()->removeAllObservers(this); }
    int pauses = 0;
};

} // namespace

TEST(PauseOnBack, TheBackKeyPostsPauseOnlyWhileTheGameSceneRuns) {
    Stage stage;
    PauseCounter counter;
    pauseRunsOnBackKey();
    // The scenes still hear the key after it.
    std::vector<KeyCode> heard;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&heard](KeyCode key, Event*) { heard.push_back(key); };
    stage.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    stage.run(Scene::create());
    stage.key(KeyCode::KEY_BACK);
    EXPECT_EQ(counter.pauses, 0);

    stage.run(GameScene::create());
    stage.key(KeyCode::KEY_A);
    stage.key(KeyCode::KEY_MENU);
    EXPECT_EQ(counter.pauses, 0);
    stage.key(KeyCode::KEY_BACK);
    EXPECT_EQ(counter.pauses, 1);
    stage.keyRelease(KeyCode::KEY_BACK); // once per press
    EXPECT_EQ(counter.pauses, 1);
    EXPECT_EQ(heard, (std::vector<KeyCode>{KeyCode::KEY_BACK, KeyCode::KEY_A, KeyCode::KEY_MENU,
                                           KeyCode::KEY_BACK}));

    // The game scene started the game's managers.
    stage.run(Scene::create());
    dropGameSingletons();
}
