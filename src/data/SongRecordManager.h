#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "data/DayStamp.h"
#include "data/SongRecordModel.h"
#include "language/CSingleton.h"
#include "stagekit/base/Vector.h"

// The player's records of every catalogue song, kept in the key-value store as
// "song_record_<ID>" plus today's play counts in "song_plays". Also answers which songs
// are playable, recommended or next in the list.
class SongModel;

class SongRecordManager : public stagekit::Ref, public CSingletonAccess<SongRecordManager> {
public:
    static constexpr int kMaxRecords = 300;
    static constexpr const char* kRecordKeyPrefix = "song_record_";
    static constexpr const char* kPlaysKey = "song_plays";

    // getInstance() creates it on first use from the song catalogue, with the stored records;
    // destroyInstance() drops it so that the next getInstance() loads afresh (a restart in tests).

    // The store key of a song's record.
    static std::string recordKey(int id);

    // Null when no song has that ID.
    SongRecordModel* getRecord(int id) const;
    // A record for a song added to the catalogue after start (an imported one), read from the
    // store; null when the list is full.
    SongRecordModel* addSongRecord(SongModel* song);
    // Drops the record of a song taken out of the catalogue; its stored values stay.
    bool removeSongRecord(int id);
    const stagekit::Vector<SongRecordModel*>& getRecords() const { return _records; }
    int getRecordCount() const { return static_cast<int>(_records.size()); }
    const stagekit::Vector<SongRecordModel*>& getHotRecords() const { return _hotRecords; }
    int getHotRecordCount() const { return static_cast<int>(_hotRecords.size()); }

    // Raises the best score and tiles; true when either improved (then stored).
    bool saveBestScore(int id, int score, int tiles);
    // Set the flag and store the record; false when the song does not exist.
    bool saveIsLike(int id, bool liked);
    bool saveUnlock(int id, bool unlocked);

    // Brackets one run: remembers the song and reports its click event ...
    void startGamePlay(int id);
    // ... then counts the play for today when the run scored, stores the counts and posts
    // "task".
    void finishGamePlay(int score);
    int getCurPlayingSongID() const { return _curPlayingSongID; }

    // Songs played at least once today.
    int getTodayPlayedSongsCount() const;
    // Play counts belong to one day; on another day they start again at 0. Every operation
    // that reads or counts plays does this first, so a process running past midnight does
    // not carry yesterday's plays into today.
    void rollOverDay() const;
    // A random playable song, only among those not played today when asked; null if none.
    SongRecordModel* getRecommandSong(bool notPlayedToday);
    // The next playable song after (or before) the one with `id`, wrapping around the list;
    // the song itself when it is the only playable one; null when no song has `id`.
    SongRecordModel* getNextAvailableSong(int id, bool forward) const;
    // The level songs that reaching `level` unlocks, in catalogue order.
    stagekit::Vector<SongRecordModel*> getUnlockSongs(int level) const;

private:
    friend CSingleton<SongRecordManager>;
    SongRecordManager();
    void loadRecords();
    // Adds the record of `song` with its stored text ("" when none was stored).
    SongRecordModel* addRecord(SongModel* song, const std::string& stored);
    void loadPlays();
    void storeRecord(const SongRecordModel* record) const;
    void storePlays() const;

    int _curPlayingSongID = 0;
    mutable DayStamp _playsDay; // the day the play counts belong to
    stagekit::Vector<SongRecordModel*> _records;
    // The first record of each ID in `_records`, so that finding a song's record does not walk
    // the catalogue.
    std::unordered_map<int32_t, SongRecordModel*> _recordsByID;
    stagekit::Vector<SongRecordModel*> _hotRecords;
};
