#include "tests/support/game/BoardTest.h"

#include "song/SongManager.h"

namespace {

// The songs of tests/fixtures/board: pairs and chords, long tiles over accompaniment with rests
// and a change of tempo, and long tiles one after another.
class AutoPlayerTest : public BoardTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        writeEncoded("data/song_list.data", readFixture("board/data/song_list.json"));
        writeEncoded("song/pairs.json", readFixture("songs/song/pairs.json"));
        writeEncoded("song/holds.json", readFixture("board/song/holds.json"));
        writeEncoded("song/steps.json", readFixture("board/song/steps.json"));
    }
};

TEST_P(AutoPlayerTest, PlaysTheWholeSongToItsPerfectScore) {
    SongManager* songs = SongManager::getInstance();
    ASSERT_TRUE(songs->calculateTilesSpeed());
    SongModel* song = songs->getSongByID(GetParam());
    ASSERT_NE(song, nullptr);
    const int perfect = song->getFullScore();
    ASSERT_GT(perfect, song->getTilesNum()); // every song has long tiles

    playBoardForSong(GetParam());
    AutoPlayer* bot = addBot(board);
    int scoreAtEndless = -1;
    board->setGameChangeCallback([&](BlocksLayer* sender, EGAME_MODE mode) {
        modeChanges.push_back(mode);
        scoreAtEndless = sender->getScore();
    });
    ASSERT_TRUE(playUntil([&] { return !modeChanges.empty(); }, 60.0f));
    EXPECT_EQ(scoreAtEndless, perfect);
    EXPECT_FALSE(board->getIsGameOver());
    EXPECT_EQ(errorSounds(), 0);
    EXPECT_EQ(bot->getFingersDown(), 0);
    // Every tap of a perfect run is a tile: as many touches as the song has tiles.
    EXPECT_EQ(bot->getTouchCount(), song->getTilesNum() + 1);
}

INSTANTIATE_TEST_SUITE_P(FixtureSongs, AutoPlayerTest, ::testing::Values(21, 22, 23));

} // namespace
