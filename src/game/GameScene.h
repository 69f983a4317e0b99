#pragma once

#include "data/ThemeModel.h"
#include "game/BlocksLayer.h"
#include "game/GameReliveDialog.h"
#include "guilib/Classes/gui/CSceneEx.h"

#include <memory>
#include <string>
#include <string_view>

namespace stagekit {
class Label;
class Node;
class Sprite;
} // namespace stagekit

class MySprite;
class SongRecordModel;
class StarsView;
class ThemeSelectSlider;

// The screen one song is played on: the board over the theme's background, the running score,
// the stars and crowns earned so far and short tips; before the start, the song's title and
// best score with a theme chooser. A failed board is offered a revive (twice per run at most)
// or ends the run, which stores the play, grants the score's diamonds and puts the result
// scene in this scene's place. "pause" pauses a running board; a paused board shows a hint
// that the tile with the start label goes on, until it is tapped.
class GameScene : public CSceneEx {
public:
    static constexpr int kMaxRevives = 2;
    static constexpr int kReliveDialogZOrder = 101;
    static constexpr float kVideoOutcomeDelay = 1.0f;
    static constexpr const char* kEndlessTip = "game_tips_endless";
    static constexpr float kEndlessTipFontSize = 38.0f;
    static constexpr const char* kPauseTip = "game_tips_paused";
    static constexpr const char* kPauseHintName = "pause_hint";

    static GameScene* create();
    ~GameScene() override;

    // The base's, then (the first time) the play's start and the view.
    void onEnter() override;
    // The video bridge no longer reports to this screen.
    void onExit() override;
    // Keys play columns when keyboard play is on; the Back key does nothing here.
    void onKeyPressed(stagekit::KeyCode keyCode, stagekit::Event* event) override;
    void onKeyReleased(stagekit::KeyCode keyCode, stagekit::Event* event) override;
    // A running board pauses; otherwise the player leaves.
    void onkeyBack() override;

    // Not owned; null when the current song has no record.
    virtual SongRecordModel* getSongRecord() const { return _songRecord; }
    virtual void setSongRecord(SongRecordModel* record) { _songRecord = record; }

    // Board callbacks.
    void onTilesProgressing(BlocksLayer* sender);
    void onScoreIncreasing(BlocksLayer* sender, int total);
    void onGameOver(BlocksLayer* sender);
    void onGameStart(BlocksLayer* sender);
    void onGameModeChanged(BlocksLayer* sender, EGAME_MODE mode);

    void showTips(std::string_view key, float fontSize);
    // The tip's label for the panel, laid out and drawn: the endless tip's is made with the
    // scene, as laying text out in the frame the mode changes would stall that frame.
    stagekit::Label* makeTipLabel(const std::string& key, float fontSize);
    // The tip's text as it is when it fits `room` on one line, else broken into two lines of
    // about the same width; `fontSize` goes down (not under the smallest readable size) when
    // even those are wider.
    static std::string balanceTip(const std::string& text, const std::string& font, float& fontSize,
                                  float room);
    void showCrowns(int count);
    // The end of the run.
    void gameOver();
    void onThemeSelect(THEME_TYPE theme);

    int getScore() const { return _score; }
    int getTiles() const { return _tiles; }
    int getRevivesUsed() const { return _revivesUsed; }
    // Children, null before the view is built; the info panel and its slider are null again
    // once the run has started.
    BlocksLayer* getBoard() const { return _board; }
    stagekit::Sprite* getBackground() const { return _background; }
    stagekit::Label* getScoreLabel() const { return _scoreLabel; }
    StarsView* getStarsView() const { return _starsView; }
    stagekit::Sprite* getTipsPanel() const { return _tipsPanel; }
    stagekit::Node* getSongInfoPanel() const { return _songInfoPanel; }
    ThemeSelectSlider* getThemeSlider() const { return _themeSlider; }
    MySprite* getBackButton() const { return _backButton; }
    // Only with keyboard play.
    stagekit::Node* getKeyboardGuide() const { return _keyboardGuide; }
    // Null until the board first pauses; shown only while it is paused.
    stagekit::Sprite* getPauseHint() const { return _pauseHint; }

protected:
    GameScene();

private:
    // What a rewarded video reports to. The bridge may report after this scene is gone; the
    // report then finds no scene.
    struct VideoReport {
        GameScene* scene = nullptr;
    };

    void initView();
    void addSongInfoPanel(float unitHeight);
    // The keyboard guide's caps move off the start tile's caption (and loading mark).
    void keepKeyTipsOffStartTile();
    // Pauses a running board and says how to go on.
    void pauseRun();
    void showPauseHint();
    void onReliveConfirmed(GameReliveDialog* dialog);
    void showReliveVideo();
    // Drops the outcome functions this scene gave the video bridge.
    static void clearVideoCallbacks();

    stagekit::Sprite* _background = nullptr;
    BlocksLayer* _board = nullptr;
    int _score = 0;
    int _tiles = 0;
    int _revivesUsed = 0;
    stagekit::Label* _scoreLabel = nullptr;
    StarsView* _starsView = nullptr;
    stagekit::Sprite* _tipsPanel = nullptr;
    stagekit::Label* _endlessTip = nullptr; // retained until shown
    stagekit::Node* _songInfoPanel = nullptr;
    ThemeSelectSlider* _themeSlider = nullptr;
    MySprite* _backButton = nullptr;
    stagekit::Node* _keyboardGuide = nullptr;
    stagekit::Sprite* _pauseHint = nullptr;
    SongRecordModel* _songRecord = nullptr;
    bool _isViewBuilt = false;
    bool _isRunOver = false;
    std::shared_ptr<VideoReport> _videoReport;
};
