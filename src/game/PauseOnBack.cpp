/*
 * Registers one keyboard listener that turns Back into a pause when the running scene is a
 * GameScene.
 */
#include "game/PauseOnBack.h"

#include "app/AppDelegate.h"
#include "game/GameScene.h"

#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerKeyboard.h"

using namespace stagekit;

void pauseRunsOnBackKey() {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [](KeyCode key, Event*) {
        // The scene is looked up at each press, and the cast gives null for other scenes.
        if (key == KeyCode::KEY_BACK &&
            dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene()))
            AppDelegate::pauseRun();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
}
