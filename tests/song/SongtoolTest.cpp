// The maintenance tool as a person runs it: a separate process on a package folder.

#include "tests/support/game/SongTest.h"

#include "app/DataCodec.h"

#include <rapidjson/document.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one run of the tool left behind. The status keeps its -1 when the pipe or the fork fails or
// a signal ends the tool, so such a run never equals an expected exit status.
struct ToolRun {
    int status = -1;    // exit status, -1 when it did not exit normally
    std::string output; // stdout and stderr together
};

// Runs the tool with the given arguments and waits for it to end. The child sends both output
// streams into one pipe, and the parent reads that to the end before it collects the exit status.
// Without a tool path it returns an untouched ToolRun.
ToolRun runSongtool(const std::vector<std::string>& args) {
    ToolRun run;
#ifdef SONGTOOL_PATH
    // Built before the fork: the child of a threaded process may only exec.
    std::vector<char*> argv;
    // By convention the first argument is the program itself. The casts only satisfy execv's
    // signature; the pointers borrow from args, which outlives the call.
    argv.push_back(const_cast<char*>(SONGTOOL_PATH));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    pid_t pid = fork();
    if (pid == 0) {
        // One pipe for both streams keeps errors and normal output together, so a test can search
        // either in one string.
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        // The child needs neither original descriptor once the pipe stands in for its stdout and
        // stderr.
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(SONGTOOL_PATH, argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream buffers inherited
        // from the test process, and 127 differs from the 0, 1 and 2 the tests expect.
        _exit(127);
    }
    // The parent's own write end must go first: while it is open, read() would never report the
    // end of the output and the loop would hang.
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t count;
    // Reading comes before waiting, because a tool that fills the pipe blocks until someone
    // empties it and would never exit.
    while ((count = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
        run.output.append(buffer, static_cast<size_t>(count));
    close(pipeFds[0]);
    int waitStatus = 0;
    // After a failed fork pid is -1, and there is nothing to wait for.
    if (pid > 0 && waitpid(pid, &waitStatus, 0) == pid && WIFEXITED(waitStatus))
        run.status = WEXITSTATUS(waitStatus);
#else
    (void)args;
#endif
    return run;
}

class SongtoolTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
#ifndef SONGTOOL_PATH
        // Skipping in SetUp keeps the test body from running, so no test sees the empty result of
        // a tool that is not there.
        GTEST_SKIP() << "songtool is not built";
#endif
    }

    // A folder the tool has to create itself.
    std::string dataDir() const {
        // It has no trailing slash, unlike the stage's own paths, so the tests add "/output/..."
        // to it.
        return stage.writablePath() + "tool";
    }
};

// The list order is not the "index" order, and two entries carry no figures yet.
const char* const kSongList = R"({"version":3,"song_list":[
    {"index":7,"id":3,"name":"b.json","lock_type":0,"unlock_val":0,"tiles":1,"max_score":1,
     "nameEN":"Bee"},
    {"index":2,"id":5,"name":"missing.json","lock_type":1,"unlock_val":40,"new":true},
    {"index":9,"id":8,"name":"a.json","lock_type":2,"unlock_val":3}
]})";

} // namespace

