#pragma once

#include "guilib/Classes/gui/CSceneEx.h"

#include <functional>
#include <memory>
#include <string>

namespace stagekit {
class Scene;
}
class MySprite;
class SongRecordModel;
class TopLevelLayer;

// The kind of a run's end; every run ends with 0.
typedef int GameOverType;

// The outcome of a run in the game scene's place: the song, the score, the stars or crowns, the
// best score. Building its view grants the run's rewards, once: the best score, the experience,
// the star diamonds, and the level-up dialog when a level was reached. From here the player
// replays, goes home, shares a screenshot, likes the song or watches a video for diamonds.
// The Back key does nothing here.
class GameOverScene : public CSceneEx {
public:
    static constexpr const char* kScreenshotFile = "screenshot.png";
    static constexpr const char* kShareText = "I'm playing Melody Bloom! Let's play together!";
    static constexpr int kVideoRewardDiamonds = 5;
    static constexpr float kVideoRewardDelay = 1.0f;
    static constexpr float kRateDialogDelay = 0.5f;

    static GameOverScene* create(GameOverType type);
    ~GameOverScene() override;

    // The diamonds 1 to 6 stars earn (1, 2, 5, 8, 10, 15); 0 outside.
    static int starRewardDiamonds(int stars);
    // The experience a score earns: a point per started hundred.
    static int experienceForScore(int score);

    // The base's, then the view and its rewards (the first time only), then the sound.
    void onEnter() override;
    // The video bridge no longer reports to this screen; a video reward still due is granted.
    void onExit() override;
    void onkeyBack() override {}

    virtual GameOverType getOverType() const { return _overType; }
    virtual void setOverType(GameOverType type) { _overType = type; }
    // Retained while set.
    virtual SongRecordModel* getRecord() const { return _record; }
    virtual void setRecord(SongRecordModel* record);
    virtual int getTiles() const { return _tiles; }
    virtual void setTiles(int tiles) { _tiles = tiles; }
    virtual int getScore() const { return _score; }
    virtual void setScore(int score) { _score = score; }
    virtual int getStarsNum() const { return _starsNum; }
    virtual void setStarsNum(int stars) { _starsNum = stars; }
    virtual int getRewardDiamond() const { return _rewardDiamond; }
    virtual void setRewardDiamond(int diamonds) { _rewardDiamond = diamonds; }
    virtual int getXPAdded() const { return _XPAdded; }
    virtual void setXPAdded(int xp) { _XPAdded = xp; }

    void onReplayClicked(stagekit::Ref* sender);
    void onHomeClicked(stagekit::Ref* sender);
    void onShareClicked(stagekit::Ref* sender);
    void onLikeClicked(stagekit::Ref* sender);
    void onVideoClicked(stagekit::Ref* sender);
    // The level-up dialog's receive button: the new level's diamonds, then its songs.
    void onLevelRewardReceived(stagekit::Ref* sender);

    TopLevelLayer* getTopBar() const { return _topBar; }
    MySprite* getVideoItem() const { return _videoItem; }
    MySprite* getReplayButton() const { return _replayButton; }
    MySprite* getHomeButton() const { return _homeButton; }
    MySprite* getShareButton() const { return _shareButton; }
    MySprite* getLikeButton() const { return _likeButton; }
    const std::string& getScreenshotPath() const { return _screenshotPath; }

protected:
    explicit GameOverScene(GameOverType type) : _overType(type) {}
    void initView();

private:
    // What a video reports to. It outlives the scene: once the scene has left, a watched
    // video still grants its diamonds.
    struct VideoReport {
        GameOverScene* scene = nullptr;
    };

    void grantRewards(bool leveledUp);
    void addButtons();
    void addVideoItem();
    // Pops this scene and plays the current song in a new game scene.
    void playCurrentSong();
    void onVideoViewed();
    // The video's 5 diamonds, with the coin sound.
    static void grantVideoReward();
    void showRateDialog();

    GameOverType _overType;
    SongRecordModel* _record = nullptr; // retained
    int _tiles = 0;
    int _score = 0;
    int _starsNum = 0;
    int _rewardDiamond = 0;
    int _XPAdded = 0;
    bool _isViewBuilt = false;
    bool _isVideoRewardDue = false;
    std::shared_ptr<VideoReport> _videoReport;
    std::string _screenshotPath;
    // Children.
    TopLevelLayer* _topBar = nullptr;
    MySprite* _videoItem = nullptr;
    MySprite* _replayButton = nullptr;
    MySprite* _homeButton = nullptr;
    MySprite* _shareButton = nullptr;
    MySprite* _likeButton = nullptr;
};
