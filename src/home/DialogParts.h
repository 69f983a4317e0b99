#pragma once

#include "guilib/Classes/gui/MySprite.h"
#include "stagekit/base/Color.h"
#include "stagekit/base/Geometry.h"

#include <string>

namespace stagekit {
class Label;
class Node;
class Sprite;
} // namespace stagekit

class DialogLayer;

// The pieces the light dialogs of the home screens share.

// The dialog's container: the picture `image` centred on the window, 20 points above the
// middle, added to the dialog and set as its container. Never null.
stagekit::Sprite* addDialogContainer(DialogLayer* dialog, const std::string& image);

// The white close button at `position` in the container, closing the dialog; set as its
// closer. Null only when the button cannot be made at all.
MySprite* addDialogCloser(DialogLayer* dialog, const stagekit::Vec2& position);

// A button from a sprite-frame name (an image file of that name when the frame is missing),
// named after it. Null only when the button cannot be made at all.
MySprite* createDialogButton(const std::string& frameName, const MySprite::Callback& callback,
                             EClickEffect effect);

// A text in `font` and `colour`, anchored in its middle.
stagekit::Label* createDialogText(const std::string& text, const std::string& font, float size,
                                  const stagekit::Color3B& colour = stagekit::Color3B::kWhite);

// The title of a rate, feedback or quit dialog: the string of `key` in the language's title
// font, centred 60 points below the top of `container`.
stagekit::Label* addDialogTitle(stagekit::Node* container, const std::string& key);

// `child` centred on `parent`.
void addCentred(stagekit::Node* parent, stagekit::Node* child);
