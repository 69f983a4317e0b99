#include "song/SongKeyboardManager.h"

#include "data/GameData.h"

#include "stagekit/actions/ActionInterval.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/UserDefault.h"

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
        // Placed at the band's middle but hung below it, so its pulse grows around that point.
        const float tipHeight = tip->getContentSize().height;
        if (tipHeight > 0)
            tip->setAnchorPoint(
                stagekit::Vec2(0.5f, 0.5f + band * (0.5f - kTipCentre) / tipHeight));
        tip->setPosition(column * (static_cast<float>(i) + 0.5f), band / 2);
        tip->runAction(stagekit::RepeatForever::create(
            stagekit::Sequence::create(stagekit::ScaleTo::create(kPulseSeconds, kPulseScale),
                                       stagekit::ScaleTo::create(kPulseSeconds, 1.0f), nullptr)));
        guide->addChild(tip);
    }
    return guide;
}
