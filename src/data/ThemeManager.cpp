/*
 * Loads the theme list, keeps which theme is chosen and answers colour and background questions
 * from it. The constructor fills the list first, then turns the stored number into a pointer into
 * that list. Switching themes exchanges the loaded tile sheets, moves the pointer and writes the
 * number back. Type and pointer are kept apart because the type may name a theme the list lacks;
 * the getters then use fallbacks.
 */
#include "data/ThemeManager.h"

#include <rapidjson/document.h>

#include "app/DataCodec.h"
#include "app/JsonFields.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/UserDefault.h"
#include "stagekit/render/TextureCache.h"

namespace {

const stagekit::Color3B kWhite{255, 255, 255};

} // namespace

ThemeManager::ThemeManager() {
    loadThemes();
    int stored = stagekit::UserDefault::getInstance()->getIntegerForKey(kStoreKey, 0);
    // The number is not checked against the enum: a stored 42 leaves _current null, and
    // getThemeStr gives "black".
    _currentType = static_cast<THEME_TYPE>(stored);
    _current = getTheme(_currentType);
}

ThemeManager::~ThemeManager() {
    for (ThemeModel* theme : _themes)
        theme->release();
}

void ThemeManager::loadThemes() {
    rapidjson::Document doc;
    if (!readJsonFile(kListFile, doc) || !doc.IsArray())
        return;
    for (const auto& item : doc.GetArray()) {
        // The limit counts accepted themes, so skipped values use up no place.
        if (static_cast<int>(_themes.size()) >= kMaxThemes)
            break;
        // A stray value is no theme: as a default black theme it would shadow the real one.
        if (!item.IsObject())
            continue;
        ThemeModel* theme = ThemeModel::create();
        // Without a text here the theme stays THEME_BLACK; getTheme returns the first match, so
        // the order in the file matters.
        auto type = item.FindMember("type");
        if (type != item.MemberEnd() && type->value.IsString())
            theme->setType(parseThemeType(type->value.GetString()));
        theme->setBgIndex(intField(item, "bg", theme->getBgIndex()));
        theme->setPressColor(colorField(item, "press_color", kWhite));
        theme->setScoreColor(colorField(item, "score_color", kWhite));
        theme->setIsCartoon(trueField(item, "iscartoon"));
        // The vector holds plain pointers, so this reference keeps the theme alive until the
        // destructor releases it.
        theme->retain();
        _themes.push_back(theme);
    }
    _themeCount = static_cast<int>(_themes.size());
}

ThemeModel* ThemeManager::getTheme(THEME_TYPE type) const {
    for (ThemeModel* theme : _themes) {
        if (theme->getType() == type)
            return theme;
    }
    return nullptr;
}

std::string ThemeManager::getSheetFile(THEME_TYPE type) {
    const char* text = themeTypeText(type);
    return std::string("img/block_") + (text ? text : "black") + ".plist";
}

void ThemeManager::setCurrentThemeType(THEME_TYPE type) {
    if (type == _currentType)
        return;
    // One theme's tiles show at a time: the others' pictures would only take memory.
    stagekit::SpriteFrameCache* frames = stagekit::SpriteFrameCache::getInstance();
    const std::string previous = getSheetFile(_currentType);
    if (frames->isSpriteFramesWithFileLoaded(previous)) {
        frames->addSpriteFramesWithFile(getSheetFile(type));
        const std::string text = themeTypeText(_currentType) ? themeTypeText(_currentType) : "";
        // Looked up before the old frames are removed, since the texture is reached through one of
        // them.
        stagekit::SpriteFrame* tile = frames->getSpriteFrameByName("block_" + text + ".png");
        stagekit::Texture2D* sheet = tile ? tile->getTexture() : nullptr;
        frames->removeSpriteFramesFromFile(previous);
        // Tiles on screen keep the picture until they show the new theme's frames.
        if (sheet)
            stagekit::TextureCache::getInstance()->removeTexture(sheet);
    }
    // Changed only now, because the steps above still need the old type to find the previous
    // sheet.
    _currentType = type;
    _current = getTheme(type);
    stagekit::UserDefault::getInstance()->setIntegerForKey(kStoreKey, type);
}

std::string ThemeManager::getThemeStr() const {
    const char* text = themeTypeText(_currentType);
    return text ? text : "black";
}

stagekit::Color3B ThemeManager::getThemePressColor() const {
    return _current ? _current->getPressColor() : kWhite;
}

stagekit::Color3B ThemeManager::getThemeScoreColor() const {
    return _current ? _current->getScoreColor() : kWhite;
}

int ThemeManager::getThemeBgIndex() const {
    return _current ? _current->getBgIndex() : 0;
}
