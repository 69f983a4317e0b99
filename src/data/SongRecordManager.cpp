/*
 * Keeps one record per catalogue song, joining the song's fixed data with what the player has
 * earned, and answers questions about which songs to offer. Lasting results (unlock, best score,
 * like, best tiles) are stored under a key per song, while today's play counts share one text
 * stamped with the day. A run goes through startGamePlay, which remembers the song, and
 * finishGamePlay, which counts the play. Each change is written to the store at once, and counts
 * from another day are zeroed before they are used.
 */
#include "data/SongRecordManager.h"

#include "app/Names.h"

#include <climits>
#include <cstdio>
#include <vector>

#include "app/CPlatformDelegate.h"
#include "data/DayStamp.h"
#include "data/GameData.h"
#include "song/SongManager.h"
#include "stagekit/base/Random.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/UserDefault.h"

namespace {

stagekit::UserDefault* store() {
    return stagekit::UserDefault::getInstance();
}

// The analytics event of a song, from a fixed format with its ID ("song_%03d_clicks").
void reportSongEvent(const char* format, int id) {
    // The format must take exactly one int. ID 7 gives "song_007_clicks"; the width is a minimum,
    // so ID 1234 keeps all its digits.
    char name[64];
    std::snprintf(name, sizeof(name), format, id);
    CPlatformDelegate::getInstance()->doEventByName(name);
}

} // namespace

std::string SongRecordManager::recordKey(int id) {
    return kRecordKeyPrefix + std::to_string(id);
}

SongRecordManager::SongRecordManager() {
    // Must be today before any count is used: with an unset day, the first rollOverDay would see a
    // change of day and zero the counts loadPlays has just read.
    _playsDay = DayStamp::today();
    // loadPlays finds records by ID, so they have to exist first.
    loadRecords();
    loadPlays();
}

void SongRecordManager::loadRecords() {
    SongManager* songs = SongManager::getInstance();
    std::vector<SongModel*> catalogue;
    std::vector<std::string> keys;
    for (int i = 0; i < songs->getSongCount() && i < kMaxRecords; ++i) {
        if (SongModel* song = songs->getSongByIndex(i)) {
            catalogue.push_back(song);
            keys.push_back(recordKey(song->getID()));
        }
    }
    // One query for every song's record rather than one each: the player's own songs make the
    // catalogue longer than the package's.
    const std::unordered_map<std::string, std::string> stored = store()->getStringsForKeys(keys);
    // keys[i] belongs to catalogue[i], as both lists grow together above. A song with nothing
    // stored passes an empty text, and addRecord then leaves the player's fields at their
    // defaults.
    for (size_t i = 0; i < catalogue.size(); ++i) {
        auto text = stored.find(keys[i]);
        addRecord(catalogue[i], text == stored.end() ? std::string() : text->second);
    }
}

SongRecordModel* SongRecordManager::addSongRecord(SongModel* song) {
    // The limit is tested before the store is read; addRecord tests it again for loadRecords,
    // which calls it directly.
    if (!song || getRecordCount() >= kMaxRecords)
        return nullptr;
    return addRecord(song, store()->getStringForKey(recordKey(song->getID()).c_str(), ""));
}

SongRecordModel* SongRecordManager::addRecord(SongModel* song, const std::string& stored) {
    if (getRecordCount() >= kMaxRecords)
        return nullptr;
    SongRecordModel* record = SongRecordModel::create();
    record->setIndex(song->getIndex());
    record->setID(song->getID());
    record->setUnlockType(song->getUnlockType());
    record->setUnlockVal(song->getUnlockVal());
    record->setSongLanguage(song->getSongLanguage());
    record->setIcon(song->getIcon());
    record->setFullScore(song->getFullScore());
    record->setFullTiles(song->getTilesNum());
    record->setDifficult(song->getDifficult());
    record->setIsNew(song->getIsNew());
    record->setisHot(song->getisHot());

    if (!stored.empty()) {
        std::vector<std::string> parts = GameData::split(stored, ";");
        // "1;5200;0;310" means unlocked, best score 5200, not liked, best tiles 310. Fields
        // missing from a shorter text count as 0.
        auto part = [&parts](size_t i) { return i < parts.size() ? GameData::toInt(parts[i]) : 0; };
        record->setIsUnlcoked(part(0) == 1);
        record->setBestScore(part(1));
        record->setIsLiked(part(2) == 1);
        record->setBestTiles(part(3));
    }
    _records.pushBack(record);
    // emplace keeps an existing entry, so when songs share an ID, getRecord returns the first one
    // added.
    _recordsByID.emplace(record->getID(), record);
    if (record->getisHot())
        _hotRecords.pushBack(record);
    return record;
}

