#pragma once

#include "guilib/Classes/gui/BaseDialog.h"

namespace stagekit {
class Label;
class Node;
class Sprite;
} // namespace stagekit

class SongRecordModel;

// What the revive dialog offers, and after a button press, what the player chose.
enum GAME_RELIVE_TYPE {
    GAME_RELIVE_ANY = 1,     // two buttons: video and diamonds
    GAME_RELIVE_VIDEO = 2,   // one button: video
    GAME_RELIVE_DIAMOND = 3, // one button: diamonds
};

// The offer to continue a failed run, by a rewarded video or by diamonds, within a five-second
// countdown, with the rows still missing for the next star. It only reports the choice: the
// confirm callback runs with the dialog, whose relive type says what was chosen; the dismiss
// callback runs when the player closes it or the countdown runs out. Either way the dialog
// then removes itself.
class GameReliveDialog : public BaseDialog {
public:
    static constexpr int kDiamondCost = 5;
    static constexpr float kCountdownSeconds = 5.0f;
    static constexpr const char* kCoinEffect = "audio/use_coin.mp3";

    // Null when the dialog cannot be initialised.
    static GameReliveDialog* create(GAME_RELIVE_TYPE type);
    bool init() override;
    void onEnter() override;

    virtual GAME_RELIVE_TYPE getReliveType() const { return _reliveType; }
    virtual void setReliveType(GAME_RELIVE_TYPE type) { _reliveType = type; }
    // Not owned: the caller keeps the record alive while the dialog is shown.
    virtual SongRecordModel* getSongRecord() const { return _songRecord; }
    virtual void setSongRecord(SongRecordModel* record) { _songRecord = record; }
    // The rows the failed run played.
    virtual int getTiles() const { return _tiles; }
    virtual void setTiles(int tiles) { _tiles = tiles; }

    // The countdown, every frame.
    void update(float dt) override;

    float getRemaining() const { return _remaining; }
    // Built when the dialog enters the stage; null before.
    stagekit::Label* getCounterLabel() const { return _counterLabel; }
    stagekit::Sprite* getRing() const { return _ring; }
    MySprite* getVideoBtn() const { return _videoBtn; }
    MySprite* getDiamondBtn() const { return _diamondBtn; }
    // The red close button, in the frame's close button's place.
    MySprite* getCloseButton() const { return _closeButton; }

protected:
    GameReliveDialog() = default;

private:
    void buildView();
    void buildCountdown(stagekit::Node* panel);
    void buildNextStarLine(stagekit::Node* panel);
    // The video or diamond content of a button: its text and icon on the button's middle line.
    void decorate(MySprite* button, bool video);
    void onVideoClicked();
    void onDiamondClicked();
    // Reports `choice` through the confirm callback and removes the dialog.
    void choose(GAME_RELIVE_TYPE choice);

    GAME_RELIVE_TYPE _reliveType = GAME_RELIVE_ANY;
    SongRecordModel* _songRecord = nullptr;
    int _tiles = 0;
    float _remaining = kCountdownSeconds;
    bool _isViewBuilt = false;
    stagekit::Label* _counterLabel = nullptr; // a child of the panel
    stagekit::Sprite* _ring = nullptr;        // a child of the panel
    MySprite* _videoBtn = nullptr;            // children of the panel, two-button offer only
    MySprite* _diamondBtn = nullptr;
    MySprite* _closeButton = nullptr; // a child of the panel
};
