#include "game/ThemeFrames.h"

#include "data/ThemeManager.h"

#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"

#include <map>
#include <string_view>
#include <tuple>
#include <utility>

namespace theme_frames {

const std::string& themed(const char* pattern) {
    // Spliced once for each theme and pattern, as tiles are made all through a run; the names
    // stay where they are (main thread only), so a name given out is never taken back.
    static std::map<std::tuple<std::string, std::string>, std::string, std::less<>> names;
    const std::string theme = ThemeManager::getInstance()->getThemeStr();
    auto it = names.find(std::make_tuple(std::string_view(theme), std::string_view(pattern)));
    if (it != names.end())
        return it->second;
    // The theme's text comes from a fixed table, but it is still spliced, never formatted.
    std::string name(pattern);
    std::string::size_type at = name.find("%s");
    if (at != std::string::npos)
        name.replace(at, 2, theme);
    return names.emplace(std::make_tuple(theme, std::string(pattern)), std::move(name))
        .first->second;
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
    // Target 120 over size 80 gives 1.5; size 0 skips the division.
    return size > 0.0f ? target / size : 1.0f;
}

} // namespace theme_frames
