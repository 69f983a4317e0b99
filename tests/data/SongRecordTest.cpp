/*
 * Runs the song record manager against a small catalogue, a fixed day and a recording host. Tests
 * change records through the manager, then compare its answers with the text kept in the user
 * defaults and with the events sent to the host. Calling restart() makes the manager read its
 * state again, so a test that plants stored text or a new catalogue does so before the records are
 * next read. Play counts belong to one calendar day, and the fixture's day field is the date the
 * manager sees.
 */
#include "tests/support/game/ProgressTest.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <vector>

#include "data/DayStamp.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "host/testing/RecordingHost.h"
#include "language/MultiLanguageManager.h"
#include "song/ImportedSongStore.h"
#include "song/SongManager.h"
#include "stagekit/base/Random.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/UserDefault.h"

namespace {

class SongRecordTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        DayStamp::setTodayOverride(day);
        writeData("data/song_list.data", readFixture("records/song_list.json"));
        // The lambda captures this fixture, so TearDown removes the observer before the base class
        // is torn down. A post arriving later would otherwise write to a dead object.
        stagekit::NotificationCenter::getInstance()->addObserver(
            this, [this](stagekit::Ref*) { ++taskPosts; }, "task");
    }
    void TearDown() override {
        stagekit::NotificationCenter::getInstance()->removeAllObservers(this);
        ProgressTest::TearDown();
    }
    SongRecordManager* records() { return SongRecordManager::getInstance(); }
    SongRecordModel* record(int id) { return records()->getRecord(id); }
    stagekit::UserDefault* store() { return stagekit::UserDefault::getInstance(); }
    // The default score is above zero because a run that ends with zero is not counted as a play.
    void play(int id, int score = 10) {
        records()->startGamePlay(id);
        records()->finishGamePlay(score);
    }
    void tomorrow() {
        day = day.nextDay();
        DayStamp::setTodayOverride(day);
    }
    // Gives the event names in the order they were sent. A call without arguments becomes an empty
    // name, so it still shows up in a comparison.
    std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& call : host.getCalls("doEventByName"))
            names.push_back(call.args.empty() ? "" : call.args[0].asString());
        return names;
    }
    // Replaces the catalogue by songs of the given unlock types (IDs 1, 2, ...).
    void useCatalogue(const std::vector<int>& lockTypes) {
        std::string list = R"({"song_list":[)";
        for (size_t i = 0; i < lockTypes.size(); ++i) {
            std::string n = std::to_string(i + 1);
            // The index runs from 0 and the ID from 1. The unlock value stays 0, so these
            // catalogues vary by lock type alone.
            list += std::string(i ? "," : "") + R"({"index":)" + std::to_string(i) + R"(,"id":)" +
                    n + R"(,"name":"s)" + n + R"(.json","lock_type":)" +
                    std::to_string(lockTypes[i]) + R"(,"unlock_val":0})";
        }
        writeData("data/song_list.data", list + "]}");
        // The records copy the catalogue when they are built, so a new list takes effect after a
        // restart.
        restart();
    }

    // Counted from zero: 31 days of January and 27 of February come before it. As 2024 is a leap
    // year, tomorrow() leads to 29 February, day 59, and not to March.
    DayStamp day = DayStamp::fromDate(2024, 2, 28); // day 58
    RecordingHost host;
    int taskPosts = 0;
};

TEST_F(SongRecordTest, CopiesTheCatalogue) {
    ASSERT_EQ(records()->getRecordCount(), 8);
    SongRecordModel* first = record(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getIndex(), 0);
    EXPECT_EQ(first->getFullTiles(), 90);
    EXPECT_EQ(first->getFullScore(), 500);
    EXPECT_TRUE(first->getIsNew());
    EXPECT_TRUE(first->getisHot());
    EXPECT_EQ(record(2)->getUnlockType(), SONG_UNLOCK_DIAMOND);
    EXPECT_EQ(record(2)->getUnlockVal(), 20);
    EXPECT_EQ(records()->getRecord(999), nullptr);

    ASSERT_EQ(records()->getHotRecordCount(), 2);
    EXPECT_EQ(records()->getHotRecords()[0]->getID(), 1);
    EXPECT_EQ(records()->getHotRecords()[1]->getID(), 6);
}

