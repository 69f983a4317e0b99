#pragma once

#include "stagekit/base/Color.h"
#include "stagekit/base/Macros.h"
#include "stagekit/base/Ref.h"

// Colour themes; the chosen value is stored under "theme".
enum THEME_TYPE : int {
    THEME_BLACK = 0,
    THEME_PINK = 1,
    THEME_YELLOW = 2,
    THEME_VIOLET = 3,
    THEME_BLUE = 4,
    THEME_CYAN = 5,
    THEME_GREEN = 6,
    THEME_PIG = 7,
    THEME_ICE = 8,
    THEME_RABBIT = 9,
    THEME_COUNT = 10
};

// The type a theme text names (exact, case-sensitive); THEME_BLACK for any other text.
THEME_TYPE parseThemeType(const char* text);
// The text of a theme type ("black" for 0); null outside 0..9.
const char* themeTypeText(int type);

// One theme of the catalogue: its background picture and the colours of a pressed tile
// and of the score.
class ThemeModel : public stagekit::Ref {
public:
    STAGEKIT_CREATE_FUNC(ThemeModel)
    // A record starts from its field defaults; nothing can fail.
    bool init() { return true; }

    virtual THEME_TYPE getType() const { return _type; }
    virtual void setType(THEME_TYPE v) { _type = v; }
    virtual int getBgIndex() const { return _bgIndex; }
    virtual void setBgIndex(int v) { _bgIndex = v; }
    virtual stagekit::Color3B getPressColor() const { return _pressColor; }
    virtual void setPressColor(const stagekit::Color3B& v) { _pressColor = v; }
    virtual stagekit::Color3B getScoreColor() const { return _scoreColor; }
    virtual void setScoreColor(const stagekit::Color3B& v) { _scoreColor = v; }
    virtual bool getIsCartoon() const { return _isCartoon; }
    virtual void setIsCartoon(bool v) { _isCartoon = v; }

protected:
    ThemeModel() = default;

private:
    THEME_TYPE _type = THEME_BLACK;
    int _bgIndex = 0;
    stagekit::Color3B _pressColor{255, 255, 255};
    stagekit::Color3B _scoreColor{255, 255, 255};
    bool _isCartoon = false;
};
