#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/DayStamp.h"
#include "data/TextHelpers.h"
#include "language/CSingleton.h"
#include "stagekit/base/Value.h"

namespace stagekit {
class SpriteFrame;
}

// The player's global state (diamonds, experience and level, the sound switch, the
// song list tab, the game-over counter, the day of the last free revive) plus a few
// values the tile screens share at run time. Persistent values are written to the
// key-value store the moment they change.
class GameData : public CSingletonAccess<GameData> {
public:
    static constexpr int kReliveDiamondCost = 5;
    static constexpr int kMaxLevel = 100;

    // getInstance() creates and loads it on first use; destroyInstance() drops it so that the
    // next getInstance() loads afresh (a restart in tests).

    // See splitText and textToInt ("data/TextHelpers.h").
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter) {
        return splitText(text, delimiter);
    }
    static int toInt(const std::string& text) { return textToInt(text); }

    // Reloads the persistent state from the store; resets the board speed to 0.
    void initData();

    virtual stagekit::SpriteFrame* getParticleDisappearFrame() const { return _particleFrame; }
    virtual void setParticleDisappearFrame(stagekit::SpriteFrame* frame);
    virtual float getBlockMoveSpeed() const { return _blockMoveSpeed; }
    virtual void setBlockMoveSpeed(float v) { _blockMoveSpeed = v; }
    virtual float getArcadeTilesSpeed() const { return _arcadeTilesSpeed; }
    virtual void setArcadeTilesSpeed(float v) { _arcadeTilesSpeed = v; }
    virtual int getDiamondNum() const { return _diamondNum; }
    // Stores max(value, 0) and writes "diamonds_sec".
    virtual void setDiamondNum(int value);
    virtual int getLevelNum() const { return _levelNum; }
    // Memory only; the level follows the experience on the next update.
    virtual void setLevelNum(int value) { _levelNum = value; }
    virtual bool getIsVoiceEnable() const { return _isVoiceEnable; }
    virtual void setIsVoiceEnable(bool value);
    virtual int getLevelRankType() const { return _levelRankType; }
    virtual void setLevelRankType(int value);
    virtual int getGameFailTimes() const { return _gameFailTimes; }
    virtual void setGameFailTimes(int value);
    virtual float getBlockUnitWidth() const { return _blockUnitWidth; }
    virtual void setBlockUnitWidth(float v) { _blockUnitWidth = v; }
    virtual float getBlockUnitHeight() const { return _blockUnitHeight; }
    virtual void setBlockUnitHeight(float v) { _blockUnitHeight = v; }
    virtual bool getIsWorldBestRecordSynced() const { return _isWorldBestRecordSynced; }
    virtual void setIsWorldBestRecordSynced(bool v) { _isWorldBestRecordSynced = v; }

    // Experience and level.
    int getLevelXP() const { return _levelXP; }
    // The XP span of the current level (level x 10).
    int getNextLevelTotalXP() const;
    // The XP earned inside the current level.
    int getNextLevelCurrentXP() const;
    // Adds experience, writes "level_xp"; true when the level went up.
    bool addLevelXPValue(int xp);
    void updateLevelByXP();
    // The level that `xp` total experience reaches (1..100).
    static int levelForXP(int xp);

    // Revives.
    bool hasEnoughDiamondForRelive() const { return _diamondNum >= kReliveDiamondCost; }
    void useDiamondRelive();
    bool hasFreeRelivedToday() const;
    void useFreeRelivedToday();
    const DayStamp& getLatestRelive() const { return _latestRelive; }

    const stagekit::ValueMap& getParticleDisappearVM() const { return _particleDisappearVM; }

    // Integers kept as Base64 text of their decimal digits.
    int loadIntDataByKey(const char* key, int defaultValue);
    void saveDataByKeyValue(const char* key, int value);
    // The Base64-decoded text stored under `key`, or `defaultValue` when absent.
    std::string loadStringDataByKey(const char* key, const std::string& defaultValue);

    // Advertising hooks. The game shows no banner or interstitial, so these are inert:
    // showInterstitialAd runs `done` at once.
    void showInterstitialAd(bool force, const std::function<void()>& done);
    bool isShowInterstitialAdNow() const { return false; }
    void requestInterstitialAd() {}
    void showInterstitialAdForcly() {}
    void setBannterAdsVisible(bool) {}
    void showLeaderBoard(const std::string&) {}

protected:
    friend CSingleton<GameData>;
    GameData() { initData(); }
    virtual ~GameData();

private:
    void loadParticle();

    stagekit::SpriteFrame* _particleFrame = nullptr;
    float _blockMoveSpeed = 0.0f;
    float _arcadeTilesSpeed = 0.0f;
    int _diamondNum = 0;
    int _levelNum = 1;
    bool _isVoiceEnable = true;
    int _levelRankType = 0;
    int _gameFailTimes = 0;
    float _blockUnitWidth = 0.0f;
    float _blockUnitHeight = 0.0f;
    bool _isWorldBestRecordSynced = false;
    int _levelXP = 0;
    DayStamp _latestRelive;
    stagekit::ValueMap _particleDisappearVM;
};
