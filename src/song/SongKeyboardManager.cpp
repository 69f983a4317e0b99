#include "song/SongKeyboardManager.h"

#include "data/GameData.h"

#include "stagekit/actions/ActionInterval.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/UserDefault.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const char* const kKeyCodeKey = "key_code";
const int32_t kDefaultKeyCodes[SongKeyboardManager::kColumnCount] = {121, 139, 124, 126};
const char* const kTipsSheet = "img/keyboar_tips.plist";
const char* const kKeyTipFrame = "keyboard_tips/key_%d.png";
constexpr float kPulseScale = 1.15f;
constexpr float kPulseSeconds = 0.5f;
// Where a key cap's centre sits in its band, from the bottom: low enough that the start tile's
// label, in the middle of the same band, stays readable.
constexpr float kTipCentre = 0.22f;
// What a moved cap keeps free between itself and what it must not cover, at its largest.
constexpr float kTipGap = 4.0f;
// The caps while a run goes on: faint and small.
constexpr uint8_t kDimOpacity = 100;
constexpr float kDimScale = 0.4f;

stagekit::RepeatForever* pulse(float scale) {
    return stagekit::RepeatForever::create(
        stagekit::Sequence::create(stagekit::ScaleTo::create(kPulseSeconds, scale * kPulseScale),
                                   stagekit::ScaleTo::create(kPulseSeconds, scale), nullptr));
}

// Placed at the band's middle but hung below it, so its pulse grows around that point.
void hangBelowMiddle(stagekit::Node* tip, float band) {
    const float tipHeight = tip->getContentSize().height;
    if (tipHeight > 0)
        tip->setAnchorPoint(stagekit::Vec2(0.5f, 0.5f + band * (0.5f - kTipCentre) / tipHeight));
    tip->setPositionY(band / 2);
}

// The box a cap covers at its scale and at the top of its pulse, both.
stagekit::Rect pulsedBox(stagekit::Node* tip) {
    stagekit::Rect box = tip->getBoundingBox();
    const float scale = tip->getScale();
    tip->setScale(scale * kPulseScale);
    box = box.unionWithRect(tip->getBoundingBox());
    tip->setScale(scale);
    return box;
}

std::string defaultKeyCodeText() {
    std::string text;
    for (int i = 0; i < SongKeyboardManager::kColumnCount; ++i) {
        if (i > 0)
            text += ';';
        text += std::to_string(kDefaultKeyCodes[i]);
    }
    return text;
}

} // namespace

void SongKeyboardManager::init() {
    std::string text =
        stagekit::UserDefault::getInstance()->getStringForKey(kKeyCodeKey, defaultKeyCodeText());
    if (!text.empty()) {
        for (int32_t& code : _keyCodes)
            code = 0;
        int column = 0;
        for (const std::string& piece : GameData::split(text, ";")) {
            if (column >= kColumnCount)
                break;
            if (piece.empty())
                continue;
            _keyCodes[column++] = GameData::toInt(piece);
        }
    }
    stagekit::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTipsSheet);
}

int SongKeyboardManager::getBlockColIndex(int32_t keyCode) const {
    for (int i = 0; i < kColumnCount; ++i)
        if (_keyCodes[i] == keyCode)
            return i;
    return -1;
}

int32_t SongKeyboardManager::getKeyCode(int column) const {
    return column >= 0 && column < kColumnCount ? _keyCodes[column] : 0;
}

stagekit::Node* SongKeyboardManager::getKeyboardGuideInfo() const {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    float band = GameData::getInstance()->getBlockUnitHeight();
    if (band <= 0)
        band = win.height / kColumnCount;
    stagekit::Node* guide = stagekit::Node::create();
    guide->setContentSize(stagekit::Size(win.width, band));
    const float column = win.width / kColumnCount;
    for (int i = 0; i < kColumnCount; ++i) {
        char frame[64];
        std::snprintf(frame, sizeof frame, kKeyTipFrame, i);
        stagekit::Sprite* tip = stagekit::Sprite::createWithSpriteFrameName(frame);
        if (!tip)
            continue;
        hangBelowMiddle(tip, band);
        tip->setPositionX(column * (static_cast<float>(i) + 0.5f));
        tip->runAction(pulse(1.0f));
        guide->addChild(tip);
    }
    return guide;
}

void SongKeyboardManager::placeKeyTipsClearOf(stagekit::Node* guide,
                                              const stagekit::Rect& keepClear) {
    if (!guide)
        return;
    bool covers = false;
    float tipHeight = 0.0f;
    for (stagekit::Node* tip : guide->getChildren()) {
        covers = covers || pulsedBox(tip).intersectsRect(keepClear);
        tipHeight = std::max(tipHeight, tip->getContentSize().height);
    }
    if (!covers || tipHeight <= 0.0f)
        return;
    const float band = guide->getContentSize().height;
    const float below = keepClear.getMinY() - kTipGap;
    const float above = band - keepClear.getMaxY() - kTipGap;
    const float needed = tipHeight * kPulseScale;
    // Below is where the caps sit on every other band; above when only there they fit whole.
    const bool goBelow = below >= needed || (above < needed && below >= above);
    const float room = std::max(goBelow ? below : above, 0.0f);
    const float scale = std::min(1.0f, room / needed);
    const float centre = goBelow ? room / 2 : keepClear.getMaxY() + kTipGap + room / 2;
    for (stagekit::Node* tip : guide->getChildren()) {
        tip->stopAllActions();
        tip->setAnchorPoint(stagekit::Vec2(0.5f, 0.5f));
        tip->setPositionY(centre);
        tip->setScale(scale);
        tip->runAction(pulse(scale));
    }
}

void SongKeyboardManager::dimKeyTips(stagekit::Node* guide) {
    if (!guide)
        return;
    for (stagekit::Node* tip : guide->getChildren()) {
        tip->stopAllActions();
        hangBelowMiddle(tip, guide->getContentSize().height);
        tip->setOpacity(kDimOpacity);
        tip->setScale(kDimScale);
    }
}
