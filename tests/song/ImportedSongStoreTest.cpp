// The player's own songs: imported from MIDI into the writable folder, in the catalogue after
// the package's songs with records like theirs, through a restart and a new package; converted
// again or removed.

#include "song/ImportedSongStore.h"

#include "tests/support/game/MidiBytes.h"
#include "tests/support/game/SongTest.h"

#include "data/SongRecordManager.h"
#include "song/SongManager.h"

#include "stagekit/platform/FileUtils.h"

#include <string>
#include <vector>

namespace {

using namespace midibytes;

// A one-track file of 24 quarter notes, each released 96 ticks after it starts, with the next
// struck on that same tick. The step (i * 2) % 7 walks the offsets 0, 2, 4, 6, 1, 3, 5 and round
// again, so no key is struck twice in a row and each note can become a tile of its own.
std::string aSong(int firstKey) {
    std::string melody;
    for (int i = 0; i < 24; ++i)
        melody += noteOn(0, 0, firstKey + (i * 2) % 7) + noteOff(96, 0, firstKey + (i * 2) % 7);
    return header(0, 1, 96) + track(melody);
}

class ImportedSongStoreTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        installSongsFixture();
    }
    // The game starting again: every manager reads its files afresh.
    static void restart() {
        // Both go, so that the next getInstance() builds them anew. A manager or song pointer
        // taken before this call must be fetched again after it.
        SongRecordManager::destroyInstance();
        SongManager::destroyInstance();
    }
    // The two parts are joined without a separator, so the writable path has to end in a slash.
    static bool exists(const std::string& relative) {
        return stagekit::FileUtils::getInstance()->isFileExist(
            stagekit::FileUtils::getInstance()->getWritablePath() + relative);
    }
};

TEST_F(ImportedSongStoreTest, ImportedSongsFollowThePackageAndSurviveARestart) {
    SongManager* songs = SongManager::getInstance();
    const int32_t packageSongs = songs->getSongCount();
    // The title is made from the path: folders and extension dropped, underscores turned into
    // spaces.
    ImportedSongStore::Result first =
        ImportedSongStore::import(aSong(60), "/home/me/Ode_to_me.mid");
    ASSERT_EQ(first.outcome, ImportedSongStore::Outcome::Imported);
    EXPECT_EQ(first.entry.id, ImportedSongStore::kFirstID);
    EXPECT_EQ(first.entry.title, "Ode to me");
    EXPECT_EQ(first.entry.tiles, 24);
    EXPECT_EQ(first.entry.fullScore, 24);
    EXPECT_TRUE(exists("my_songs/list.json"));
    EXPECT_TRUE(exists("my_songs/1000000"));
    EXPECT_TRUE(exists("my_songs/1000000.mid"));
    ImportedSongStore::Result second = ImportedSongStore::import(aSong(64), "b.midi");
    ASSERT_EQ(second.outcome, ImportedSongStore::Outcome::Imported);
    EXPECT_EQ(second.entry.id, ImportedSongStore::kFirstID + 1);

    // A restart with a new package of one song: the player's songs come after it.
    writeEncoded("data/song_list.data", songListJson({{1, "chart.json"}}));
    writeEncoded("song/chart.json", chartJson({{100, 32, {{"c1[K]", ""}}}}));
    restart();
    songs = SongManager::getInstance();
    // One package song and two imported ones. The next check rules out an old package of one song,
    // whose catalogue would have held 3 as well.
    ASSERT_EQ(songs->getSongCount(), 3);
    EXPECT_NE(packageSongs, 1);
    SongModel* mine = songs->getSongByIndex(1);
    EXPECT_EQ(mine->getID(), ImportedSongStore::kFirstID);
    EXPECT_EQ(mine->getTitle(), "Ode to me");
    EXPECT_EQ(mine->getUnlockType(), static_cast<SONG_UNLOCK_TYPE>(0));
    songs->loadSong(mine->getID());
    ASSERT_TRUE(mine->getIsSongLoaded());
    // Walking the tiles uses the song up, so it has to come before the check that the song is
    // finished.
    EXPECT_EQ(walkTiles().size(), 24u);
    EXPECT_TRUE(songs->getIsSongFinished());

    // A record like any song's, kept under its ID.
    SongRecordManager* records = SongRecordManager::getInstance();
    ASSERT_NE(records->getRecord(ImportedSongStore::kFirstID + 1), nullptr);
    EXPECT_TRUE(records->saveBestScore(ImportedSongStore::kFirstID + 1, 20, 20));
    // The manager that took the score is dropped here, so the 20 read below can only come from
    // what was saved.
    restart();
    EXPECT_EQ(SongRecordManager::getInstance()
                  ->getRecord(ImportedSongStore::kFirstID + 1)
                  ->getBestScore(),
              20);
}