// The new index is the place in the list, so 7, 2 and 9 become 1, 2 and 3, and the old figures of
// b.json are replaced. missing.json has no chart here: it gets zeros and the run still succeeds.
TEST_F(SongtoolTest, StatsWritesTheSongListWithItsFigures) {
    writeEncoded("data/song_list.data", kSongList);
    // A pair (2 tiles, 2 points), a tile four units long (5 points), a rest with no
    // accompaniment (nothing).
    writeEncoded("song/b.json", chartJson({{100, 32, {{"c1[L],d1[L],e1[I],mute[K]", ""}}}}));
    // A tile (1 point) and a chord two units long (3 points).
    writeEncoded("song/a.json", chartJson({{100, 32, {{"c1[K],(e1&g1)[J]", "c[K]"}}}}));

    ToolRun run = runSongtool({"stats", "--package", stage.packagePath(), "--data", dataDir()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Song info print into song_info_print.json successfully!"),
              std::string::npos)
        << run.output;

    std::ifstream in(dataDir() + "/output/song_info_print.json");
    ASSERT_TRUE(in.good()) << run.output;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    // Stops here on broken JSON, since the member lookups below need a parsed object.
    ASSERT_FALSE(document.HasParseError()) << text.str();
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(document["version"].GetInt(), 3);
    const rapidjson::Value& list = document["song_list"];
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 3u);

    struct Expected {
        int index;
        int id;
        int tiles;
        int maxScore;
    };
    const Expected expected[] = {{1, 3, 3, 7}, {2, 5, 0, 0}, {3, 8, 2, 4}};
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& entry = list[i];
        EXPECT_EQ(entry["index"].GetInt(), expected[i].index) << "entry " << i;
        EXPECT_EQ(entry["id"].GetInt(), expected[i].id) << "entry " << i;
        EXPECT_EQ(entry["tiles"].GetInt(), expected[i].tiles) << "entry " << i;
        EXPECT_EQ(entry["max_score"].GetInt(), expected[i].maxScore) << "entry " << i;
    }
    // Everything else is kept as it was.
    EXPECT_STREQ(list[0]["nameEN"].GetString(), "Bee");
    EXPECT_EQ(list[1]["unlock_val"].GetInt(), 40);
    EXPECT_TRUE(list[1]["new"].GetBool());
}

TEST_F(SongtoolTest, ExitStatusTellsWhetherTheCatalogueIsSound) {
    struct Case {
        const char* what;
        const char* command;
        std::string songList;
        std::string chartFile; // song/b.json as stored
        int status;
        const char* message;
    };
    // vexaSaveData gives the stored form of a chart. Cases that pass plain JSON instead test the
    // unreadable path, while an encoded chart without chapters gets as far as the tile count.
    const std::string goodChart = vexaSaveData(chartJson({{100, 32, {{"c1[K]", ""}}}}));
    // Both songs use one chart file, yet the tool reports two charts: it counts list entries, not
    // files.
    const std::string twoSongs = songListJson({{1, "b.json"}, {2, "b.json"}});
    const Case cases[] = {
        {"sound charts", "check", twoSongs, goodChart, 0, "2 charts checked, 0 failed"},
        {"a chart that is not Base64 of JSON", "check", twoSongs, "{\"chapters\":[]}", 1,
         "song/b.json (id 1): missing or unreadable"},
        {"a chart without tiles", "check", twoSongs, vexaSaveData("{\"chapters\":[]}"), 1,
         "song/b.json (id 1): no tiles"},
        {"two songs with one id", "stats", songListJson({{4, "b.json"}, {4, "c.json"}}), goodChart,
         1, "Duplicated ID between b.json and c.json"},
    };
    for (const Case& c : cases) {
        writeEncoded("data/song_list.data", c.songList);
        // The chart is written as it stands because the case already holds its stored form;
        // encoding it again would spoil the unreadable one.
        stage.writeFile("song/b.json", c.chartFile);
        ToolRun run =
            runSongtool({c.command, "--package", stage.packagePath(), "--data", dataDir()});
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
    }
    // All cases share one data folder, so a single look at the end covers each of them.
    std::ifstream written(dataDir() + "/output/song_info_print.json");
    EXPECT_FALSE(written.good()) << "the stats of a list with a duplicated id were written";
}

TEST_F(SongtoolTest, StatsSaysWhyItWritesNothing) {
    const std::string goodChart = vexaSaveData(chartJson({{100, 32, {{"c1[K]", ""}}}}));
    const std::string oneSong = vexaSaveData(songListJson({{1, "b.json"}}));
    // The game's loading takes such a list; the figures are not written for it.
    const size_t depth = 100000;
    // Puts a "deep" member in front of an otherwise good list. substr(1) drops the list's own
    // opening brace, since the new text already starts with one, and the result stays one valid
    // object with one song.
    const std::string deepList =
        vexaSaveData(R"({"deep":)" + std::string(depth, '[') + std::string(depth, ']') + "," +
                     songListJson({{1, "b.json"}}).substr(1));
    const struct {
        const char* what;
        const char* songList; // nullptr: no song list at all
        std::string storedList;
        std::string chartFile;
        const char* message;
    } cases[] = {
        {"no song list", nullptr, "", goodChart, "data/song_list.data: missing"},
        {"an empty song list", "", "", goodChart, "data/song_list.data: missing"},
        {"a damaged song list", "x", "{\"song_list\":[", goodChart,
         "data/song_list.data: missing, unreadable or without songs"},
        {"a chart that is not Base64", "x", oneSong, "{\"chapters\":[]}",
         "song/b.json (id 1): unreadable"},
        {"a list nested 100,000 deep", "x", deepList, goodChart,
         "data/song_list.data: nested deeper than"},
    };
    const std::string listPath = stage.packagePath() + "data/song_list.data";
    for (const auto& c : cases) {
        // Removing the list first keeps the previous one from standing in for the case that has
        // none.
        std::remove(listPath.c_str());
        // songList only decides whether the file exists; its contents come from storedList.
        if (c.songList)
            stage.writeFile("data/song_list.data", c.storedList);
        stage.writeFile("song/b.json", c.chartFile);
        ToolRun run = runSongtool({"stats", "--package", stage.packagePath(), "--data", dataDir()});
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
    }
    std::ifstream written(dataDir() + "/output/song_info_print.json");
    EXPECT_FALSE(written.good()) << "figures were written for a list that could not be counted";
}

