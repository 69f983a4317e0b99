#pragma once

namespace stagekit {
class Node;
class Scale9Sprite;
} // namespace stagekit

// Gives a list row (or any panel-like node) the shared rounded background: the nine-patch
// frame "item_bg.9.png", 18 points wider and taller than the node, centred on it and added as
// its child. Returns the background, or null (and adds nothing) when the node is null or the
// frame is not in the sprite-frame cache.
stagekit::Scale9Sprite* create_9scale_item_bg(stagekit::Node* node);