TEST_F(ImportedSongStoreTest, RemovingAndConvertingAgain) {
    ImportedSongStore::import(aSong(60), "a.mid");
    ImportedSongStore::import(aSong(62), "b.mid");
    SongManager* songs = SongManager::getInstance();
    // Counted with both imports in: the package's songs plus two.
    const int32_t count = songs->getSongCount();

    MidiSongConverter::Options easy;
    easy.difficulty = MidiSongConverter::Difficulty::Easy;
    ImportedSongStore::Result again =
        ImportedSongStore::reconvert(ImportedSongStore::kFirstID, easy);
    ASSERT_EQ(again.outcome, ImportedSongStore::Outcome::Imported);
    EXPECT_EQ(ImportedSongStore::load().front().difficulty, MidiSongConverter::Difficulty::Easy);
    EXPECT_EQ(ImportedSongStore::reconvert(5, easy).outcome, ImportedSongStore::Outcome::Unknown);

    // The last one removed: its files go, and its ID is never given again.
    ASSERT_TRUE(ImportedSongStore::remove(ImportedSongStore::kFirstID + 1));
    // The store and the running catalogue are told separately: remove() has already dropped the
    // files, yet the manager still held the song, or this would return false.
    EXPECT_TRUE(songs->removeImportedSong(ImportedSongStore::kFirstID + 1));
    EXPECT_EQ(songs->getSongCount(), count - 1);
    EXPECT_FALSE(exists("my_songs/1000001"));
    EXPECT_FALSE(exists("my_songs/1000001.mid"));
    EXPECT_FALSE(ImportedSongStore::remove(ImportedSongStore::kFirstID + 1));
    EXPECT_FALSE(songs->removeImportedSong(1)); // a package song stays
    EXPECT_EQ(ImportedSongStore::import(aSong(65), "c.mid").entry.id,
              ImportedSongStore::kFirstID + 2);
    restart();
    // The same count as at the start by another sum: the package's songs, 1000000 and 1000002.
    EXPECT_EQ(SongManager::getInstance()->getSongCount(), count);
    EXPECT_EQ(SongManager::getInstance()->getSongByID(ImportedSongStore::kFirstID + 1), nullptr);
}

TEST_F(ImportedSongStoreTest, FilesThatAreNoSongAndADamagedListLoseNothing) {
    ImportedSongStore::Result refused = ImportedSongStore::import("hello", "notes.txt");
    EXPECT_EQ(refused.outcome, ImportedSongStore::Outcome::NotASong);
    EXPECT_EQ(refused.error, MidiSongConverter::Error::NotMidi);
    // Channels count from 0 here, so 9 is the percussion channel of General MIDI. The file itself
    // reads well; it is refused for having no voice to make a melody of.
    EXPECT_EQ(
        ImportedSongStore::import(header(0, 1, 96) + track(tune(9, {36, 38}, 96)), "d.mid").error,
        MidiSongConverter::Error::DrumsOnly);
    EXPECT_FALSE(exists("my_songs/list.json"));

    ImportedSongStore::import(aSong(60), "a.mid");
    const std::string list =
        stagekit::FileUtils::getInstance()->getWritablePath() + "my_songs/list.json";
    // In turn: JSON cut short, an array where the object belongs, songs as an object, and a list
    // with an ID given twice, an ID below the imported range, an entry that is no object and a
    // next_id lower than its songs. Of the last, only one song 1000000 may survive.
    for (const char* damaged : {"{", "[]", "{\"songs\":{}}",
                                "{\"next_id\":3,\"songs\":[{\"id\":1000000,\"title\":\"a\"},{"
                                "\"id\":1000000,\"title\":\"b\"},{\"id\":7,\"title\":\"c\"},5]}"}) {
        stagekit::FileUtils::getInstance()->writeStringToFile(damaged, list);
        restart();
        std::vector<ImportedSongStore::Entry> entries = ImportedSongStore::load();
        EXPECT_LE(entries.size(), 1u) << damaged;
        // Whatever the list says, the next ID is past every song it names.
        ImportedSongStore::Result next = ImportedSongStore::import(aSong(62), "e.mid");
        // Even a list that reads as empty must not give out 1000000 again: the import before the
        // loop wrote its song under that ID.
        EXPECT_GT(next.entry.id, ImportedSongStore::kFirstID) << damaged;
        EXPECT_NE(SongManager::getInstance()->getSongCount(), 0);
    }
}

} // namespace
