/*
 * Checks how an encoded chart becomes chapters, periods and notes, and how SongManager's cursor
 * walks them tile by tile. loadSong makes a song current, reads its chart if needed and rewinds;
 * nextTile then gives one melody tile with the accompaniment that starts on it, and null when it
 * can go no further. walkTiles collects such a walk as text, with a plus sign between two paired
 * notes. The cursor lives in the manager, so a second walk needs loadSong or reset first. A null
 * tile alone does not mean the end: getIsSongFinished tells a completed song from a chart that is
 * missing or has a gap.
 */
#include "tests/support/game/SongTest.h"

#include "app/DataCodec.h"
#include "song/SongManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using SongChartTest = SongTest;

namespace {

using Texts = std::vector<std::string>;

// Ends with a comma, so a caller can append one more note directly: two copies of "c1[K]" give
// "c1[K],c1[K],".
std::string repeat(const std::string& note, int count) {
    std::string track;
    for (int i = 0; i < count; ++i)
        track += note + ",";
    return track;
}

} // namespace

TEST_F(SongChartTest, LoadsChaptersPeriodsAndTracks) {
    installSongsFixture();
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(11);
    SongModel* song = songs->getSong();
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(song->getIsSongLoaded());
    ASSERT_EQ(song->getChapterLength(), 2);

    SongChapterModel* first = song->getChapter(0);
    EXPECT_EQ(first->getBPM(), 100);
    EXPECT_EQ(first->getBaseBeats(), 32.0f);
    // Song, chapter, period and note each point back to their owner, and the checks below follow
    // those links at every level.
    EXPECT_EQ(first->getSong(), song);
    ASSERT_EQ(first->getPeriodLength(), 2);
    SongPeriodModel* period = first->getPeriod(0);
    EXPECT_EQ(period->getChapterModel(), first);
    EXPECT_EQ(period->getMainLength(), 4);
    EXPECT_EQ(period->getSecondLength(), 3);

    // With base beats of 32, an [L] note is half a tile long and lasts 0.15, and the [K] note at
    // position 2 has twice both values.
    SongNoteModel* c1 = period->getMainNote(0);
    EXPECT_EQ(c1->getPeriodModel(), period);
    EXPECT_EQ(c1->getTileIndex(), 0);
    EXPECT_FLOAT_EQ(c1->getPlayTime(), 0.15f);
    EXPECT_FLOAT_EQ(c1->getTileLength(), 0.5f);
    SongNoteModel* e1 = period->getMainNote(2);
    EXPECT_EQ(e1->getTileIndex(), 2);
    EXPECT_FLOAT_EQ(e1->getPlayTime(), 0.3f);
    EXPECT_FLOAT_EQ(e1->getTileLength(), 1.0f);
    EXPECT_EQ(period->getSecondNote(0)->getNoteStr(), "c[K]");
    EXPECT_EQ(period->getSecondNote(0)->getPeriodModel(), period);

    // Trailing and doubled commas give no notes.
    SongPeriodModel* last = song->getChapter(1)->getPeriod(0);
    EXPECT_EQ(last->getMainLength(), 2);
    EXPECT_EQ(last->getSecondLength(), 2);
    SongNoteModel* a1 = last->getMainNote(1);
    EXPECT_EQ(a1->getTileIndex(), 1);
    // The same [K] letter is two tiles long and lasts 0.5 here, against one tile and 0.3 in the
    // first chapter. Both values depend on the chapter's tempo settings, not on the letter alone.
    EXPECT_FLOAT_EQ(a1->getPlayTime(), 0.5f);
    EXPECT_FLOAT_EQ(a1->getTileLength(), 2.0f);
}

TEST_F(SongChartTest, CursorPairsShortNotesAndPacesTheAccompaniment) {
    installSongsFixture();
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(11);
    std::vector<Texts> seconds;
    Texts tiles = walkTiles(&seconds);
    // The last short note of a period is not paired with the first one of the next period.
    EXPECT_EQ(tiles, (Texts{"c1[L]+d1[L]", "e1[K]", "f1[L]", "g1[L]", "(c1&e1&g1)[J]", "mute[K]",
                            "a1[K]"}));
    EXPECT_EQ(seconds,
              (std::vector<Texts>{{"c[K]"}, {"e[K]"}, {"g[K]"}, {}, {}, {"mute[K]"}, {"b[K]"}}));
    EXPECT_TRUE(songs->getIsSongFinished());
    std::vector<SongNoteModel*> none;
    SongNoteModel pair;
    // Asking again after the end keeps giving null, so a caller may do so without harm to the
    // finished state checked above.
    EXPECT_EQ(songs->nextTile(none, pair), nullptr);
}

