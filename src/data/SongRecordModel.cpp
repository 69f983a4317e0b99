/*
 * Works out what a song record means to the player: whether the song can be started, how many
 * stars a tile count earns and which title to show. The star methods build on each other and share
 * one threshold, a factor from the table times the song's tiles.
 */
#include "data/SongRecordModel.h"

#include <algorithm>

#include "data/GameData.h"
#include "language/MultiLanguageName.h"

const float SongRecordModel::tilesStarFactor[kMaxStars + 1] = {0.0f, 0.333333f, 0.666666f, 1.0f,
                                                               1.5f, 2.0f,      3.0f};

namespace {

// The tiles that `stars` stars need for a song of `fullTiles` tiles.
double tilesForStars(int32_t fullTiles, int stars) {
    return static_cast<double>(fullTiles) * SongRecordModel::tilesStarFactor[stars];
}

} // namespace

// Gives back the hold that setSongLanguage() takes on the name.
SongRecordModel::~SongRecordModel() {
    stagekit::safeRelease(_songLanguage);
}

void SongRecordModel::setSongLanguage(MultiLanguageName* v) {
    stagekit::assignRetained(_songLanguage, v);
}

// A level song goes by the player's present level and ignores the unlock flag; a diamond song
// priced below 1 needs no unlocking.
bool SongRecordModel::isAvailableForPlay() const {
    switch (_unlockType) {
    case SONG_UNLOCK_FREE:
        return true;
    case SONG_UNLOCK_DIAMOND:
        return _unlockVal < 1 || _isUnlocked;
    case SONG_UNLOCK_LEVEL:
        return GameData::getInstance()->getLevelNum() >= _unlockVal;
    case SONG_UNLOCK_VIDEO:
        return _isUnlocked;
    }
    return false;
}

int SongRecordModel::getStarCountByTiles(int tiles) const {
    if (tiles < 0)
        return 0;
    int stars = 0;
    // Keeps the highest star reached: with 300 full tiles, 450 tiles meet the 1.5 factor and give
    // 4.
    for (int s = 1; s <= kMaxStars; ++s) {
        if (tiles >= tilesForStars(_fullTiles, s))
            stars = s;
    }
    return stars;
}

int SongRecordModel::getNextStarCount(int tiles) const {
    return std::min(getStarCountByTiles(tiles) + 1, kMaxStars);
}

int SongRecordModel::getNextStarMoreTilesNeed(int tiles) const {
    int next = getNextStarCount(tiles);
    double missing = tilesForStars(_fullTiles, next) - tiles;
    if (missing <= 0.0)
        return 0;
    // The bound is tested first because casting a double outside the int range is undefined.
    return missing >= 2147483647.0 ? 2147483647 : static_cast<int>(missing);
}

std::string SongRecordModel::getTitle() const {
    return _songLanguage ? _songLanguage->getName() : std::string();
}
