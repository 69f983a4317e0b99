#pragma once

#include <string>
#include <vector>

#include "data/ThemeModel.h"
#include "language/CSingleton.h"

// The colour themes of the package and the one the player chose ("theme" in the store).
class ThemeManager : public stagekit::Ref, public CSingletonAccess<ThemeManager> {
public:
    static constexpr int kMaxThemes = 10;
    static constexpr const char* kListFile = "data/theme_list.json";
    static constexpr const char* kStoreKey = "theme";

    // getInstance() creates and loads it on first use; destroyInstance() drops it so that the
    // next getInstance() loads afresh (a restart in tests).

    const std::vector<ThemeModel*>& getThemeList() const { return _themes; }
    // The first theme of that type, or null.
    ThemeModel* getTheme(THEME_TYPE type) const;
    // The current theme, or null when the list has none of the current type.
    ThemeModel* getTheme() const { return _current; }

    virtual THEME_TYPE getCurrentThemeType() const { return _currentType; }
    // Makes `type` current and writes "theme"; nothing when it already is. When the tile frames
    // of the theme that was current are loaded, those of the new one replace them.
    virtual void setCurrentThemeType(THEME_TYPE type);

    // The sheet holding the tile frames of `type` ("block_<text>_*.png"); the tiles of all
    // themes share "img/block.plist".
    static std::string getSheetFile(THEME_TYPE type);
    virtual int getThemeCount() const { return _themeCount; }
    virtual void setThemeCount(int count) { _themeCount = count; }

    // The text of the current type; "black" when it is outside 0..9.
    std::string getThemeStr() const;
    // White without a current theme.
    stagekit::Color3B getThemePressColor() const;
    stagekit::Color3B getThemeScoreColor() const;
    // 0 without a current theme.
    int getThemeBgIndex() const;

private:
    friend CSingleton<ThemeManager>;
    ThemeManager();
    ~ThemeManager() override;
    void loadThemes();

    THEME_TYPE _currentType = THEME_BLACK;
    int _themeCount = 0;
    ThemeModel* _current = nullptr;   // one of _themes, not retained on its own
    std::vector<ThemeModel*> _themes; // retained
};