TEST_F(SongChartTest, PairingNeedsTwoNotesShorterThanATile) {
    // At 32 base beats [M] is a quarter of a tile, [L] a half, [K] one and [J] two. Thus c1 and e1
    // stay alone beside longer notes, while g1 and a1 pair although they fill just half a tile. b1
    // is not added to them, as a pair takes two notes at most, and it cannot pair with c2 across
    // the period's end.
    installSingleSong(
        {{100, 32, {{"c1[L],d1[K],e1[L],f1[J],g1[M],a1[M],b1[L]", ""}, {"c2[L]", ""}}}});
    SongManager::getInstance()->loadSong(1);
    EXPECT_EQ(walkTiles(),
              (Texts{"c1[L]", "d1[K]", "e1[L]", "f1[J]", "g1[M]+a1[M]", "b1[L]", "c2[L]"}));
}

TEST_F(SongChartTest, AccompanimentCanOutrunAndLagTheMelody) {
    // A long second note covers several tiles; several short ones fill one tile.
    installSingleSong(
        {{100, 32, {{"c1[K],d1[K],e1[K]", "c[J],d[M],e[M],f[L]"}, {"g1[K]", "g[J],a[N]"}}}});
    SongManager::getInstance()->loadSong(1);
    std::vector<Texts> seconds;
    walkTiles(&seconds);
    // c[J] lasts two tiles, so d1 gets nothing new. Then d, e and f (a quarter, a quarter and a
    // half) fill the tile of e1. In the second period g[J] outlasts the single melody tile, so
    // a[N] is dropped when the period ends.
    EXPECT_EQ(seconds, (std::vector<Texts>{{"c[J]"}, {}, {"d[M]", "e[M]", "f[L]"}, {"g[J]"}}));
}

TEST_F(SongChartTest, WalksAcrossChapters) {
    // Empty accompaniment must give an empty list for its tile and not pull the notes of the next
    // period or chapter forward.
    installSingleSong({{100, 32, {{"c1[K]", "c[K]"}}},
                       {60, 16, {{"d1[K]", ""}, {"e1[K]", "e[K]"}}},
                       {90, 32, {{"f1[K]", ""}}}});
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    std::vector<Texts> seconds;
    EXPECT_EQ(walkTiles(&seconds), (Texts{"c1[K]", "d1[K]", "e1[K]", "f1[K]"}));
    EXPECT_EQ(seconds, (std::vector<Texts>{{"c[K]"}, {}, {"e[K]"}, {}}));
    EXPECT_TRUE(songs->getIsSongFinished());
}

TEST_F(SongChartTest, RewindingReplaysTheSameTilesAndAccompaniment) {
    // c[J] covers c1 and d1, and e[J] covers e1 and f1, so the accompaniment has a remainder to
    // carry between tiles.
    installSingleSong({{100, 32, {{"c1[K],d1[K],e1[K],f1[K]", "c[J],e[J]"}, {"g1[K]", "g[K]"}}}});
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    std::vector<Texts> firstSeconds;
    Texts first = walkTiles(&firstSeconds);
    ASSERT_EQ(first.size(), 5u);

    // A run that fails after one tile, then starts again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Rewinds from the end reached by the previous walk, so that the tile taken below is again
        // the first one.
        songs->loadSong(1);
        std::vector<SongNoteModel*> secondNotes;
        SongNoteModel pair;
        ASSERT_NE(songs->nextTile(secondNotes, pair), nullptr);
        // Stops in the middle of c[J]. If reset left the remainder of that note behind, the tiles
        // of the next walk would get their accompaniment at the wrong place.
        songs->reset();
        std::vector<Texts> againSeconds;
        EXPECT_EQ(walkTiles(&againSeconds), first);
        EXPECT_EQ(againSeconds, firstSeconds);
    }
    EXPECT_EQ(firstSeconds, (std::vector<Texts>{{"c[J]"}, {}, {"e[J]"}, {}, {"g[K]"}}));
}

TEST_F(SongChartTest, LoadingALoadedSongOnlyRewinds) {
    installSongsFixture();
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(11);
    SongChapterModel* chapter = songs->getSong()->getChapter(0);
    walkTiles();
    ASSERT_TRUE(songs->getIsSongFinished());
    songs->loadSong(11);
    EXPECT_FALSE(songs->getIsSongFinished());
    // The same chapter pointer shows that the chart was not built again, so pointers taken from a
    // loaded song stay usable. The unchanged length below shows that no chapters were appended a
    // second time.
    EXPECT_EQ(songs->getSong()->getChapter(0), chapter);
    EXPECT_EQ(songs->getSong()->getChapterLength(), 2);
    EXPECT_EQ(walkTiles().size(), 7u);
}

