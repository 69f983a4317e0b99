/*
 * Checks how SongManager turns the encoded file data/song_list.data into song models and looks
 * them up by position or ID. The tests put the list in place before they ask for the manager, and
 * destroy the manager before swapping the list for another. Bad input is expected to give an empty
 * catalogue or default values rather than a failure. Reading the list does not load any chart;
 * that is left to loadSong.
 */
#include "tests/support/game/SongTest.h"

#include "app/DataCodec.h"
#include "language/MultiLanguageName.h"
#include "song/SongManager.h"

#include <cstdio>
#include <string>

using SongCatalogueTest = SongTest;

TEST_F(SongCatalogueTest, ReadsTheSongListInOrder) {
    installSongsFixture();
    SongManager* songs = SongManager::getInstance();
    ASSERT_EQ(songs->getSongCount(), 3);

    SongModel* first = songs->getSongByIndex(0);
    ASSERT_NE(first, nullptr);
    // The index comes from the entry itself and differs from the position used for the lookup:
    // position 0 holds index 1.
    EXPECT_EQ(first->getIndex(), 1);
    EXPECT_EQ(first->getID(), 11);
    EXPECT_EQ(first->getFileName(), "pairs.json");
    EXPECT_EQ(first->getUnlockType(), SONG_UNLOCK_FREE);
    EXPECT_EQ(first->getTilesNum(), 99);
    EXPECT_EQ(first->getFullScore(), 120);
    EXPECT_TRUE(first->getIsNew());
    EXPECT_TRUE(first->getisHot());
    // A song known from the list has no chapters until loadSong reads its chart.
    EXPECT_FALSE(first->getIsSongLoaded());
    EXPECT_EQ(first->getChapterLength(), 0);
    EXPECT_EQ(first->getAuthor(), "");
    ASSERT_NE(first->getSongLanguage(), nullptr);
    EXPECT_EQ(first->getSongLanguage()->getNameEN(), "Pairs and Chords");
    EXPECT_EQ(first->getSongLanguage()->getNameDE(), "Paare und Akkorde");
    EXPECT_EQ(first->getTitle(), "Pairs and Chords");

    SongModel* second = songs->getSongByIndex(1);
    EXPECT_EQ(second->getUnlockType(), SONG_UNLOCK_LEVEL);
    EXPECT_EQ(second->getUnlockVal(), 5);
    // "new": 1 is a number, not the literal true.
    EXPECT_FALSE(second->getIsNew());
    // No "tiles" and "max_score".
    EXPECT_EQ(second->getTilesNum(), 0);
    EXPECT_EQ(second->getFullScore(), 0);

    EXPECT_EQ(songs->getSongByIndex(2)->getUnlockType(), SONG_UNLOCK_DIAMOND);
    // The name returned here is the chart's file name, not the title shown to the player.
    EXPECT_EQ(songs->getSongName(2), "pairs.json");
    // Positions past the end and below zero both give null, so callers can test the pointer
    // instead of the range.
    EXPECT_EQ(songs->getSongByIndex(3), nullptr);
    EXPECT_EQ(songs->getSongByIndex(-1), nullptr);
    EXPECT_EQ(songs->getSongByID(12), second);
}

TEST_F(SongCatalogueTest, KeepsAtMostThreeHundredSongs) {
    std::vector<std::pair<int, std::string>> list;
    // One song more than the limit. IDs equal position plus one, so position 299 holds ID 300 and
    // the entry with ID 301 is the one dropped.
    for (int id = 1; id <= 301; ++id)
        list.push_back({id, "song" + std::to_string(id)});
    writeEncoded("data/song_list.data", songListJson(list));
    SongManager* songs = SongManager::getInstance();
    EXPECT_EQ(songs->getSongCount(), 300);
    EXPECT_EQ(songs->getSongByIndex(299)->getID(), 300);
    EXPECT_EQ(songs->getSongByID(301), nullptr);
}

TEST_F(SongCatalogueTest, CurrentSongFollowsLoadSong) {
    installSongsFixture();
    SongManager* songs = SongManager::getInstance();
    EXPECT_EQ(songs->getCurSongID(), 0);
    EXPECT_EQ(songs->getSong(), nullptr);
    songs->loadSong(12);
    EXPECT_EQ(songs->getCurSongID(), 12);
    // An unknown ID clears the current song instead of keeping song 12, and the current ID goes
    // back to 0, the value for no song.
    songs->loadSong(404);
    EXPECT_EQ(songs->getSong(), nullptr);
    EXPECT_EQ(songs->getCurSongID(), 0);
}

TEST_F(SongCatalogueTest, DamagedListsGiveAnEmptyCatalogue) {
    struct Case {
        const char* what;
        std::string fileText; // as stored, not encoded again
    };
    const Case cases[] = {
        {"plain JSON instead of Base64", "{\"song_list\":[{\"id\":1,\"name\":\"a\"}]}"},
        {"Base64 of broken JSON", vexaSaveData("{\"song_list\":[{\"id\":1,")},
        {"Base64 of an array", vexaSaveData("[{\"id\":1}]")},
        {"song_list is not an array", vexaSaveData("{\"song_list\":{\"id\":1}}")},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        // The manager must go before the file changes, so that the next getInstance builds its
        // catalogue from the new text and not from the previous case.
        SongManager::destroyInstance();
        stage.writeFile("data/song_list.data", c.fileText);
        EXPECT_EQ(SongManager::getInstance()->getSongCount(), 0) << c.what;
    }
    SongManager::destroyInstance();
    // Removes the file left by the last case, so that a missing list is tested apart from an empty
    // one.
    std::remove((stage.packagePath() + "data/song_list.data").c_str());
    EXPECT_EQ(SongManager::getInstance()->getSongCount(), 0) << "missing file";
}

TEST_F(SongCatalogueTest, WrongTypesCountAsZeroOrEmpty) {
    writeEncoded("data/song_list.data",
                 R"({"song_list":[
                     {"index":"7","id":2.9,"name":5,"lock_type":1e12,"unlock_val":-3.5,
                      "tiles":true,"max_score":null,"new":"true","hot":1},
                     "not an object",
                     {"id":9}
                 ]})");
    SongManager* songs = SongManager::getInstance();
    // The string in the middle of the list still takes a place, as a song with ID 0, so the
    // entries after it keep their positions.
    ASSERT_EQ(songs->getSongCount(), 3);
    SongModel* song = songs->getSongByIndex(0);
    EXPECT_EQ(song->getIndex(), 0);
    // Fractions are cut towards zero: 2.9 gives 2, and -3.5 below gives -3, not -4.
    EXPECT_EQ(song->getID(), 2);
    EXPECT_EQ(song->getFileName(), "");
    // 1e12 does not fit in 32 bits and stops at the largest value instead of wrapping round.
    EXPECT_EQ(song->getUnlockType(), INT32_MAX);
    EXPECT_EQ(song->getUnlockVal(), -3);
    EXPECT_EQ(song->getTilesNum(), 0);
    EXPECT_EQ(song->getFullScore(), 0);
    // Just the JSON literal true counts as true; the text "true" and the number 1 do not.
    EXPECT_FALSE(song->getIsNew());
    EXPECT_FALSE(song->getisHot());
    EXPECT_EQ(songs->getSongByIndex(1)->getID(), 0);
    EXPECT_EQ(songs->getSongByIndex(2)->getID(), 9);
    EXPECT_EQ(songs->getSongByIndex(2)->getTitle(), "");
}