bool SongRecordManager::removeSongRecord(int id) {
    SongRecordModel* record = getRecord(id);
    if (!record)
        return false;
    // What the player earned with it is kept under its ID, which is never given again.
    _hotRecords.eraseObject(record);
    _records.eraseObject(record);
    // From here on only the ID is used, since the erasures above may have released the record.
    _recordsByID.erase(id);
    // A catalogue whose songs share an ID finds the next of them.
    for (SongRecordModel* other : _records) {
        if (other->getID() == id) {
            _recordsByID.emplace(id, other);
            break;
        }
    }
    return true;
}

void SongRecordManager::rollOverDay() const {
    // moveToToday both tests and updates the stamp, so the counts are cleared once per change of
    // day. The stored text stays until the next storePlays; loadPlays ignores it by its day.
    if (!_playsDay.moveToToday())
        return;
    for (SongRecordModel* record : _records)
        record->setPlayTimesToday(0);
}

void SongRecordManager::loadPlays() {
    // Counts of another day (or of no readable day) all start at 0.
    for (const std::vector<std::string>& parts :
         todayStateEntries(store()->getStringForKey(kPlaysKey, ""))) {
        if (parts.size() < 2)
            continue;
        if (SongRecordModel* record = getRecord(GameData::toInt(parts[0]))) {
            int count = GameData::toInt(parts[1]);
            record->setPlayTimesToday(count < 0 ? 0 : count);
        }
    }
}

// Does not roll the day over, so a play count read through this record may be the previous day's
// until an operation that does has run.
SongRecordModel* SongRecordManager::getRecord(int id) const {
    auto record = _recordsByID.find(id);
    return record == _recordsByID.end() ? nullptr : record->second;
}

void SongRecordManager::storeRecord(const SongRecordModel* record) const {
    // Two one-digit flags, two ints of at most 11 characters, three semicolons and the terminator
    // need 28 bytes.
    char text[64];
    std::snprintf(text, sizeof(text), "%d;%d;%d;%d", record->getIsUnlcoked() ? 1 : 0,
                  record->getBestScore(), record->getIsLiked() ? 1 : 0, record->getBestTiles());
    store()->setStringForKey(recordKey(record->getID()).c_str(), text);
}

void SongRecordManager::storePlays() const {
    std::vector<std::string> entries;
    for (const SongRecordModel* record : _records)
        entries.push_back(std::to_string(record->getID()) + "," +
                          std::to_string(record->getPlayTimesToday()));
    // Stamped with the day the counts belong to, not a fresh today, so the caller rolls over
    // before counting.
    store()->setStringForKey(kPlaysKey, dayStateText(_playsDay, entries));
}

bool SongRecordManager::saveBestScore(int id, int score, int tiles) {
    SongRecordModel* record = getRecord(id);
    if (!record)
        return false;
    // The two bests are independent and may come from different runs: against a stored 500 points
    // and 40 tiles, a run of 450 and 45 keeps 500, raises tiles to 45 and returns true. Equalling
    // a best changes nothing.
    bool betterScore = score > record->getBestScore();
    bool betterTiles = tiles > record->getBestTiles();
    if (!betterScore && !betterTiles)
        return false;
    if (betterScore)
        record->setBestScore(score);
    if (betterTiles)
        record->setBestTiles(tiles);
    storeRecord(record);
    return true;
}

