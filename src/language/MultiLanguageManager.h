#pragma once

#include <array>
#include <string>

#include "language/CSingleton.h"
#include "language/LanguageType.h"
#include "stagekit/base/Ref.h"

// One offered language of the selection list.
struct LanguageEntry {
    LanguageType type = LANGUAGE_ENGLISH;
    std::string name; // in the language's own script
    bool supported = true;
};

// Decides the interface language, loads its texts and pictures, and tells every
// language-dependent node about a change through "notify_language".
class MultiLanguageManager : public stagekit::Ref, public CSingletonAccess<MultiLanguageManager> {
public:
    static constexpr int kMaxEntries = LANGUAGE_COUNT;
    static constexpr const char* kStoreKey = "game_lang";
    static constexpr const char* kFont = "fonts/HelveticaNeueLTPro-Md.otf";

    // getInstance() creates it empty on first use; destroyInstance() drops it so that the next
    // getInstance() starts empty (a restart in tests).

    // Reads the language list and loads the starting language (stored or device).
    void init(const std::string& path);

    // The LanguageType of a folder key; keys not offered as a list "type" give English.
    static LanguageType parse(const std::string& key);
    // The folder key of a language; "english" for every value outside 0..16.
    static std::string toString(int type);
    // The language a device language code (and, for "zh", country code) selects.
    static LanguageType languageForDevice(const std::string& languageCode,
                                          const std::string& countryCode);
    // Asks the platform for the device language (and the country when it is "zh").
    static LanguageType deviceLanguage();

    std::string getCurLanguageString() const { return toString(_curLanguage); }
    void loadLanguage(LanguageType type, bool save);
    // Saves, reloads and posts "notify_language".
    void changeLanguage(LanguageType type);

    virtual LanguageType getCurLanguageType() const { return _curLanguage; }
    virtual void setCurLanguageType(LanguageType type) { _curLanguage = type; }
    virtual int getSupportLanguageCount() const { return _entryCount; }
    virtual void setSupportLanguageCount(int count) { _entryCount = count; }

    const std::array<LanguageEntry, kMaxEntries>& getDisplayNameList() const { return _entries; }
    std::string getCurLanguageDisplayName() const;
    bool isLanguageSupport(int type) const;

    std::string getLanguageFont() const { return getLanguageFont(_curLanguage); }
    std::string getLanguageFont(int type) const;
    std::string getLanguageTitleFont() const;

private:
    friend CSingleton<MultiLanguageManager>;
    MultiLanguageManager();
    void readLanguageList(const std::string& path);
    // Removes, or adds, the sprite frames of a folder's "multilanguage.plist".
    static void unloadLanguageFrames(const std::string& folder);
    static void loadLanguageFrames(const std::string& folder);

    LanguageType _curLanguage = LANGUAGE_ENGLISH;
    int _entryCount = 0;
    std::array<LanguageEntry, kMaxEntries> _entries;
    std::array<std::string, LANGUAGE_COUNT> _fonts;
    std::array<std::string, LANGUAGE_COUNT> _titleFonts;
    std::string _framesFolder; // the folder whose pictures are in the frame cache
};
