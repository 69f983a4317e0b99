#include "song/SongKeyboardManager.h"

#include "data/GameData.h"

#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/UserDefault.h"

#include <string>

namespace {

const char* const kKeyCodeKey = "key_code";
const int32_t kDefaultKeyCodes[SongKeyboardManager::kColumnCount] = {121, 139, 124, 126};
const char* const kTipsSheet = "img/keyboar_tips.plist";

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