bool SongRecordManager::saveIsLike(int id, bool liked) {
    SongRecordModel* record = getRecord(id);
    if (!record)
        return false;
    record->setIsLiked(liked);
    storeRecord(record);
    return true;
}

bool SongRecordManager::saveUnlock(int id, bool unlocked) {
    SongRecordModel* record = getRecord(id);
    // An unknown ID stores nothing and reports no event.
    if (!record)
        return false;
    record->setIsUnlcoked(unlocked);
    storeRecord(record);
    reportSongEvent("song_%03d_unlock", id);
    return true;
}

void SongRecordManager::startGamePlay(int id) {
    _curPlayingSongID = id;
    reportSongEvent("song_%03d_clicks", id);
}

void SongRecordManager::finishGamePlay(int score) {
    // A run without a point does not count as a play, nor does one before startGamePlay has set a
    // valid ID. The ID is not cleared afterwards, so another call counts the same song again.
    if (_curPlayingSongID < 1 || score < 1)
        return;
    SongRecordModel* record = getRecord(_curPlayingSongID);
    if (!record)
        return;
    // Rolling over before the count is read makes a run that ends after midnight the new day's
    // first play.
    rollOverDay();
    int count = record->getPlayTimesToday();
    record->setPlayTimesToday(count < INT_MAX ? count + 1 : count);
    storePlays();
    stagekit::NotificationCenter::getInstance()->postNotification(names::kTaskNotification);
}

int SongRecordManager::getTodayPlayedSongsCount() const {
    rollOverDay();
    int count = 0;
    for (const SongRecordModel* record : _records) {
        // Counts songs, not plays: one song played four times adds 1. DailyTaskManager::finishTask
        // measures its targets against this number.
        if (record->getPlayTimesToday() > 0)
            ++count;
    }
    return count;
}

SongRecordModel* SongRecordManager::getRecommandSong(bool notPlayedToday) {
    rollOverDay();
    std::vector<SongRecordModel*> candidates;
    for (SongRecordModel* record : _records) {
        if (!record->isAvailableForPlay())
            continue;
        if (notPlayedToday && record->getPlayTimesToday() > 0)
            continue;
        candidates.push_back(record);
    }
    // Besides having nothing to pick, an empty list would give randomInt an upper bound of -1.
    // With notPlayedToday set, this happens once every available song has been played today.
    if (candidates.empty())
        return nullptr;
    int pick = stagekit::randomInt(0, static_cast<int32_t>(candidates.size()) - 1);
    return candidates[static_cast<size_t>(pick)];
}

SongRecordModel* SongRecordManager::getNextAvailableSong(int id, bool forward) const {
    long start = -1;
    for (size_t i = 0; i < _records.size(); ++i) {
        if (_records[i]->getID() == id) {
            start = static_cast<long>(i);
            break;
        }
    }
    if (start < 0)
        return nullptr;
    long count = static_cast<long>(_records.size());
    long step = forward ? 1 : -1;
    // Walks the records as a ring. Adding count keeps the left side of % from going negative: with
    // 4 records, going back from 0 gives (0 - 1 + 4) % 4 = 3, and forward from 3 gives 8 % 4 = 0.
    // With a single record the loop does not run.
    for (long i = (start + step + count) % count; i != start; i = (i + step + count) % count) {
        if (_records[static_cast<size_t>(i)]->isAvailableForPlay())
            return _records[static_cast<size_t>(i)];
    }
    // After a full circle the starting song is the only candidate left.
    SongRecordModel* self = _records[static_cast<size_t>(start)];
    return self->isAvailableForPlay() ? self : nullptr;
}

stagekit::Vector<SongRecordModel*> SongRecordManager::getUnlockSongs(int level) const {
    stagekit::Vector<SongRecordModel*> songs;
    for (SongRecordModel* record : _records) {
        // Matches the exact level, not those below it, so a player who jumps from level 4 to 6
        // needs a call for 5 as well.
        if (record->getUnlockType() == SONG_UNLOCK_LEVEL && record->getUnlockVal() == level)
            songs.pushBack(record);
    }
    return songs;
}
