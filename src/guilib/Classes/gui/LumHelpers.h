#pragma once

#include <string>

namespace stagekit {
class Sprite;
}

// A sprite from a name that is a sprite-frame name or an image file name, the frame cache
// tried first. Never null: a name that resolves to nothing gives an empty sprite without a
// node name; otherwise the sprite's node name is `name`. Autoreleased.
stagekit::Sprite* lum_CreateSprite(const std::string& name);
