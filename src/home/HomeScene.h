#pragma once

#include "guilib/Classes/gui/CSceneEx.h"

namespace stagekit {
class Layer;
}

class BaseLayer;
class HomeLayer;
class MySprite;
class SettingLayer;
class SongLayer;
class TopLevelLayer;

// The hub of the game, at the bottom of the scene stack for the life of the process: the top
// bar, three tabs that share the screen (home, songs, settings) and the bottom menu that
// switches between them, its pictures in the interface language. Coming back on stage from a pushed
// scene refreshes the song rows; the Back key closes the rate, diamond or quit dialog, else asks
// whether to quit.
class HomeScene : public CSceneEx {
public:
    static constexpr int kTabCount = 3;
    static constexpr int kHomeTab = 0;
    static constexpr int kSongTab = 1;
    static constexpr int kSettingTab = 2;
    static constexpr float kTopBarHeight = 90.0f;

    STAGEKIT_CREATE_FUNC(HomeScene)

    ~HomeScene() override;

    bool init() override;
    void initView();

    // The sender is a tab button; its tag is its tab.
    void onTabSelected(stagekit::Ref* sender);
    // Refuses a touch on the button of the tab already shown.
    bool onTabSelectedCheck(stagekit::Ref* sender);
    void onkeyBack() override;
    // The tab buttons' pictures carry words: they take the new language's.
    void onLanguageNotified();

    void onEnter() override;
    void onExit() override;

    int getCurrentTab() const { return _currentTab; }
    // A link's way to a song the player has not unlocked: the song list opens at its row,
    // where it is unlocked as usual. False, and nothing changed, for a song that can be played
    // now or that no row shows.
    bool showLockedSong(int songID);
    TopLevelLayer* getTopLevelLayer() const { return _topLevelLayer; }
    HomeLayer* getHomeLayer() const { return _homeLayer; }
    SongLayer* getSongLayer() const { return _songLayer; }
    SettingLayer* getSettingLayer() const { return _settingLayer; }
    // Null outside 0..2, or when the layer or button could not be made.
    BaseLayer* getTabLayer(int tab) const;
    MySprite* getTabButton(int tab) const;

protected:
    HomeScene();

private:
    // Shows or hides a tab's layer and raises or lowers its button.
    void showTab(int tab, bool shown);

    bool _isEnteredBefore = false;
    int _currentTab = kHomeTab;
    // Children.
    TopLevelLayer* _topLevelLayer = nullptr;
    HomeLayer* _homeLayer = nullptr;
    SongLayer* _songLayer = nullptr;
    SettingLayer* _settingLayer = nullptr;
    BaseLayer* _tabLayers[kTabCount] = {};
    MySprite* _tabButtons[kTabCount] = {};
};