// A package song out as MIDI and back in as a chart, by the tool a person runs; and the
// reason when a file cannot become a song.
TEST_F(SongtoolTest, ExportsASongAsMidiAndImportsItBack) {
    writeEncoded("data/song_list.data", songListJson({{7, "b.json"}}));
    // Melody and accompaniment last equally long: six K and one J are 128 beats, and so are four
    // J.
    writeEncoded(
        "song/b.json",
        chartJson(
            {{100, 32, {{"c1[K],d1[K],e1[K],f1[K],g1[J],e1[K],c1[K]", "c[J],g[J],c[J],c[J]"}}}}));
    const std::string midi = stage.writablePath() + "b.mid";
    ToolRun exported =
        runSongtool({"export", "7", "--package", stage.packagePath(), "--out", midi});
    // The import below reads this file, so a failed export ends the test.
    ASSERT_EQ(exported.status, 0) << exported.output;
    std::ifstream in(midi, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Standard MIDI files begin with this header tag.
    EXPECT_EQ(bytes.substr(0, 4), "MThd");

    ToolRun imported =
        runSongtool({"import", midi, "--difficulty", "easy", "--out", stage.writablePath()});
    ASSERT_EQ(imported.status, 0) << imported.output;
    EXPECT_NE(imported.output.find("* voice 0: track 1 channel 1 \"Melody\""), std::string::npos)
        << imported.output;
    EXPECT_NE(imported.output.find("voice 1: track 2 channel 2 \"Accompaniment\""),
              std::string::npos)
        << imported.output;
    EXPECT_NE(imported.output.find("7 of its 7 notes kept"), std::string::npos) << imported.output;
    EXPECT_NE(imported.output.find("(at most 4)"), std::string::npos) << imported.output;
    // The chart takes the MIDI file's name without its extension, so b.mid becomes b.
    std::ifstream chart(stage.writablePath() + "b", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(chart)), std::istreambuf_iterator<char>());
    // The chart is stored encoded, so it is decoded before the search. The melody must return
    // letter for letter, durations included.
    EXPECT_NE(vexaParseData(text).find("\"main\":\"c1[K],d1[K],e1[K],f1[K],g1[J],e1[K],c1[K]\""),
              std::string::npos)
        << vexaParseData(text);

    // Status 1 means the work could not be done with what was given, and status 2 that the command
    // line itself was wrong. Two of the cases reuse the MIDI file exported above, so only their
    // options can be at fault.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {"a song the package lacks",
         {"export", "8", "--package", stage.packagePath(), "--out", midi},
         1,
         "no song with id 8"},
        {"not a MIDI file",
         {"import", stage.packagePath() + "data/song_list.data", "--out", stage.writablePath()},
         1,
         "Not a MIDI file"},
        {"no such file",
         {"import", stage.writablePath() + "none.mid", "--out", stage.writablePath()},
         1,
         "cannot read"},
        {"an unknown difficulty",
         {"import", midi, "--difficulty", "brutal", "--out", stage.writablePath()},
         2,
         "easy, normal or hard"},
        {"no out folder", {"import", midi}, 2, "needs a MIDI file and --out"},
    };
    for (const auto& c : cases) {
        ToolRun run = runSongtool(c.args);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
    }
}
