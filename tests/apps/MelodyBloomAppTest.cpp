#include "apps/melodybloom/PlayOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(PlayOptions& play, std::vector<std::string> args, std::string& error) {
    DesktopOptions options;
    play.addFlags(options);
    args.insert(args.begin(), "melodybloom");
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
    for (const auto& c : wrong) {
        PlayOptions options;
        EXPECT_EQ(parse(options, c.args, error), c.error.empty()) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}