TEST_F(SongChartTest, TileIndexCountsMainNotesOfAPeriod) {
    // Empty pieces between commas are skipped before numbering, so e1 gets index 1 and not 2.
    installSingleSong({{100, 32, {{"c1[K],,e1[K],", ",,"}}}});
    SongManager::getInstance()->loadSong(1);
    SongPeriodModel* period = SongManager::getInstance()->getSong()->getChapter(0)->getPeriod(0);
    ASSERT_EQ(period->getMainLength(), 2);
    EXPECT_EQ(period->getMainNote(0)->getTileIndex(), 0);
    EXPECT_EQ(period->getMainNote(1)->getTileIndex(), 1);
    EXPECT_EQ(period->getSecondLength(), 0);
}

TEST_F(SongChartTest, NotesAndPeriodsAndChaptersBeyondTheLimitsAreIgnored) {
    // The limits are 200 notes in a track, 100 periods in a chapter and 5 chapters. Each is
    // exceeded by one, with d1 and e1 marking the last period and chapter kept, and x1 a melody
    // note or chapter that must vanish.
    std::vector<Period> periods(101, Period{"c1[K]", ""});
    periods[99] = Period{"d1[K]", ""};
    std::vector<Chapter> chapters(6, Chapter{100, 32, {{"c1[K]", ""}}});
    chapters[0] =
        Chapter{100, 32, {{repeat("c1[K]", 200) + "x1[K]", repeat("c[K]", 200) + "x[K]"}}};
    chapters[1] = Chapter{100, 32, periods};
    chapters[4] = Chapter{100, 32, {{"e1[K]", ""}}};
    chapters[5] = Chapter{100, 32, {{"x1[K]", ""}}};
    installSingleSong(chapters);

    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    SongModel* song = songs->getSong();
    ASSERT_TRUE(song->getIsSongLoaded());
    EXPECT_EQ(song->getChapterLength(), 5);
    EXPECT_EQ(song->getChapter(5), nullptr);
    SongPeriodModel* full = song->getChapter(0)->getPeriod(0);
    EXPECT_EQ(full->getMainLength(), 200);
    EXPECT_EQ(full->getSecondLength(), 200);
    EXPECT_EQ(full->getMainNote(200), nullptr);
    EXPECT_EQ(song->getChapter(1)->getPeriodLength(), 100);
    EXPECT_EQ(song->getChapter(1)->getPeriod(99)->getMainNote(0)->getNoteStr(), "d1[K]");

    // Lengths set by hand stay within what is stored.
    full->setMainLength(500);
    EXPECT_EQ(full->getMainLength(), 200);
    song->setChapterLength(9);
    EXPECT_EQ(song->getChapterLength(), 5);

    Texts tiles = walkTiles();
    // Each [K] note fills a tile and none are paired: 200 notes, 100 periods of one note and three
    // chapters of one note make 303 tiles.
    EXPECT_EQ(tiles.size(), 200u + 100u + 1u + 1u + 1u);
    EXPECT_EQ(tiles.back(), "e1[K]");
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), "x1[K]"), 0);
    EXPECT_TRUE(songs->getIsSongFinished());
}

TEST_F(SongChartTest, UnreadableChartsLeaveTheSongUnloaded) {
    struct Case {
        const char* what;
        std::string fileText; // as stored
    };
    // One good chart is the base of the cases, so that encoding, a cut of three characters or the
    // outer array is what makes it unreadable.
    const std::string valid = chartJson({{100, 32, {{"c1[K]", ""}}}});
    const Case cases[] = {
        {"plain JSON", valid},
        {"Base64 of broken JSON", vexaSaveData(valid.substr(0, valid.size() - 3))},
        {"Base64 of an array", vexaSaveData("[" + valid + "]")},
        {"not Base64 at all", "\x01\x02\x03"},
    };
    for (const Case& c : cases) {
        SongManager::destroyInstance();
        writeEncoded("data/song_list.data", songListJson({{1, "chart.json"}, {2, "missing.json"}}));
        stage.writeFile("song/chart.json", c.fileText);
        SongManager* songs = SongManager::getInstance();
        // Song 1 has the damaged chart, and song 2 names a chart that is not there; both must end
        // in the same state.
        for (int id : {1, 2}) {
            songs->loadSong(id);
            // The song still becomes current when its chart fails, so callers must check
            // getIsSongLoaded and not just the pointer.
            ASSERT_NE(songs->getSong(), nullptr);
            EXPECT_FALSE(songs->getSong()->getIsSongLoaded()) << c.what;
            EXPECT_EQ(songs->getSong()->getChapterLength(), 0) << c.what;
            std::vector<SongNoteModel*> seconds;
            SongNoteModel pair;
            EXPECT_EQ(songs->nextTile(seconds, pair), nullptr) << c.what;
            // Nothing was played to the end, so null from nextTile must not count as a finished
            // song.
            EXPECT_FALSE(songs->getIsSongFinished()) << c.what;
        }
    }
}

