/*
 * Checks how the desktop programs read their command line and start the game. The first tests feed
 * argument lists to DesktopOptions and look at the fields, the error texts and the usage text,
 * including flags that an app adds itself. The last ones take a whole DesktopApp through its order
 * of use, which is to parse, start with a function that builds the first scene, and run, all
 * without a window and in a temporary folder.
 */
#include "apps/common/DesktopApp.h"
#include "apps/melodybloom/GameStartUp.h"

#include "host/desktop/DesktopHost.h"
#include "tests/support/TempDir.h"

#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/base/Random.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace stagekit;

namespace {

// Parses `args` (without the program name) into `options`.
bool parse(DesktopOptions& options, std::vector<std::string> args, std::string& error) {
    // The parser expects the program's name in front, as main receives it.
    args.insert(args.begin(), "app");
    // The pointers lead into the strings of `args`, so the list must not change once they are
    // collected.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return options.parse(static_cast<int>(argv.size()), argv.data(), error);
}

} // namespace

TEST(DesktopOptions, ReadsTheSharedFlags) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parse(options,
                      {"--headless", "--frames", "12", "--screenshot", "shot.png", "--size",
                       "480x800", "--package", "pkg", "--data", "data", "--lang", "zh_TW", "--ads",
                       "off", "--seed", "4294967295"},
                      error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 12);
    EXPECT_EQ(options.screenshot, "shot.png");
    EXPECT_EQ(options.width, 480);
    EXPECT_EQ(options.height, 800);
    EXPECT_EQ(options.packageDir, "pkg");
    EXPECT_EQ(options.dataDir, "data");
    EXPECT_EQ(options.lang, "zh_TW");
    EXPECT_FALSE(options.ads);
    // The largest value of 32 bits without a sign; it would not fit into an int.
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_FALSE(options.help);

    DesktopOptions defaults;
    ASSERT_TRUE(parse(defaults, {"-h"}, error));
    EXPECT_TRUE(defaults.help);
    // A seed that was not given stays apart from a seed of 0.
    EXPECT_FALSE(defaults.seed.has_value());
}

TEST(DesktopOptions, AWrongArgumentIsNamedInTheError) {
    // Besides malformed text the table holds well-formed values out of range: 32x640 has the right
    // form but is refused, and 4294967296 is one more than the largest seed.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames takes a whole number, not \"-3\""},
        {{"--size", "360x"}, "--size takes WxH, for example 360x640, not \"360x\""},
        {{"--size", "32x640"}, "--size takes WxH, for example 360x640, not \"32x640\""},
        {{"--ads", "maybe"}, "--ads takes on or off, not \"maybe\""},
        {{"--seed", "4294967296"},
         "--seed takes a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"--seed", "7x"}, "--seed takes a whole number from 0 to 4294967295, not \"7x\""},
        {{"--play"}, "unknown argument \"--play\""},
    };
    for (const auto& c : cases) {
        DesktopOptions options;
        std::string error;
        EXPECT_FALSE(parse(options, c.args, error)) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

TEST(DesktopOptions, AnAppsOwnFlagsAreReadAndListedWithTheShared) {
    DesktopOptions options;
    std::string song;
    bool autoplay = false;
    // The function of a flag returns an error text, and an empty one means that the value was
    // taken.
    options.addFlag({"--play", "ID", "start the song ID", [&song](const std::string& value) {
                         if (value.empty())
                             return std::string("--play needs a song");
                         song = value;
                         return std::string();
                     }});
    // The switch writes straight into `autoplay`, so the variable has to be there for as long as
    // `options` parses.
    options.addSwitch("--autoplay", "play the song by itself", autoplay);
    std::string error;
    ASSERT_TRUE(parse(options, {"--autoplay", "--play", "7", "--frames", "3"}, error)) << error;
    EXPECT_EQ(song, "7");
    EXPECT_TRUE(autoplay);
    EXPECT_EQ(options.frames, 3);

    // An empty value is still a value: it reaches the flag's own function, whose text becomes the
    // error.
    EXPECT_FALSE(parse(options, {"--play", ""}, error));
    EXPECT_EQ(error, "--play needs a song");

    const std::string usage = options.usage("melodybloom", "A note.\n");
    // Searching backwards from position 0 can match only at the very start, so this means "begins
    // with".
    EXPECT_EQ(usage.rfind("usage: melodybloom [options]\n", 0), 0u);
    EXPECT_NE(usage.find("  --play ID          start the song ID\n"), std::string::npos);
    EXPECT_LT(usage.find("--seed N"), usage.find("--play ID"));
    EXPECT_LT(usage.find("--autoplay"), usage.find("--help"));
    // The note is 8 characters long with its line break, so it has to be the very end of the text.
    EXPECT_EQ(usage.substr(usage.size() - 8), "A note.\n");
}

TEST(DesktopApp, AHeadlessStartSeedsTheEngineRunsTheFramesAndSavesTheScreenshot) {
    TempDir dir;
    const std::string shot = dir.path() + "shot.png";
    std::vector<std::string> args = {"app",    "--headless", "--frames",     "3",
                                     "--data", dir.path(),   "--package",    dir.path(),
                                     "--seed", "7",          "--screenshot", shot};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());

    int32_t firstDraw = -1;
    {
        // The app lives in a block of its own, because the check that the director is gone needs
        // it destroyed first.
        DesktopApp app({"melodybloom", "app", "App", "", std::make_shared<GameStartUp>()});
        // The result -1 means that the program goes on to start; other values would be its exit
        // code.
        ASSERT_EQ(app.parseCommandLine(static_cast<int>(argv.size()), argv.data()), -1);
        ASSERT_TRUE(app.start([&firstDraw] {
            // Drawn while the first scene is built, so it shows whether the engine was seeded by
            // then.
            firstDraw = randomInt();
            return Scene::create();
        }));
        ASSERT_NE(app.headless(), nullptr);
        EXPECT_EQ(app.window(), nullptr);
        ASSERT_NE(app.host(), nullptr);
        EXPECT_EQ(app.run(), 0);
        // Three frames asked for and one more for the screenshot make 4.
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), 4u); // and the screenshot's
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_FALSE(Director::hasInstance());
    // Seeding again with the 7 from the command line has to give the same first number as the draw
    // in the scene function.
    RandomEngine::getInstance()->seed(7);
    EXPECT_EQ(randomInt(), firstDraw);
}

TEST(DesktopApp, AMissingPackageFolderIsNamedAndTheStartFails) {
    TempDir dir;
    // The folder is never created, while the data folder does exist, so only the package can stop
    // the start.
    const std::string missing = dir.path() + "no-package";
    std::vector<std::string> args = {"app",      "--headless", "--data",
                                     dir.path(), "--package",  missing};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    DesktopApp app({"melodybloom", "app", "App", "", std::make_shared<GameStartUp>()});
    ASSERT_EQ(app.parseCommandLine(static_cast<int>(argv.size()), argv.data()), -1);
    // Captured only around the start, so the text holds nothing from the parsing before it.
    testing::internal::CaptureStderr();
    bool built = false;
    EXPECT_FALSE(app.start([&built] {
        built = true;
        return Scene::create();
    }));
    const std::string said = testing::internal::GetCapturedStderr();
    // The package is checked before any scene is built.
    EXPECT_FALSE(built);
    EXPECT_NE(said.find("app: no package folder at " + missing), std::string::npos) << said;
}
