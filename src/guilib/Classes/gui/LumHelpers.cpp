/*
 * Small interface helpers that make a sprite from a name, play a pop-in scale and shrink a label's
 * font. They keep no state between calls.
 */
#include "guilib/Classes/gui/LumHelpers.h"

#include <algorithm>

#include "stagekit/actions/ActionInterval.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"

stagekit::Sprite* lum_CreateSprite(const std::string& name) {
    stagekit::Sprite* sprite = nullptr;
    if (stagekit::SpriteFrame* frame =
            stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        sprite = stagekit::Sprite::createWithSpriteFrame(frame);
    else if (!name.empty())
        sprite = stagekit::Sprite::create(name);
    else
        sprite = stagekit::Sprite::create();
    if (!sprite)
        return stagekit::Sprite::create();
    sprite->setName(name);
    return sprite;
}

void lum_RunPopIn(stagekit::Node* node) {
    // Both scales are absolute, so the node ends at 1.0 whatever scale it started from.
    node->runAction(stagekit::Sequence::create(stagekit::ScaleTo::create(0.15f, 1.05f),
                                               stagekit::ScaleTo::create(0.1f, 1.0f)));
}

void lum_FitLabelWidth(stagekit::Label* label, float maxWidth) {
    if (!label || label->isCharMap() || maxWidth <= 0.0f)
        return;
    // Text widths follow the font size nearly in proportion; hinting can leave a point over,
    // so a few rounds close in on it.
    for (int round = 0; round < 4; ++round) {
        const float width = label->getContentSize().width;
        const float size = label->getSystemFontSize();
        if (width <= maxWidth || size <= 1.0f)
            return;
        // Width 300 at size 30 with a limit of 200 gives size 20. If that still measures 204, the
        // next round gives 20 * 200 / 204 - 1, about 18.6; the extra point keeps later rounds from
        // stalling just above the limit.
        label->setSystemFontSize(std::max(1.0f, size * maxWidth / width - (round ? 1.0f : 0.0f)));
    }
}
