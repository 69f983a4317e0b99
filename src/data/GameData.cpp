/*
 * Loads the player's values from the key-value store and writes each persistent one back in its
 * setter. Diamonds and experience pass through vexaSaveData and vexaParseData, while the other
 * numbers and the sound switch are stored plainly. Experience is the source of the level: only the
 * total is saved, and updateLevelByXP derives the level after loading and after every addition.
 * The constructor runs initData, which can also be called again to reload.
 */
#include "data/GameData.h"

#include <climits>
#include <cstdint>
#include <cstdio>

#include "app/DataCodec.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

namespace {

const char* const kDiamondKey = "diamonds_sec";
const char* const kXPKey = "level_xp";
const char* const kRankKey = "rank_level";
const char* const kVoiceKey = "voice_enable";
const char* const kFailTimesKey = "fail_times";
const char* const kLatestReliveKey = "latest_relive";

const char* const kParticlePlist = "particle/Music_texture.plist";
const char* const kParticleTexture = "particle/Music_texture.png";

// Level n is reached after the steps 10, 20, ..., 10 * (n - 1).
constexpr int kLevelSteps = GameData::kMaxLevel - 1;

stagekit::UserDefault* store() {
    return stagekit::UserDefault::getInstance();
}

} // namespace

GameData::~GameData() {
    stagekit::safeRelease(_particleFrame);
}

void GameData::initData() {
    _blockMoveSpeed = 0.0f;
    _isWorldBestRecordSynced = false;
    _gameFailTimes = store()->getIntegerForKey(kFailTimesKey, 0);

    int diamonds = loadIntDataByKey(kDiamondKey, 0);
    // A negative stored value is raised to 0, the same lower limit setDiamondNum keeps.
    _diamondNum = diamonds < 0 ? 0 : diamonds;
    int xp = loadIntDataByKey(kXPKey, 0);
    _levelXP = xp < 0 ? 0 : xp;
    updateLevelByXP();

    _levelRankType = store()->getIntegerForKey(kRankKey, 0);
    _isVoiceEnable = store()->getBoolForKey(kVoiceKey, true);

    // The cleared stamp has year 0, which matches no present day, so without a stored date the
    // free revive counts as unused.
    _latestRelive = DayStamp();
    std::string relive = store()->getStringForKey(kLatestReliveKey, "");
    if (!relive.empty()) {
        std::vector<std::string> parts = split(relive, ",");
        // Fields absent from a short text read as 0. Year and day of the year decide
        // hasFreeRelivedToday, so both must keep their positions.
        auto part = [&parts](size_t i) { return i < parts.size() ? toInt(parts[i]) : 0; };
        _latestRelive.year = part(0);
        _latestRelive.month = part(1);
        _latestRelive.dayOfMonth = part(2);
        _latestRelive.dayOfYear = part(3);
    }

    loadParticle();
}

void GameData::loadParticle() {
    auto* files = stagekit::FileUtils::getInstance();
    // Cleared first so that a reload without the plist leaves an empty map, not the previous one.
    _particleDisappearVM.clear();
    std::string plist = files->fullPathForFilename(kParticlePlist);
    if (!plist.empty())
        _particleDisappearVM = files->getValueMapFromFile(plist);
    setParticleDisappearFrame(stagekit::SpriteFrame::create(kParticleTexture, stagekit::Rect()));
}

void GameData::setParticleDisappearFrame(stagekit::SpriteFrame* frame) {
    stagekit::assignRetained(_particleFrame, frame);
}

void GameData::setDiamondNum(int value) {
    _diamondNum = value < 0 ? 0 : value;
    saveDataByKeyValue(kDiamondKey, _diamondNum);
}

void GameData::setIsVoiceEnable(bool value) {
    _isVoiceEnable = value;
    store()->setBoolForKey(kVoiceKey, value);
}

void GameData::setLevelRankType(int value) {
    _levelRankType = value;
    store()->setIntegerForKey(kRankKey, value);
}

void GameData::setGameFailTimes(int value) {
    _gameFailTimes = value;
    store()->setIntegerForKey(kFailTimesKey, value);
}

// Pays for each level in turn. With 35 XP, step 1 takes 10 and step 2 takes 20, leaving 5, which
// is short of 30: level 3. Once a step fails, the larger ones after it fail too. All 99 steps cost
// 49500 XP, where the level stays at 100.
int GameData::levelForXP(int xp) {
    int level = 1;
    int64_t rest = xp;
    for (int step = 1; step <= kLevelSteps; ++step) {
        if (rest >= step * 10) {
            ++level;
            rest -= step * 10;
        }
    }
    return level;
}

int GameData::getNextLevelTotalXP() const {
    return _levelNum * 10;
}

// The remainder after the same steps as levelForXP: 35 XP gives 5 of the 30 that
// getNextLevelTotalXP reports at level 3. At level 100 no step is left to subtract, so the result
// can grow past that span.
int GameData::getNextLevelCurrentXP() const {
    int rest = _levelXP;
    for (int step = 1; step <= kLevelSteps && rest >= step * 10; ++step)
        rest -= step * 10;
    return rest;
}

bool GameData::addLevelXPValue(int xp) {
    int before = _levelNum;
    // Summed in 64 bits so the total can be clamped to 0..INT_MAX without overflowing an int.
    int64_t total = static_cast<int64_t>(_levelXP) + xp;
    if (total < 0)
        total = 0;
    if (total > INT_MAX)
        total = INT_MAX;
    _levelXP = static_cast<int>(total);
    saveDataByKeyValue(kXPKey, _levelXP);
    updateLevelByXP();
    return _levelNum > before;
}

void GameData::updateLevelByXP() {
    _levelNum = levelForXP(_levelXP);
}

// Does not check the balance, so call hasEnoughDiamondForRelive first; with 3 diamonds the clamp
// in setDiamondNum would leave 0.
void GameData::useDiamondRelive() {
    setDiamondNum(_diamondNum - kReliveDiamondCost);
}

bool GameData::hasFreeRelivedToday() const {
    return DayStamp::today().isSameDay(_latestRelive);
}

void GameData::useFreeRelivedToday() {
    _latestRelive = DayStamp::today();
    char text[64];
    std::snprintf(text, sizeof(text), "%d,%d,%d,%d", _latestRelive.year, _latestRelive.month,
                  _latestRelive.dayOfMonth, _latestRelive.dayOfYear);
    store()->setStringForKey(kLatestReliveKey, text);
}

int GameData::loadIntDataByKey(const char* key, int defaultValue) {
    // The default is encoded as well because whatever comes back is decoded in the next step.
    std::string fallback = vexaSaveData(std::to_string(defaultValue));
    std::string stored = store()->getStringForKey(key, fallback);
    return toInt(vexaParseData(stored));
}

void GameData::saveDataByKeyValue(const char* key, int value) {
    store()->setStringForKey(key, vexaSaveData(std::to_string(value)));
}

std::string GameData::loadStringDataByKey(const char* key, const std::string& defaultValue) {
    // Asking for the key first tells a stored empty text from an absent one.
    if (!store()->hasKey(key))
        return defaultValue;
    return vexaParseData(store()->getStringForKey(key, ""));
}

void GameData::showInterstitialAd(bool, const std::function<void()>& done) {
    // Calling an empty std::function would throw.
    if (done)
        done();
}
