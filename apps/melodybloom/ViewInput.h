#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/events/EventKeyboard.h"
#include "stagekit/events/EventTouch.h"

namespace stagekit {
class Node;
}

// Fingers and keys put in through the running view, in device points as the platform delivers
// them, so that what reacts is what a player's touch would reach. No frame is stepped.
namespace view_input {

void touch(stagekit::EventTouch::EventCode phase, int finger, const stagekit::Vec2& designPoint);
// Where a finger tapping `node` lands: the middle of its content, in design coordinates.
stagekit::Vec2 middleOf(const stagekit::Node* node);
// Whether the middle of `node` is on the screen and nothing on its way up is hidden.
bool isShown(const stagekit::Node* node);
void keyDown(stagekit::KeyCode key);
void keyUp(stagekit::KeyCode key);

} // namespace view_input
