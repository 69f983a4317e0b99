/*
 * Checks the tile count, full score and play time worked out for each song of the list, and the
 * JSON file they are written to. One call to calculateTilesSpeed() does both: it fills the song
 * models in memory and writes a copy of the song list with the figures added. A song list or chart
 * therefore has to be installed before the call, and the results are read after it. When two songs
 * share an id the call returns false, logs both file names and leaves no file.
 */
#include "tests/support/game/SongTest.h"

#include "song/SongManager.h"

#include "stagekit/platform/FileUtils.h"
#include "tests/support/BrowserBuild.h"

#include <rapidjson/document.h>

#include <string>

using SongStatisticsTest = SongTest;

namespace {

// Holds one entry's figures so that a whole list is compared at once.
struct Figures {
    int index;
    int id;
    int tiles;
    int maxScore;
    bool operator==(const Figures& o) const {
        return index == o.index && id == o.id && tiles == o.tiles && maxScore == o.maxScore;
    }
};

// Lets a failed comparison print readable figures instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Figures& f) {
    return out << "{index " << f.index << ", id " << f.id << ", tiles " << f.tiles << ", max_score "
               << f.maxScore << "}";
}

} // namespace

TEST_F(SongStatisticsTest, WritesTilesAndScoresWithTheSongList) {
    installSongsFixture();
    SongManager* songs = SongManager::getInstance();
    ASSERT_TRUE(songs->calculateTilesSpeed());

    std::string path = stage.writablePath() + "output/song_info_print.json";
    ASSERT_TRUE(stagekit::FileUtils::getInstance()->isFileExist(path));
    rapidjson::Document document;
    std::string json = stagekit::FileUtils::getInstance()->getStringFromFile(path);
    document.Parse(json.c_str());
    ASSERT_TRUE(document.IsObject()) << json;
    const rapidjson::Value& list = document["song_list"];
    ASSERT_EQ(list.Size(), 3u);
    std::vector<Figures> figures;
    for (const rapidjson::Value& entry : list.GetArray())
        figures.push_back({entry["index"].GetInt(), entry["id"].GetInt(), entry["tiles"].GetInt(),
                           entry["max_score"].GetInt()});
    // pairs.json: a pair (2 tiles, 2 points), three single tiles, two long ones (3 points
    // each), and a rest with a silent accompaniment that does not count.
    EXPECT_EQ(figures, (std::vector<Figures>{{1, 11, 7, 11}, {2, 12, 0, 0}, {3, 13, 7, 11}}));
    // The other members stay as they were.
    EXPECT_STREQ(list[0]["nameDE"].GetString(), "Paare und Akkorde");
    // The first song has "new" as a boolean and the second as a number; each must keep its own
    // type.
    EXPECT_TRUE(list[0]["new"].GetBool());
    EXPECT_EQ(list[1]["new"].GetInt(), 1);

    // The same run must also have updated the model, not just the file.
    SongModel* song = songs->getSongByID(11);
    EXPECT_EQ(song->getTilesNum(), 7);
    EXPECT_EQ(song->getFullScore(), 11);
    // 0.3 s a K at 100 bpm; 0.5 s a K at 120 bpm with 16 base beats.
    EXPECT_NEAR(song->getPlayTime(), 0.15f + 0.3f + 0.15f + 0.15f + 0.6f + 0.5f + 0.5f, 1e-5);
}

// A K is 16 beats, so HK is 128 + 16 = 144 beats, nine K long, and JL is 40 beats, two and a half.
// A long tile scores its length plus one, with 2.5 counted as 3: 10 and 4 points.
TEST_F(SongStatisticsTest, ShortPairsCountTwiceAndLongTilesByLength) {
    installSingleSong(
        {{100, 32, {{"c1[L],d1[L],e1[HK],f1[JL],mute[K],(g1&mute)[K]", "c[K],mute[J]"}}}});
    SongManager* songs = SongManager::getInstance();
    ASSERT_TRUE(songs->calculateTilesSpeed());
    SongModel* song = songs->getSongByID(1);
    // c1+d1: 2 tiles, 2 points; e1 is 9 tiles long: 10 points; f1 2.5 long: 4 points;
    // the rest sounds "mute" only: nothing; the chord with a rest is a rest too: nothing.
    EXPECT_EQ(song->getTilesNum(), 4);
    EXPECT_EQ(song->getFullScore(), 16);
}

TEST_F(SongStatisticsTest, DuplicatedIdsStopBeforeWriting) {
    SKIP_IN_BROWSER_BUILD("its stderr goes to the console, not to a file descriptor");
    // The repeated id is not next to its twin, so comparing neighbours alone would miss it.
    writeEncoded("data/song_list.data",
                 songListJson({{1, "a.json"}, {2, "b.json"}, {1, "c.json"}}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SongManager::getInstance()->calculateTilesSpeed());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Duplicated ID between a.json and c.json"), std::string::npos) << log;
    EXPECT_FALSE(stagekit::FileUtils::getInstance()->isFileExist(stage.writablePath() +
                                                                 "output/song_info_print.json"));
}

TEST_F(SongStatisticsTest, FileNamesAreNeverUsedAsFormats) {
    SKIP_IN_BROWSER_BUILD("its stderr goes to the console, not to a file descriptor");
    // The names hold printf conversions, and the log has to show them character for character.
    writeEncoded("data/song_list.data", songListJson({{1, "%s%n%x.json"}, {1, "100%.json"}}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SongManager::getInstance()->calculateTilesSpeed());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Duplicated ID between %s%n%x.json and 100%.json"), std::string::npos)
        << log;
}
