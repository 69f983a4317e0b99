#include "guilib/Classes/gui/LumHelpers.h"

#include "stagekit/actions/ActionInterval.h"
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
    node->runAction(stagekit::Sequence::create(stagekit::ScaleTo::create(0.15f, 1.05f),
                                               stagekit::ScaleTo::create(0.1f, 1.0f)));
}
