#include "game/ThemeFrames.h"

#include "data/ThemeManager.h"

#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"

namespace theme_frames {

std::string themed(const char* pattern) {
    // The theme's text comes from a fixed table, but it is still spliced, never formatted.
    std::string name(pattern);
    std::string::size_type at = name.find("%s");
    if (at != std::string::npos)
        name.replace(at, 2, ThemeManager::getInstance()->getThemeStr());
    return name;
}

stagekit::Sprite* sprite(const std::string& frameName) {
    if (stagekit::Sprite* found = stagekit::Sprite::createWithSpriteFrameName(frameName))
        return found;
    return stagekit::Sprite::create();
}

void show(stagekit::Sprite* sprite, const std::string& frameName) {
    if (!sprite)
        return;
    if (stagekit::SpriteFrame* frame =
            stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
        sprite->setSpriteFrame(frame);
}

float fill(float target, float size) {
    return size > 0.0f ? target / size : 1.0f;
}

} // namespace theme_frames
