#pragma once

#include <string>

namespace stagekit {
class Node;
class Sprite;
} // namespace stagekit

// A sprite from a name that is a sprite-frame name or an image file name, the frame cache
// tried first. Never null: a name that resolves to nothing gives an empty sprite without a
// node name; otherwise the sprite's node name is `name`. Autoreleased.
stagekit::Sprite* lum_CreateSprite(const std::string& name);

// The pop-in of a dialog's panel: up to 1.05 in 0.15 s, then back to 1.0 in 0.1 s.
void lum_RunPopIn(stagekit::Node* node);
