#include "stagekit/nodes/Scene.h"

#include "stagekit/director/Director.h"

namespace stagekit {

bool Scene::init() {
    if (!Node::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace stagekit
