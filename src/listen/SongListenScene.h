#pragma once

#include "guilib/Classes/gui/CSceneEx.h"
#include "listen/SongListenBall.h"

#include "stagekit/base/Vector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace stagekit {
class Label;
}

class MySprite;
class SongListenVolumeBar;

// Plays the current song by itself: each tile of its chart falls as a ball in one of four
// lanes and sounds its notes when it reaches the line. When the song is over the next
// playable song follows. The player can skip backwards or forwards among the playable songs,
// or play the current one as a game when it is playable. Pushed over the home scene.
class SongListenScene : public CSceneEx {
public:
    static constexpr int kLaneCount = 4;
    static constexpr float kTileUnitHeight = 120.0f;
    static constexpr float kTileUnitWidth = 90.0f;
    static constexpr float kOddLaneScale = 0.8f;
    static constexpr float kEvenLaneScale = 1.2f;
    static constexpr float kStartDelay = 0.5f;
    static constexpr const char* kListenTimeEvent = "listen_time";
    static constexpr const char* kNextEvent = "listen_next";
    static constexpr const char* kLastEvent = "listen_last";

    static SongListenScene* create();
    // The whole seconds from one time of day to a later one, both in milliseconds since
    // midnight; a later time that is smaller lies on the next day.
    static int64_t secondsBetween(int64_t enterMillis, int64_t leaveMillis);

    ~SongListenScene() override;
    bool init() override;
    void initView();

    // Adds ball slots until the next one would start above twice the window height.
    void addBlocks();
    // Takes the next tile of the chart; true when it gave a ball slot.
    bool addNextBlock();
    // The lane of the next ball: the first free one from the pitch's own, avoiding the lanes
    // of the previous slot (and, with `opposite`, the lanes two away from them).
    int getNextBlockIndex(const std::string& name, bool opposite);
    void startListen(float dt);
    void stopListen();
    void updateOne(float dt);
    // Starts the current song afresh: title, play button, balls, speed, and listening 0.5 s on.
    void reset();
    void touchIt() {}

    void onEnter() override;
    void onExit() override;

    bool getIsListening() const { return _isListening; }
    float getLineHeight() const { return _lineHeight; }
    float getNextBlockTop() const { return _nextBlockTop; }
    const stagekit::Vector<SongListenBall*>& getBalls() const { return _balls; }
    stagekit::Label* getTitleLabel() const { return _titleLabel; }
    MySprite* getPlayButton() const { return _playButton; }
    MySprite* getBackButton() const { return _backButton; }
    MySprite* getLastButton() const { return _lastButton; }
    MySprite* getNextButton() const { return _nextButton; }
    SongListenVolumeBar* getVolumeBar() const { return _volumeBar; }

protected:
    SongListenScene();

private:
    void addBall(SongListenBall* ball, int lane, float y);
    void removeAllBalls();
    void updatePlayButton();
    // The board speed of the current song's first chapter; unchanged without a chapter.
    void updateSpeed();
    void onBackClick(stagekit::Ref* sender);
    void onPlayClick(stagekit::Ref* sender);
    // Moves to the previous or next playable song.
    void onSkipClick(bool forward);

    stagekit::Vector<SongListenBall*> _balls;
    bool _isListening = false;
    float _lineHeight = 0.0f;
    float _nextBlockTop = 0.0f;
    std::array<uint8_t, kLaneCount> _laneFlags{};
    stagekit::Label* _titleLabel = nullptr;
    MySprite* _playButton = nullptr;
    MySprite* _backButton = nullptr;
    MySprite* _lastButton = nullptr;
    MySprite* _nextButton = nullptr;
    SongListenVolumeBar* _volumeBar = nullptr;
    int64_t _enterMillis = 0;
};
