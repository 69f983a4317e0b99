#pragma once

#include <string>

namespace stagekit {
class Sprite;
}

// Tile pictures named after the current theme: "block_%s.png" with the theme's text.
namespace theme_frames {

// `pattern` with its one "%s" replaced by the current theme's text; the name stays valid.
const std::string& themed(const char* pattern);
// A sprite showing the frame of that name, or an empty sprite (which draws nothing) when the
// frame cache does not have it.
stagekit::Sprite* sprite(const std::string& frameName);
// Shows the frame of that name on `sprite`; a frame the cache lacks leaves it as it is.
void show(stagekit::Sprite* sprite, const std::string& frameName);
// `target` ÷ `size`, or 1 when a missing frame leaves no size to scale.
float fill(float target, float size);

} // namespace theme_frames
