#pragma once

#include "data/ThemeModel.h"
#include "guilib/Classes/gui/CSceneEx.h"

namespace stagekit {
class Sprite;
}

class BlocksLayer;
class MySprite;
class ThemeSelectSlider;

// Where the player picks a theme: a board plays a recommended song by itself in the chosen
// look, under the theme slider. Pushed by the settings; its back button pops it.
class ThemeSelectScene : public CSceneEx {
public:
    // The preview board starts this long after the view is built.
    static constexpr float kPreviewDelay = 0.5f;

    static ThemeSelectScene* create();

    // The base's, then the view the first time.
    void onEnter() override;
    void onkeyBack() override;
    void onThemeSelect(THEME_TYPE theme);

    stagekit::Sprite* getBackground() const { return _background; }
    BlocksLayer* getBoard() const { return _board; }
    ThemeSelectSlider* getSlider() const { return _slider; }
    MySprite* getBackButton() const { return _backButton; }

protected:
    ThemeSelectScene() = default;

private:
    void initView();

    bool _isViewBuilt = false;
    // Children.
    stagekit::Sprite* _background = nullptr;
    BlocksLayer* _board = nullptr;
    ThemeSelectSlider* _slider = nullptr;
    MySprite* _backButton = nullptr;
};
