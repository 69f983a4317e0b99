/*
 * Builds a hidden flash from two centred theme frames and replays it on demand: startSpot shows it
 * and animates both pieces, and changeTheme swaps their pictures. init must have made both sprites
 * before either is called.
 */
#include "game/BlockSpot.h"

#include "game/ThemeFrames.h"

#include "data/GameData.h"

#include "stagekit/actions/ActionInterval.h"

using namespace stagekit;

namespace {
const char* const kInnerFrame = "block_%s_light_spot_1.png";
const char* const kOuterFrame = "block_%s_light_spot_2.png";
} // namespace

void BlockSpot::prepareForRun() {
    theme_frames::themed(kInnerFrame);
    theme_frames::themed(kOuterFrame);
}

bool BlockSpot::init() {
    if (!Sprite::init())
        return false;
    float side = GameData::getInstance()->getBlockUnitWidth() / 2.0f;
    setContentSize(Size(side, side));
    Vec2 centre(side / 2.0f, side / 2.0f);
    _inner = theme_frames::sprite(theme_frames::themed(kInnerFrame));
    _inner->setPosition(centre);
    addChild(_inner);
    _outer = theme_frames::sprite(theme_frames::themed(kOuterFrame));
    _outer->setPosition(centre);
    addChild(_outer);
    setVisible(false);
    return true;
}

void BlockSpot::startSpot() {
    setVisible(true);
    // ScaleTo and FadeOut begin from the sprite's current state, so a flash started while the last
    // one still runs needs the old actions stopped and scale and opacity put back first.
    _inner->stopAllActions();
    _outer->stopAllActions();
    _outer->setOpacity(255);
    _inner->setScale(1.0f);
    _outer->setScale(1.0f);
    _inner->runAction(ScaleTo::create(0.2f, 0.01f));
    _outer->runAction(Spawn::create(ScaleTo::create(0.2f, 3.0f), FadeOut::create(0.3f), nullptr));
}

void BlockSpot::changeTheme() {
    theme_frames::show(_inner, theme_frames::themed(kInnerFrame));
    theme_frames::show(_outer, theme_frames::themed(kOuterFrame));
}
