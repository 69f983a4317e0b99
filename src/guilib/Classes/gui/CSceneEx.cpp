/*
 * Routes key events to the scene's overridable handlers through a listener that is created on
 * enter and dropped on exit, with the destructor as a last resort. The press handler is empty
 * here; Back and Menu act on release.
 */
#include "guilib/Classes/gui/CSceneEx.h"

#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerKeyboard.h"

CSceneEx::~CSceneEx() {
    removeKeyboardListener();
}

void CSceneEx::onKeyPressed(stagekit::KeyCode, stagekit::Event*) {}

// An override that does not call this loses the Back and Menu operations.
void CSceneEx::onKeyReleased(stagekit::KeyCode keyCode, stagekit::Event*) {
    if (keyCode == stagekit::KeyCode::KEY_BACK)
        onkeyBack();
    else if (keyCode == stagekit::KeyCode::KEY_MENU)
        onKeyMenu();
}

void CSceneEx::end() {
    stagekit::Director::getInstance()->end();
}

void CSceneEx::onEnter() {
    stagekit::Scene::onEnter();
    _isActive = true;

    // A fresh listener every time the scene comes on stage (after a pushed scene is popped too).
    removeKeyboardListener();
    _keyboardListener = stagekit::EventListenerKeyboard::create();
    // The extra reference keeps the pointer valid until removeKeyboardListener releases it.
    _keyboardListener->retain();
    _keyboardListener->onKeyPressed = [this](stagekit::KeyCode key, stagekit::Event* event) {
        onKeyPressed(key, event);
    };
    _keyboardListener->onKeyReleased = [this](stagekit::KeyCode key, stagekit::Event* event) {
        onKeyReleased(key, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
}

void CSceneEx::onExit() {
    removeKeyboardListener();
    stagekit::Scene::onExit();
    _isActive = false;
}

void CSceneEx::removeKeyboardListener() {
    if (!_keyboardListener)
        return;
    if (getEventDispatcher())
        getEventDispatcher()->removeEventListener(_keyboardListener);
    _keyboardListener->release();
    // Null marks it as removed, so onExit followed by the destructor releases it once.
    _keyboardListener = nullptr;
}
