/*
 * Builds and swaps the picture behind a board, choosing the file by the background index
 * ThemeManager reports for the current theme. One function makes, scales and centres the sprite;
 * another later replaces just its frame, so that scale and position carry over. The particle
 * effects do not depend on the theme and hang on the node the caller passes.
 */
#include "data/ThemeBackground.h"

#include "app/GameConfig.h"
#include "data/ThemeManager.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

std::string themeBackgroundFile(int bgIndex) {
    return "img/game_bg_" + std::to_string(bgIndex) + ".jpg";
}

stagekit::Sprite* createThemeBackground() {
    const std::string file = themeBackgroundFile(ThemeManager::getInstance()->getThemeBgIndex());
    stagekit::Sprite* background = stagekit::Sprite::create(file);
    // The empty sprite keeps the calls below off a null pointer, and showThemeBackground can still
    // give it a picture later.
    if (!background)
        background = stagekit::Sprite::create();
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    GameConfig::coverWindow(background);
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    return background;
}

void showThemeBackground(stagekit::Sprite* background) {
    if (!background)
        return;
    const std::string file = themeBackgroundFile(ThemeManager::getInstance()->getThemeBgIndex());
    stagekit::Texture2D* texture = stagekit::TextureCache::getInstance()->addImage(file);
    if (!texture)
        return;
    // Keeping the old size keeps the scale chosen at creation fitting: with an old size of 720 x
    // 1280, a picture of 800 x 1400 shows just the 720 x 1280 part at its origin.
    stagekit::Size size = background->getContentSize();
    // A background that had no picture takes the new one whole.
    if (size.width <= 0.0f || size.height <= 0.0f)
        size = texture->getContentSize();
    background->setSpriteFrame(stagekit::SpriteFrame::createWithTexture(
        texture, stagekit::Rect(0.0f, 0.0f, size.width, size.height)));
}

namespace {
const char* const kLeftParticles = "particle/game_bg_1.plist";
const char* const kRightParticles = "particle/game_bg_2.plist";
constexpr float kParticleScale = 2.0f;
} // namespace

void addBackgroundParticles(stagekit::Node* parent, float width) {
    const struct {
        const char* file;
        float x;
    } particles[] = {{kLeftParticles, 0.0f}, {kRightParticles, width}};
    for (const auto& each : particles) {
        stagekit::ParticleSystemQuad* effect = stagekit::ParticleSystemQuad::create(each.file);
        // An effect that cannot be created is left out; the other one is still added.
        if (!effect)
            continue;
        effect->setPosition(each.x, 0.0f);
        effect->setScale(kParticleScale);
        effect->setAutoRemoveOnFinish(true);
        parent->addChild(effect, -1);
    }
}