TEST_F(SongRecordTest, TitleFollowsTheLanguage) {
    MultiLanguageManager::getInstance()->setCurLanguageType(LANGUAGE_GERMAN);
    EXPECT_EQ(record(1)->getTitle(), "Erstes Lied");
    MultiLanguageManager::getInstance()->setCurLanguageType(LANGUAGE_FRENCH);
    // The song has no French title, so the text falls back to another one. Song 2 has no title to
    // fall back on and gives an empty string, not a null or a crash.
    EXPECT_EQ(record(1)->getTitle(), "First Song");
    EXPECT_EQ(record(2)->getTitle(), "");
}

TEST_F(SongRecordTest, StarsByTiles) {
    SongRecordModel* song = record(1); // 90 tiles
    struct Case {
        int tiles;
        int stars;
    };
    // For 90 tiles the stars start at one third (30), two thirds (60), the whole (90), one and a
    // half times (135), double (180) and triple (270). The pairs sit on both sides of most limits.
    // Counts below zero give no star, and counts past the last limit stay at six.
    const Case cases[] = {{-5, 0}, {0, 0},   {29, 0},  {30, 1},  {59, 1},  {60, 2},  {89, 2},
                          {90, 3}, {134, 3}, {135, 4}, {180, 5}, {269, 5}, {270, 6}, {10000, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(song->getStarCountByTiles(c.tiles), c.stars) << c.tiles;

    // A song without tiles gives full stars for any count.
    for (int tiles : {0, 1, 500})
        EXPECT_EQ(record(7)->getStarCountByTiles(tiles), 6) << tiles;
}

TEST_F(SongRecordTest, TilesToTheNextStar) {
    SongRecordModel* song = record(1);
    EXPECT_EQ(song->getNextStarCount(50), 2);
    // 90 x 0.666666 is 59.99994, whose integer part is 59.
    EXPECT_EQ(song->getNextStarMoreTilesNeed(50), 9);
    EXPECT_EQ(song->getNextStarMoreTilesNeed(0), 29);
    // The fourth star starts at 90 x 1.5 = 135, so 45 more are needed.
    EXPECT_EQ(song->getNextStarMoreTilesNeed(90), 45);
    // With six stars there is no next one: the count stays at 6 and the need is 0, also at 300,
    // where a plain subtraction would go negative.
    EXPECT_EQ(song->getNextStarCount(270), 6);
    EXPECT_EQ(song->getNextStarMoreTilesNeed(270), 0);
    EXPECT_EQ(song->getNextStarMoreTilesNeed(300), 0);
    // getStarCount() works from the best tiles stored in the record, here 60, which is exactly the
    // limit of the second star.
    song->setBestTiles(60);
    EXPECT_EQ(song->getStarCount(), 2);
}

TEST_F(SongRecordTest, WhoMayPlay) {
    struct Case {
        int id;
        bool playable;
    };
    // This is a new player's state, with nothing bought and no experience. Songs 4 and 6 wait for
    // level 3.
    const Case locked[] = {{1, true},  {2, false}, {3, true}, {4, false},
                           {5, false}, {6, false}, {7, true}, {8, false}};
    for (const Case& c : locked)
        EXPECT_EQ(record(c.id)->isAvailableForPlay(), c.playable) << c.id;

    // Unlocking opens diamond and video songs, not level songs.
    for (int id : {2, 4, 5, 8})
        records()->saveUnlock(id, true);
    EXPECT_TRUE(record(2)->isAvailableForPlay());
    EXPECT_FALSE(record(4)->isAvailableForPlay());
    EXPECT_TRUE(record(5)->isAvailableForPlay());
    EXPECT_FALSE(record(8)->isAvailableForPlay());

    // The level is looked up when asked, so both songs open without a restart. Song 6 was not
    // saved as unlocked, which shows that the level alone opens it.
    GameData::getInstance()->addLevelXPValue(30); // level 3
    EXPECT_TRUE(record(4)->isAvailableForPlay());
    EXPECT_TRUE(record(6)->isAvailableForPlay());
}

TEST_F(SongRecordTest, RecordsAreStoredAtOnce) {
    EXPECT_TRUE(records()->saveBestScore(2, 250, 40));
    // The fields are unlocked, best score, liked and best tiles, in that order and split by
    // semicolons. A change to the order would misread records already stored.
    EXPECT_EQ(store()->getStringForKey("song_record_2"), "0;250;0;40");
    EXPECT_TRUE(records()->saveIsLike(2, true));
    EXPECT_TRUE(records()->saveUnlock(2, true));
    EXPECT_EQ(store()->getStringForKey("song_record_2"), "1;250;1;40");
    // Only what improved is raised.
    EXPECT_TRUE(records()->saveBestScore(2, 100, 55));
    // Score and tiles are judged apart. The call before kept 250 over 100 but raised the tiles
    // from 40 to 55, so it returned true. Here both values only equal the best ones, which is no
    // improvement, so the result is false.
    EXPECT_FALSE(records()->saveBestScore(2, 250, 55));
    EXPECT_EQ(store()->getStringForKey("song_record_2"), "1;250;1;55");

    restart();
    EXPECT_TRUE(record(2)->getIsUnlcoked());
    EXPECT_TRUE(record(2)->getIsLiked());
    EXPECT_EQ(record(2)->getBestScore(), 250);
    EXPECT_EQ(record(2)->getBestTiles(), 55);
}

TEST_F(SongRecordTest, UnknownSongsStoreNothing) {
    EXPECT_FALSE(records()->saveBestScore(999, 10, 10));
    EXPECT_FALSE(records()->saveIsLike(999, true));
    EXPECT_FALSE(records()->saveUnlock(999, true));
    // The ID is checked before anything is written or sent. Otherwise a wrong ID would leave a
    // stray key behind, and saveUnlock would report an unlock for a song that does not exist.
    EXPECT_FALSE(store()->hasKey("song_record_999"));
    EXPECT_TRUE(events().empty());
}

TEST_F(SongRecordTest, DamagedRecordsGiveDefaults) {
    struct Case {
        const char* stored;
        bool unlocked;
        int best;
        bool liked;
        int tiles;
    };
    // Fields are read one by one, and a missing or unreadable one gives 0 or false without
    // spoiling the others. In "2;7;01;x" the 2 is not 1, so the song stays locked, 7 is the score,
    // 01 counts as 1 and x gives 0 tiles. Numbers too large for an int stop at its limits.
    // "1,2,3,4" has no semicolon, so it is one field whose leading 1 unlocks the song. Percent
    // signs are plain text and must not reach a format function.
    const Case cases[] = {
        {"garbage", false, 0, false, 0},
        {"1", true, 0, false, 0},
        {"1;", true, 0, false, 0},
        {";;;;;;;;", false, 0, false, 0},
        {"2;7;01;x", false, 7, true, 0},
        {"1;99999999999;1;-99999999999", true, 2147483647, true, -2147483647 - 1},
        {"%s%s%n;%d;%x;%p", false, 0, false, 0},
        {"1,2,3,4", true, 0, false, 0},
    };
    for (const Case& c : cases) {
        // The text has to be stored before the restart, because records are read when the manager
        // is built and not on later access.
        store()->setStringForKey("song_record_3", c.stored);
        restart();
        SongRecordModel* song = record(3);
        ASSERT_NE(song, nullptr) << c.stored;
        EXPECT_EQ(song->getIsUnlcoked(), c.unlocked) << c.stored;
        EXPECT_EQ(song->getBestScore(), c.best) << c.stored;
        EXPECT_EQ(song->getIsLiked(), c.liked) << c.stored;
        EXPECT_EQ(song->getBestTiles(), c.tiles) << c.stored;
    }
}

TEST_F(SongRecordTest, EventsNameTheSong) {
    records()->startGamePlay(7);
    records()->saveUnlock(2, true);
    // The ID is padded with zeros to three digits. The clicks event goes out when a run starts,
    // whatever its score will be.
    EXPECT_EQ(events(), (std::vector<std::string>{"song_007_clicks", "song_002_unlock"}));
    EXPECT_EQ(records()->getCurPlayingSongID(), 7);
}

TEST_F(SongRecordTest, ScoredRunsAreCountedAndStored) {
    play(1);
    play(1);
    play(3);
    EXPECT_EQ(record(1)->getPlayTimesToday(), 2);
    EXPECT_EQ(record(3)->getPlayTimesToday(), 1);
    // This counts different songs, not runs: three runs of two songs give 2, while the "task"
    // notification is posted for all three.
    EXPECT_EQ(records()->getTodayPlayedSongsCount(), 2);
    EXPECT_EQ(taskPosts, 3);
    // The first field is the year and the day, then come ID and count for the whole catalogue,
    // zeros included. The date lets a later start tell whether the counts still hold.
    EXPECT_EQ(store()->getStringForKey("song_plays"), "2024,58;1,2;2,0;3,1;4,0;5,0;6,0;7,0;8,0");

    restart();
    EXPECT_EQ(record(1)->getPlayTimesToday(), 2);
    EXPECT_EQ(records()->getTodayPlayedSongsCount(), 2);
}

TEST_F(SongRecordTest, RunsWithoutScoreOrSongAreNotCounted) {
    // A score of zero neither counts nor ends the song's turn as the current one, so the next
    // finish can still be credited to it.
    play(1, 0);
    records()->finishGamePlay(50); // still song 1: counted
    EXPECT_EQ(record(1)->getPlayTimesToday(), 1);
    EXPECT_EQ(taskPosts, 1);

    restart();
    // The current song is not stored, so after a restart a finish has nothing to credit. The one
    // played song seen below comes from the stored counts.
    records()->finishGamePlay(50); // no song started
    play(999);
    EXPECT_EQ(records()->getTodayPlayedSongsCount(), 1);
    EXPECT_EQ(taskPosts, 1);
}

TEST_F(SongRecordTest, PlaysOfYesterdayStartAtZero) {
    play(1);
    play(2);
    tomorrow();
    restart();
    // The stored counts carry day 58 while today is day 59, so they are dropped on loading.
    EXPECT_EQ(record(1)->getPlayTimesToday(), 0);
    EXPECT_EQ(records()->getTodayPlayedSongsCount(), 0);
    play(2);
    // The new text replaces the old one whole: yesterday's run of song 1 is gone, and song 2
    // starts again at 1 instead of reaching 2.
    EXPECT_EQ(store()->getStringForKey("song_plays"), "2024,59;1,0;2,1;3,0;4,0;5,0;6,0;7,0;8,0");
}

TEST_F(SongRecordTest, MidnightStartsTheCountsAfreshWithoutRestart) {
    play(1);
    play(3);
    tomorrow();
    // The same manager lives on past midnight, so it has to compare the day when it is asked and
    // not just when it loads. Reading is enough to see the change; no new run is needed.
    EXPECT_EQ(records()->getTodayPlayedSongsCount(), 0);
    play(3);
    EXPECT_EQ(records()->getTodayPlayedSongsCount(), 1);
    // Song 3 has one play and not two, and song 1 went back to zero although it was not played on
    // the new day.
    EXPECT_EQ(store()->getStringForKey("song_plays"), "2024,59;1,0;2,0;3,1;4,0;5,0;6,0;7,0;8,0");
}

TEST_F(SongRecordTest, DamagedPlayCountsNeverCrash) {
    struct Case {
        const char* stored;
        int first; // plays of song 1
        int played;
    };
    // Counts are taken only if year and day both match today, 2024 and 58. After that, entries
    // stand alone: "abc" and empty ones are skipped and later ones still read. In the line with
    // leading semicolons song 1 gets 2, song 999 is unknown, and both -4 and x leave their songs
    // at zero, so one song counts as played. A third value within an entry is ignored.
    const Case cases[] = {
        {"garbage", 0, 0},
        {"2024", 0, 0},
        {";;;", 0, 0},
        {"2024,57;1,4", 0, 0},
        {"2025,58;1,4", 0, 0},
        {"2024,58", 0, 0},
        {"2024,58;1", 0, 0},
        {"2024,58;abc;1,3;;", 3, 1},
        {";;2024,58;;1,2;999,9;2,-4;3,x", 2, 1},
        {"2024,58;1,2,extra;%n%s,%d", 2, 1},
    };
    for (const Case& c : cases) {
        store()->setStringForKey("song_plays", c.stored);
        restart();
        EXPECT_EQ(record(1)->getPlayTimesToday(), c.first) << c.stored;
        EXPECT_EQ(record(2)->getPlayTimesToday(), 0) << c.stored;
        EXPECT_EQ(records()->getTodayPlayedSongsCount(), c.played) << c.stored;
    }
}

TEST_F(SongRecordTest, NextPlayableSongWraps) {
    // Playable: 1, 3, 7.
    struct Case {
        int from;
        bool forward;
        int expected;
    };
    // The starting song need not be playable itself: from 8 the search runs off the end and wraps
    // to 1, and from 2 backwards it finds 1.
    const Case cases[] = {{1, true, 3},  {3, true, 7},  {7, true, 1},  {8, true, 1},
                          {1, false, 7}, {3, false, 1}, {2, false, 1}, {7, false, 3}};
    for (const Case& c : cases) {
        SongRecordModel* next = records()->getNextAvailableSong(c.from, c.forward);
        ASSERT_NE(next, nullptr) << c.from;
        EXPECT_EQ(next->getID(), c.expected) << c.from << (c.forward ? " forward" : " back");
    }
    // An unknown starting song has no place in the list to search from, so the result is null.
    EXPECT_EQ(records()->getNextAvailableSong(999, true), nullptr);
}

TEST_F(SongRecordTest, NextPlayableSongWithOneOrNoneLeft) {
    useCatalogue({SONG_UNLOCK_VIDEO, SONG_UNLOCK_FREE, SONG_UNLOCK_VIDEO});
    // Song 2 is the only playable one, so the search goes all the way round and returns the song
    // it started from.
    EXPECT_EQ(records()->getNextAvailableSong(2, true)->getID(), 2);
    // Backwards from 1 the search wraps to 3, which is locked, and goes on to 2.
    EXPECT_EQ(records()->getNextAvailableSong(1, false)->getID(), 2);
    useCatalogue({SONG_UNLOCK_VIDEO, SONG_UNLOCK_VIDEO});
    // With nothing playable the search has to stop after one round and give null instead of
    // looping for ever.
    EXPECT_EQ(records()->getNextAvailableSong(1, true), nullptr);
    useCatalogue({SONG_UNLOCK_FREE});
    EXPECT_EQ(records()->getNextAvailableSong(1, true)->getID(), 1);
}

TEST_F(SongRecordTest, RecommendedSongIsPlayableAndFresh) {
    // The fixed seed makes the draws repeatable. The set comparison needs all three playable songs
    // to turn up within 50 draws, and no locked one.
    stagekit::RandomEngine::getInstance()->seed(7);
    std::set<int> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(records()->getRecommandSong(false)->getID());
    EXPECT_EQ(seen, (std::set<int>{1, 3, 7}));

    // With true, songs already played today are left out, so song 3 is the sole candidate until it
    // is played too. Then the result is null, which callers must expect, while false still finds a
    // song.
    play(1);
    play(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(records()->getRecommandSong(true)->getID(), 3);
    play(3);
    EXPECT_EQ(records()->getRecommandSong(true), nullptr);
    EXPECT_NE(records()->getRecommandSong(false), nullptr);
}

TEST_F(SongRecordTest, LevelUnlocks) {
    stagekit::Vector<SongRecordModel*> songs = records()->getUnlockSongs(3);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0]->getID(), 4);
    EXPECT_EQ(songs[1]->getID(), 6);
    EXPECT_TRUE(records()->getUnlockSongs(2).empty());
}

TEST_F(SongRecordTest, EmptyCatalogueGivesNoRecords) {
    // Written raw and not through writeData, so the list cannot be read at all.
    stage.writeFile("data/song_list.data", "not base64 !!!");
    restart();
    EXPECT_EQ(records()->getRecordCount(), 0);
    EXPECT_EQ(records()->getRecommandSong(false), nullptr);
    EXPECT_EQ(records()->getTodayPlayedSongsCount(), 0);
    // Without records song 1 is unknown, so the run is ignored as for any unknown ID, and nothing
    // is posted.
    play(1);
    EXPECT_EQ(taskPosts, 0);
}

// Start-up reads every song's record in one query; each must be what reading it alone gives
// (the way a song imported later gets its record), for the package's songs and imported ones,
// with IDs missing between them, a record never stored and records that are damaged.
TEST_F(SongRecordTest, RecordsReadInOneGoAreThoseReadOneByOne) {
    // An output stream does not create folders, so the writes below would fail silently without
    // this.
    std::filesystem::create_directories(stage.writablePath() + ImportedSongStore::kFolder);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // well before the restart reads it.
    std::ofstream(stage.writablePath() + ImportedSongStore::kListFile)
        << R"({"next_id":1000005,"songs":[)"
        << R"({"id":1000000,"title":"Mine","tiles":40,"max_score":100},)"
        << R"({"id":1000003,"title":"Gap before","tiles":20,"max_score":50},)"
        << R"({"id":1000004,"title":"Damaged","tiles":30,"max_score":70}]})";
    // The text is no real chart, yet all three songs get records below, so making a record does
    // not depend on the chart's content.
    for (int id : {1000000, 1000003, 1000004})
        std::ofstream(ImportedSongStore::chartPath(ImportedSongStore::chartName(id))) << "chart";
    // The values mix whole records, clamped numbers, empty fields and extra ones. A stored key
    // without a song, 1000001, sits among the imported IDs, so a reader that matched rows to songs
    // by position would shift the following values.
    const std::pair<int, const char*> stored[] = {
        {1, "1;500;1;120"},
        {2, "0;20;0;7"},
        {3, "garbage"},
        {5, "1;-3;1;99999999999"},
        {6, ";;;"},
        {7, "0;8;1;4;extra"},
        {8, "1;1;0;1"},
        {1000000, "1;77;1;33"},
        {1000001, "1;9;1;9"}, // a removed song
        {1000004, "%s;%n;1;x"},
    }; // 4 and 1000003 have none
    for (const auto& [id, text] : stored)
        store()->setStringForKey(SongRecordManager::recordKey(id).c_str(), text);
    // The entry for song 4 comes last, out of ID order, and 1000001 names a song that is not in
    // the list, so entries have to be matched by ID.
    store()->setStringForKey("song_plays", "2024,58;1,2;1000000,5;1000001,7;1000004,1;4,3");
    restart();

    // Eight songs from the catalogue and three imported ones.
    ASSERT_EQ(records()->getRecordCount(), 11);
    EXPECT_EQ(record(1000001), nullptr);
    EXPECT_EQ(record(1000000)->getBestScore(), 77);
    EXPECT_EQ(record(1000000)->getBestTiles(), 33);
    EXPECT_EQ(record(1)->getBestTiles(), 120);
    EXPECT_EQ(record(1000004)->getIsLiked(), true);
    const std::pair<int, int> plays[] = {{1, 2},       {2, 0},       {4, 3},
                                         {1000000, 5}, {1000003, 0}, {1000004, 1}};
    for (const auto& [id, count] : plays)
        EXPECT_EQ(record(id)->getPlayTimesToday(), count) << id;
    // Songs 1, 4, 1000000 and 1000004 have plays. The seven of the missing song do not count.
    EXPECT_EQ(records()->getTodayPlayedSongsCount(), 4);

    // ID, unlocked, best score, liked, best tiles.
    using Read = std::tuple<int, bool, int, bool, int>;
    // The values are copied out because the loop below removes the records they came from.
    auto read = [](const SongRecordModel* r) {
        return Read{r->getID(), r->getIsUnlcoked(), r->getBestScore(), r->getIsLiked(),
                    r->getBestTiles()};
    };
    std::vector<Read> inOneGo;
    for (const SongRecordModel* r : records()->getRecords())
        inOneGo.push_back(read(r));
    // The loop runs over the copies, since removing and adding records changes the manager's own
    // list.
    for (const Read& once : inOneGo) {
        const int id = std::get<0>(once);
        // Removing a record must leave its stored text in place: the record added next reads it
        // again, and song 1 has to come back with its score of 500.
        ASSERT_TRUE(records()->removeSongRecord(id));
        ASSERT_EQ(record(id), nullptr);
        const SongRecordModel* alone =
            records()->addSongRecord(SongManager::getInstance()->getSongByID(id));
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(record(id), alone);
        EXPECT_EQ(read(alone), once);
    }
}

} // namespace
