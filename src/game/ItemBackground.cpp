/*
 * Builds a stretched frame slightly larger than a node and hangs it on that node as a child.
 */
#include "game/ItemBackground.h"

#include "stagekit/nodes/Scale9Sprite.h"

namespace {
const char* const kFrame = "item_bg.9.png";
const stagekit::Rect kCapInsets(30, 30, 142, 125);
// The background reaches this far past the node on each axis, half on each side.
constexpr float kOverhang = 18.0f;
} // namespace

stagekit::Scale9Sprite* create_9scale_item_bg(stagekit::Node* node) {
    if (!node)
        return nullptr;
    stagekit::Scale9Sprite* background =
        stagekit::Scale9Sprite::createWithSpriteFrameName(kFrame, kCapInsets);
    if (!background)
        return nullptr;
    // Read once, so the node needs its final size before this call. A 200 by 100 node gets a 218
    // by 118 background, 9 points past each edge.
    const stagekit::Size& size = node->getContentSize();
    background->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    background->setContentSize(stagekit::Size(size.width + kOverhang, size.height + kOverhang));
    background->setPosition(size.width / 2, size.height / 2);
    node->addChild(background);
    return background;
}