TEST_F(SongChartTest, AMissingChartAfterAFinishedSongIsNotFinished) {
    installSongsFixture();
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(11);
    walkTiles();
    ASSERT_TRUE(songs->getIsSongFinished());
    songs->loadSong(12);
    // The finished flag set by song 11 must not carry over, or song 12 would look completed
    // without a single tile.
    EXPECT_FALSE(songs->getIsSongFinished());
}

TEST_F(SongChartTest, EmptyChaptersAndPeriodsStopTheCursor) {
    struct Case {
        const char* what;
        std::string json;
    };
    // Each chart has a gap after c1. The gaps are written as raw JSON because they include fields
    // that are absent or of the wrong type; an absent "second" by itself is no gap.
    const Case cases[] = {
        {"chapter without periods",
         R"({"chapters":[{"bpm":100,"baseBeats":32,"periods":[{"main":"c1[K]","second":""}]},
                         {"bpm":100,"baseBeats":32,"periods":[]},
                         {"bpm":100,"baseBeats":32,"periods":[{"main":"d1[K]"}]}]})"},
        {"period without main notes",
         R"({"chapters":[{"bpm":100,"baseBeats":32,
                          "periods":[{"main":"c1[K]"},{"second":"c[K]"},{"main":"d1[K]"}]}]})"},
        {"chapter whose periods are not an array",
         R"({"chapters":[{"bpm":100,"baseBeats":32,"periods":[{"main":"c1[K]"}]},
                         {"bpm":100,"baseBeats":32,"periods":"d1[K]"}]})"},
    };
    for (const Case& c : cases) {
        SongManager::destroyInstance();
        writeEncoded("data/song_list.data", songListJson({{1, "chart.json"}}));
        writeEncoded("song/chart.json", c.json);
        SongManager* songs = SongManager::getInstance();
        songs->loadSong(1);
        EXPECT_TRUE(songs->getSong()->getIsSongLoaded()) << c.what;
        // The cursor does not jump over a gap: it stops after c1 even where d1 follows, and the
        // song stays unfinished although it counts as loaded.
        EXPECT_EQ(walkTiles(), Texts{"c1[K]"}) << c.what;
        EXPECT_FALSE(songs->getIsSongFinished()) << c.what;
    }
}

TEST_F(SongChartTest, ChartsWithoutChaptersLoadEmpty) {
    writeEncoded("data/song_list.data", songListJson({{1, "chart.json"}}));
    writeEncoded("song/chart.json", R"({"chapters":"none"})");
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    // A readable object counts as loaded even when its chapters are unusable, unlike a chart that
    // cannot be decoded or parsed.
    EXPECT_TRUE(songs->getSong()->getIsSongLoaded());
    EXPECT_EQ(walkTiles(), Texts{});
}

TEST_F(SongChartTest, DegenerateTempoGivesZeroTimes) {
    // Zero tempo and zero base beats must give 0 and not a division by zero. The second chapter
    // has a negative tempo with normal base beats, which tells the two values apart.
    installSingleSong({{0, 0, {{"c1[K],d1[K]", ""}}}, {-60, 32, {{"e1[K]", ""}}}});
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    SongNoteModel* c1 = songs->getSong()->getChapter(0)->getPeriod(0)->getMainNote(0);
    EXPECT_EQ(c1->getPlayTime(), 0.0f);
    EXPECT_EQ(c1->getTileLength(), 0.0f);
    // A negative play time is stored as 0.
    SongNoteModel* e1 = songs->getSong()->getChapter(1)->getPeriod(0)->getMainNote(0);
    EXPECT_EQ(e1->getPlayTime(), 0.0f);
    // The tile length depends on the base beats and not on the tempo, so [K] at 32 is still one
    // tile.
    EXPECT_FLOAT_EQ(e1->getTileLength(), 1.0f);
}

