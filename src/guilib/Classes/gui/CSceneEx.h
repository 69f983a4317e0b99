#pragma once

#include "stagekit/events/EventKeyboard.h"
#include "stagekit/nodes/Scene.h"

namespace stagekit {
class EventListenerKeyboard;
}

// Base of every full screen: turns the hardware Back and Menu keys into two overridable
// operations and knows whether the scene is on stage. The keyboard listener exists only
// while the scene is on stage.
class CSceneEx : public stagekit::Scene {
public:
    virtual void onKeyPressed(stagekit::KeyCode keyCode, stagekit::Event* event);
    // Back calls onkeyBack(), Menu calls onKeyMenu(); other keys are ignored.
    virtual void onKeyReleased(stagekit::KeyCode keyCode, stagekit::Event* event);
    // Ends the application through the director.
    virtual void end();
    virtual bool getIsActive() const { return _isActive; }
    virtual void setIsActive(bool active) { _isActive = active; }
    virtual void onkeyBack() {}
    virtual void onKeyMenu() {}

    void onEnter() override;
    void onExit() override;

protected:
    CSceneEx() = default;
    ~CSceneEx() override;

private:
    void removeKeyboardListener();

    bool _isActive = false;
    stagekit::EventListenerKeyboard* _keyboardListener = nullptr;
};
