/*
 * Checks how command-line arguments fill the fields of PlayOptions and how a MIDI file dropped on
 * the window turns into a playable song. The option cases go through parse(), which registers the
 * flags on a new DesktopOptions and feeds it an argv built by hand. The drop case sends SDL events
 * to DropToImport and then looks for the result in the song and record singletons, which it
 * destroys before it ends.
 */
#include "apps/melodybloom/DropToImport.h"
#include "apps/melodybloom/PlayOptions.h"

#include "tests/support/Stage.h"
#include "tests/support/game/MidiBytes.h"

#include "data/SongRecordManager.h"
#include "song/ImportedSongStore.h"
#include "song/SongManager.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(PlayOptions& play, std::vector<std::string> args, std::string& error) {
    DesktopOptions options;
    play.addFlags(options);
    args.insert(args.begin(), "melodybloom");
    // The pointers are taken only after the program name is inserted, since that insertion can
    // move the strings. They point into `args`, a by-value copy that lives until parse() returns.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return options.parse(static_cast<int>(argv.size()), argv.data(), error);
}

} // namespace

TEST(PlayOptions, ReadsTheRunFlags) {
    PlayOptions play;
    std::string error;
    ASSERT_TRUE(parse(play, {"--play", "12", "--autoplay=miss:3", "--keys"}, error)) << error;
    EXPECT_EQ(play.song, 12);
    EXPECT_TRUE(play.autoplay);
    EXPECT_EQ(play.missRow, 3);
    EXPECT_FALSE(play.missWrongCell);
    EXPECT_TRUE(play.keys);
    EXPECT_FALSE(play.latencyProbe);

    // Without a value, --autoplay leaves missRow at -1, so row 0 stays free to be a real row.
    // Likewise song 0 means that no --play was given, which is why the table below refuses "--play
    // 0".
    PlayOptions plain;
    ASSERT_TRUE(parse(plain, {"--autoplay", "--latency-probe"}, error)) << error;
    EXPECT_TRUE(plain.autoplay);
    EXPECT_EQ(plain.missRow, -1);
    EXPECT_FALSE(plain.missWrongCell);
    EXPECT_TRUE(plain.latencyProbe);
    EXPECT_EQ(plain.song, 0);

    PlayOptions beside;
    ASSERT_TRUE(parse(beside, {"--autoplay=wrong:5"}, error)) << error;
    EXPECT_EQ(beside.missRow, 5);
    EXPECT_TRUE(beside.missWrongCell);

    const struct {
        std::vector<std::string> args;
        std::string error;
    } wrong[] = {
        {{"--play", "0"}, "--play takes a song ID, not \"0\""},
        {{"--play", "-4"}, "--play takes a song ID, not \"-4\""},
        {{"--play", "99999999999"}, "--play takes a song ID, not \"99999999999\""},
        {{"--autoplay=miss:"}, "--autoplay takes =miss:R or =wrong:R, not \"=miss:\""},
        {{"--autoplay=wrong:x"}, "--autoplay takes =miss:R or =wrong:R, not \"=wrong:x\""},
        {{"--autoplay=hit:3"}, "--autoplay takes =miss:R or =wrong:R, not \"=hit:3\""},
        {{"--keys=on"}, "unknown argument \"--keys=on\""},
        {{"--play=7"}, ""}, // a flag with a value may carry it inline
    };
    // An empty expected error stands for a successful parse. `error` is shared by the rows, so the
    // last one also shows that success clears the message left by the row before it.
    for (const auto& c : wrong) {
        PlayOptions options;
        EXPECT_EQ(parse(options, c.args, error), c.error.empty()) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

// A file dropped on the window becomes one of the player's songs, with its record; a file
// that is no MIDI file adds nothing. --import names a file for the start-up.
TEST(DropToImport, AFileDroppedOnTheWindowBecomesOneOfMySongs) {
    using namespace midibytes;
    Stage stage;
    stage.writeFile("drop/notes.txt", "not a song");
    stage.writeFile("drop/Tune.mid", header(0, 1, 96) + track(tune(0, {72, 74, 76, 77, 79}, 96)));
    for (const char* name : {"notes.txt", "Tune.mid"}) {
        SDL_Event event{};
        event.type = SDL_DROPFILE;
        // The handler frees the name as SDL's own memory, so the copy has to come from SDL's
        // allocator.
        event.drop.file = SDL_strdup((stage.packagePath() + "drop/" + name).c_str());
        DropToImport::onEvent(event); // frees the name
    }
    // Exactly one ID is taken: the text file, dropped first, did not use up kFirstID, and the next
    // ID is still empty.
    SongModel* song = SongManager::getInstance()->getSongByID(ImportedSongStore::kFirstID);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->getTitle(), "Tune");
    EXPECT_EQ(SongManager::getInstance()->getSongByID(ImportedSongStore::kFirstID + 1), nullptr);
    EXPECT_NE(SongRecordManager::getInstance()->getRecord(ImportedSongStore::kFirstID), nullptr);
    EXPECT_FALSE(DropToImport::importPath(stage.packagePath() + "drop/none.mid"));
    // The singletons would otherwise keep the imported song after this test's Stage is gone.
    SongRecordManager::destroyInstance();
    SongManager::destroyInstance();

    PlayOptions play;
    std::string error;
    ASSERT_TRUE(parse(play, {"--import", "/music/a.mid"}, error)) << error;
    EXPECT_EQ(play.importFile, "/music/a.mid");
    EXPECT_FALSE(parse(play, {"--import", ""}, error));
    EXPECT_EQ(error, "--import takes a MIDI file");
}