// A chart name from the song list must not lead the reader out of the chart folder.
TEST_F(SongChartTest, ChartNamesThatLeaveTheChartFolderAreMissing) {
    const std::string chart = chartJson({{100, 32, {{"c1[K]", ""}}}});
    // The writable folder sits beside the package folder: a climb from "song/" reaches it.
    std::string writableName = std::filesystem::path(stage.writablePath()).parent_path().filename();
    stage.writeFile("song/sub/chart.json", vexaSaveData(chart));
    stage.writeFile("song/ok..json", vexaSaveData(chart));
    // This file exists, so "sub/../chart.json" would find a good chart if it were followed. Its
    // refusal must come from the name, not from a missing file.
    stage.writeFile("song/chart.json", vexaSaveData(chart));
    // An output stream does not create folders, so the folder must exist before the chart is
    // written into it.
    std::filesystem::create_directories(stage.writablePath());
    {
        // The inner block closes the stream, which puts the chart on disk before any song is
        // loaded.
        std::ofstream out(stage.writablePath() + "evil.json");
        out << vexaSaveData(chart);
    }

    struct Case {
        std::string name;
        bool loads;
    };
    // A ".." between separators is refused even when the result would stay inside the folder, and
    // so are absolute paths, the backslash form and an empty name. Two dots within a longer name,
    // as in "ok..json", are allowed, as are subfolders.
    const Case cases[] = {
        {"../../" + writableName + "/evil.json", false},
        {stage.writablePath() + "evil.json", false},
        {"sub/../chart.json", false},
        {"..", false},
        {"sub/..", false},
        {"..\\chart.json", false},
        {"", false},
        {"sub/chart.json", true},
        {"ok..json", true},
        {"chart.json", true},
    };
    std::vector<std::pair<int, std::string>> list;
    // IDs start at 1, because 0 stands for no current song.
    for (size_t i = 0; i < std::size(cases); ++i)
        list.push_back({static_cast<int>(i) + 1, cases[i].name});
    writeEncoded("data/song_list.data", songListJson(list));

    SongManager* songs = SongManager::getInstance();
    for (size_t i = 0; i < std::size(cases); ++i) {
        songs->loadSong(static_cast<int>(i) + 1);
        ASSERT_NE(songs->getSong(), nullptr);
        EXPECT_EQ(songs->getSong()->getIsSongLoaded(), cases[i].loads) << cases[i].name;
        // Walking the song confirms the flag: a chart that loads gives its one tile, and a refused
        // one gives none.
        EXPECT_EQ(walkTiles().size(), cases[i].loads ? 1u : 0u) << cases[i].name;
    }
}

// The order is not that of pitch: in the upper octaves the naturals come before the sharps, so c1
// is 39, d1 is 40 and #c1 is 46. Code that uses these numbers must not treat them as semitones.
TEST_F(SongChartTest, NoteIndexTable) {
    SongManager* songs = SongManager::getInstance();
    // Every name of the table at its index, written out in full.
    const char* const table[] = {
        "A-2", "B-2",  "#A-2", "C-1", "D-1",   "E-1",  "F-1",  "#F-1", "G-1", "#G-1", "A-1", "#A-1",
        "B-1", "#C-1", "#D-1", "C-0", "#C-0",  "D-0",  "#D-0", "E-0",  "F-0", "#F-0", "G-0", "#G-0",
        "A-0", "#A-0", "B-0",  "c",   "d",     "e",    "f",    "g",    "a",   "b",    "#c",  "#d",
        "#f",  "#g",   "#a",   "c1",  "d1",    "e1",   "f1",   "g1",   "a1",  "b1",   "#c1", "#d1",
        "#f1", "#g1",  "#a1",  "c2",  "d2",    "e2",   "f2",   "g2",   "a2",  "b2",   "#c2", "#d2",
        "#f2", "#g2",  "#a2",  "c3",  "d3",    "e3",   "f3",   "g3",   "a3",  "b3",   "#c3", "#d3",
        "#f3", "#g3",  "#a3",  "c4",  "d4",    "e4",   "f4",   "g4",   "a4",  "b4",   "#c4", "#d4",
        "#f4", "#g4",  "#a4",  "c5",  "empty", "mute",
    };
    // The 88 piano keys plus "empty" and "mute".
    ASSERT_EQ(std::size(table), 90u);
    for (size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(songs->getNoteIndex(table[i]), static_cast<int>(i)) << table[i];
    // Unknown names give 0, which is also the index of "A-2", so the result cannot show that a
    // name was not found. The match is exact: a capital letter or a trailing space is enough to
    // miss.
    for (const char* outside : {"h1", "", "C1", "#b", "#e1", "c6", "O", "A-3", "c1 "})
        EXPECT_EQ(songs->getNoteIndex(outside), 0) << outside;
}
