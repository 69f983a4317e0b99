/*
 * Chooses the interface language at start and swaps its texts and pictures when it changes. init
 * reads the language list first, because loadLanguage asks that list whether a language has files
 * of its own, and then takes the stored number or else the device's language. Starting up and
 * changing later both go through loadLanguage, which drops the old folder's frames, adds the new
 * ones and reloads the strings. The current language and the loaded folder are kept apart, since
 * an unsupported language keeps its number while English files are shown.
 */
#include "language/MultiLanguageManager.h"

#include "app/Names.h"

#include <cstdio>
#include <rapidjson/document.h>

#include "app/CPlatformDelegate.h"
#include "language/CStrinCfg.h"
#include "stagekit/director/Application.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"
#include "stagekit/render/TextureCache.h"

namespace {

// Folder keys of the values 0..16; Thai (17) has no folder of its own.
const char* const kFolderKeys[] = {
    "english",    "chinese", "chinese_tradition", "french", "italian",   "german",
    "spanish",    "dutch",   "russian",           "korean", "japanese",  "hungarian",
    "portuguese", "arabic",  "norwegian",         "polish", "vietnamese"};
constexpr int kFolderCount = sizeof(kFolderKeys) / sizeof(kFolderKeys[0]);

// Keys the language list may name as a "type"; the others read as English.
const LanguageType kAcceptedTypes[] = {
    LANGUAGE_ENGLISH,   LANGUAGE_CHINESE,  LANGUAGE_CHINESE_TRADITION, LANGUAGE_FRENCH,
    LANGUAGE_ITALIAN,   LANGUAGE_GERMAN,   LANGUAGE_SPANISH,           LANGUAGE_RUSSIAN,
    LANGUAGE_KOREAN,    LANGUAGE_JAPANESE, LANGUAGE_PORTUGUESE,        LANGUAGE_ARABIC,
    LANGUAGE_VIETNAMESE};

std::string folderFile(const std::string& folder, const char* file) {
    return "language/" + folder + "/" + file;
}

} // namespace

MultiLanguageManager::MultiLanguageManager() {
    _fonts.fill(kFont);
    _titleFonts.fill(kFont);
}

// Only the accepted types are compared, so "dutch" gives English although it has a folder key.
// Every accepted value is below kFolderCount, which keeps the table lookup in range; a type added
// to that list needs a folder key first.
LanguageType MultiLanguageManager::parse(const std::string& key) {
    for (LanguageType type : kAcceptedTypes) {
        if (key == kFolderKeys[type])
            return type;
    }
    return LANGUAGE_ENGLISH;
}

std::string MultiLanguageManager::toString(int type) {
    return type >= 0 && type < kFolderCount ? kFolderKeys[type] : kFolderKeys[0];
}

// Codes are compared whole and with case: "fr" gives French, while "fr-FR" or "FR" matches nothing
// and gives English. The country counts for "zh" alone.
LanguageType MultiLanguageManager::languageForDevice(const std::string& languageCode,
                                                     const std::string& countryCode) {
    struct Code {
        const char* code;
        LanguageType type;
    };
    static const Code kCodes[] = {
        {"en", LANGUAGE_ENGLISH},   {"fr", LANGUAGE_FRENCH},     {"it", LANGUAGE_ITALIAN},
        {"de", LANGUAGE_GERMAN},    {"es", LANGUAGE_SPANISH},    {"nl", LANGUAGE_DUTCH},
        {"ru", LANGUAGE_RUSSIAN},   {"ko", LANGUAGE_KOREAN},     {"ja", LANGUAGE_JAPANESE},
        {"hu", LANGUAGE_HUNGARIAN}, {"pt", LANGUAGE_PORTUGUESE}, {"ar", LANGUAGE_ARABIC},
        {"nb", LANGUAGE_NORWEGIAN}, {"pl", LANGUAGE_POLISH},     {"vi", LANGUAGE_VIETNAMESE},
        {"th", LANGUAGE_THAI}};
    if (languageCode == "zh") {
        if (countryCode == "CN")
            return LANGUAGE_CHINESE;
        if (countryCode == "TW" || countryCode == "HK" || countryCode == "SG" ||
            countryCode == "MO")
            return LANGUAGE_CHINESE_TRADITION;
        // Chinese with any other country, or with an empty one, reads as English rather than as
        // either script.
        return LANGUAGE_ENGLISH;
    }
    for (const Code& c : kCodes) {
        if (languageCode == c.code)
            return c.type;
    }
    return LANGUAGE_ENGLISH;
}

LanguageType MultiLanguageManager::deviceLanguage() {
    const char* code = stagekit::Application::getCurrentLanguageCode();
    // A std::string must not be built from a null pointer, so a missing code becomes an empty one,
    // which languageForDevice turns into English.
    std::string language = code ? code : "";
    std::string country;
    if (language == "zh") {
        country = CPlatformDelegate::getInstance()->getCurrentCountry();
        std::fprintf(stderr, "Country Code: %s\n", country.c_str());
    }
    return languageForDevice(language, country);
}

