#pragma once

#include <string>

namespace stagekit {
class Label;
class Node;
class Sprite;
} // namespace stagekit

// A sprite from a name that is a sprite-frame name or an image file name, the frame cache
// tried first. Never null: a name that resolves to nothing gives an empty sprite without a
// node name; otherwise the sprite's node name is `name`. Autoreleased.
stagekit::Sprite* lum_CreateSprite(const std::string& name);

// The pop-in of a dialog's panel: up to 1.05 in 0.15 s, then back to 1.0 in 0.1 s.
void lum_RunPopIn(stagekit::Node* node);

// The smallest font size text is drawn at, in design units: 10 pixels on a 360 × 640 phone.
constexpr float kLabelSizeFloor = 20.0f;

// A one-line font label wider than `maxWidth` takes a smaller font size so that it fits: texts
// of longer languages stay inside their tile, button or ribbon. Never below kLabelSizeFloor
// (or its size if smaller): a text still too wide there ends in "…" where it fits. Its scale
// is left alone, for the actions that pulse it. A label that fits, or a character-map one, is
// left as it is.
void lum_FitLabelWidth(stagekit::Label* label, float maxWidth);

// Cuts the label's text at its end, a whole character at a time, until the text with "…" is no
// wider than `maxWidth` (or no longer than `maxHeight` when that is positive: wrapped text).
// Text that fits is left whole.
void lum_EllipsizeLabel(stagekit::Label* label, float maxWidth, float maxHeight = 0.0f);
