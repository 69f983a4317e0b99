#pragma once

#include <cstdint>
#include <string>

#include "song/SongModel.h"
#include "stagekit/base/Macros.h"
#include "stagekit/base/Ref.h"

class MultiLanguageName;

// What the player has done with one song (unlocked, best score and tiles, liked, plays
// today), beside the catalogue data the screens show with it.
class SongRecordModel : public stagekit::Ref {
public:
    static constexpr int kMaxStars = 6;
    // Tiles needed for each star count, as a share of the song's tiles.
    static const float tilesStarFactor[kMaxStars + 1];

    STAGEKIT_CREATE_FUNC(SongRecordModel)
    // A record starts from its field defaults; nothing can fail.
    bool init() { return true; }
    ~SongRecordModel() override;

    // Whether the player may start the song now.
    bool isAvailableForPlay() const;
    // Stars of the best tiles.
    int getStarCount() const { return getStarCountByTiles(_bestTiles); }
    // Stars (0..6) that `tiles` tiles earn.
    int getStarCountByTiles(int tiles) const;
    // The star count after the one `tiles` earn, at most 6.
    int getNextStarCount(int tiles) const;
    // Tiles still missing from `tiles` to the next star count, 0 at the top.
    int getNextStarMoreTilesNeed(int tiles) const;
    // The song's title in the current language, "" without one.
    std::string getTitle() const;

    virtual int32_t getIndex() const { return _index; }
    virtual void setIndex(int32_t v) { _index = v; }
    virtual int32_t getID() const { return _id; }
    virtual void setID(int32_t v) { _id = v; }
    virtual SONG_UNLOCK_TYPE getUnlockType() const { return _unlockType; }
    virtual void setUnlockType(SONG_UNLOCK_TYPE v) { _unlockType = v; }
    virtual int32_t getUnlockVal() const { return _unlockVal; }
    virtual void setUnlockVal(int32_t v) { _unlockVal = v; }
    virtual MultiLanguageName* getSongLanguage() const { return _songLanguage; }
    // Retained while the record holds it.
    virtual void setSongLanguage(MultiLanguageName* v);
    virtual std::string getIcon() const { return _icon; }
    virtual void setIcon(const std::string& v) { _icon = v; }
    virtual int32_t getFullScore() const { return _fullScore; }
    virtual void setFullScore(int32_t v) { _fullScore = v; }
    virtual int32_t getFullTiles() const { return _fullTiles; }
    virtual void setFullTiles(int32_t v) { _fullTiles = v; }
    virtual int32_t getBestScore() const { return _bestScore; }
    virtual void setBestScore(int32_t v) { _bestScore = v; }
    virtual int32_t getBestTiles() const { return _bestTiles; }
    virtual void setBestTiles(int32_t v) { _bestTiles = v; }
    virtual bool getIsLiked() const { return _isLiked; }
    virtual void setIsLiked(bool v) { _isLiked = v; }
    virtual bool getIsUnlcoked() const { return _isUnlocked; }
    virtual void setIsUnlcoked(bool v) { _isUnlocked = v; }
    virtual float getDifficult() const { return _difficult; }
    virtual void setDifficult(float v) { _difficult = v; }
    virtual int32_t getPlayTimesToday() const { return _playTimesToday; }
    virtual void setPlayTimesToday(int32_t v) { _playTimesToday = v; }
    virtual bool getIsNew() const { return _isNew; }
    virtual void setIsNew(bool v) { _isNew = v; }
    virtual bool getisHot() const { return _isHot; }
    virtual void setisHot(bool v) { _isHot = v; }

protected:
    SongRecordModel() = default;

private:
    int32_t _index = 0;
    int32_t _id = 0;
    SONG_UNLOCK_TYPE _unlockType = SONG_UNLOCK_FREE;
    int32_t _unlockVal = 0;
    MultiLanguageName* _songLanguage = nullptr;
    std::string _icon;
    int32_t _fullScore = 0;
    int32_t _fullTiles = 0;
    int32_t _bestScore = 0;
    int32_t _bestTiles = 0;
    bool _isLiked = false;
    bool _isUnlocked = false;
    float _difficult = 0.0f;
    int32_t _playTimesToday = 0;
    bool _isNew = false;
    bool _isHot = false;
};