// A missing file, a parse error or a root that is not an array leaves the count at 0.
// isLanguageSupport then refuses every type and loadLanguage falls back to the English folder.
void MultiLanguageManager::readLanguageList(const std::string& path) {
    _entryCount = 0;
    auto* files = stagekit::FileUtils::getInstance();
    if (!files->isFileExist(path))
        return;
    std::string text = files->getStringFromFile(path);
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deep nesting in the file cannot exhaust the call
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsArray())
        return;
    for (const auto& item : doc.GetArray()) {
        // The list has one place per language; extra elements are ignored.
        if (_entryCount >= kMaxEntries)
            break;
        if (!item.IsObject())
            continue;
        // A fresh entry for each element keeps values of the previous one from leaking in:
        // {"name": "X"} becomes a supported English entry called X.
        LanguageEntry entry;
        auto type = item.FindMember("type");
        if (type != item.MemberEnd() && type->value.IsString())
            entry.type = parse(type->value.GetString());
        auto name = item.FindMember("name");
        if (name != item.MemberEnd() && name->value.IsString())
            entry.name.assign(name->value.GetString(), name->value.GetStringLength());
        auto support = item.FindMember("support");
        // Leaving "support" out means supported, but once present it must be the JSON value true;
        // 1 or "true" switches the language off.
        entry.supported = support == item.MemberEnd() || support->value.IsTrue();
        _entries[_entryCount++] = entry;
    }
}

void MultiLanguageManager::init(const std::string& path) {
    readLanguageList(path);

    auto* store = stagekit::UserDefault::getInstance();
    LanguageType start;
    // English is stored as 0, so the key's presence, not its value, tells a saved choice from
    // none.
    if (store->hasKey(kStoreKey)) {
        int stored = store->getIntegerForKey(kStoreKey, LANGUAGE_ENGLISH);
        // A damaged value outside the enumeration starts in English.
        start = stored >= 0 && stored < LANGUAGE_COUNT ? static_cast<LanguageType>(stored)
                                                       : LANGUAGE_ENGLISH;
    } else {
        start = deviceLanguage();
    }
    // Not saved, so a device language is looked up again at each start until changeLanguage stores
    // a choice.
    loadLanguage(start, false);
}

// Frames are dropped only while the picture file exists and its texture is still cached; otherwise
// the frame cache is left as it is.
void MultiLanguageManager::unloadLanguageFrames(const std::string& folder) {
    std::string picture = folderFile(folder, "multilanguage.png");
    auto* files = stagekit::FileUtils::getInstance();
    if (!files->isFileExist(picture))
        return;
    if (!stagekit::TextureCache::getInstance()->getTextureForKey(picture))
        return;
    stagekit::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
        folderFile(folder, "multilanguage.plist"));
}

void MultiLanguageManager::loadLanguageFrames(const std::string& folder) {
    std::string plist = folderFile(folder, "multilanguage.plist");
    if (stagekit::FileUtils::getInstance()->isFileExist(plist))
        stagekit::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

void MultiLanguageManager::loadLanguage(LanguageType type, bool save) {
    // The pictures to drop are those of the folder actually loaded: a language without texts
    // of its own loaded the English sheet, whose frames would otherwise shadow the next one's.
    if (!_framesFolder.empty())
        unloadLanguageFrames(_framesFolder);

    // Set before the lines below, which read it for the stored value and for the folder.
    _curLanguage = type;
    if (save)
        stagekit::UserDefault::getInstance()->setIntegerForKey(kStoreKey, _curLanguage);

    // With Thai (17) missing from the list, _curLanguage stays 17 while the folder becomes
    // "english".
    std::string folder = isLanguageSupport(_curLanguage) ? toString(_curLanguage) : "english";
    loadLanguageFrames(folder);
    _framesFolder = folder;

    // The path has to be set before loadString, which takes none itself.
    CStrinCfg::setStringFile(folderFile(folder, "strMap.xml"));
    CSingleton<CStrinCfg>::getInstance().loadString();
}

// The notification goes out after the load, so that nodes reacting to it find the new texts and
// frames.
void MultiLanguageManager::changeLanguage(LanguageType type) {
    loadLanguage(type, true);
    stagekit::NotificationCenter::getInstance()->postNotification(names::kLanguageNotification);
}

// The first entry of the type wins, and an unlisted language gives an empty name.
std::string MultiLanguageManager::getCurLanguageDisplayName() const {
    for (int i = 0; i < _entryCount; ++i) {
        if (_entries[i].type == _curLanguage)
            return _entries[i].name;
    }
    return std::string();
}

// With several entries of one type, a single supported one is enough.
bool MultiLanguageManager::isLanguageSupport(int type) const {
    for (int i = 0; i < _entryCount; ++i) {
        if (_entries[i].type == type && _entries[i].supported)
            return true;
    }
    return false;
}

std::string MultiLanguageManager::getLanguageFont(int type) const {
    return type >= 0 && type < LANGUAGE_COUNT ? _fonts[type] : _fonts[LANGUAGE_ENGLISH];
}

std::string MultiLanguageManager::getLanguageTitleFont() const {
    int type = _curLanguage;
    return type >= 0 && type < LANGUAGE_COUNT ? _titleFonts[type] : _titleFonts[LANGUAGE_ENGLISH];
}
