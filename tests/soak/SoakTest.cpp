#include "tests/soak/EndlessSoak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;
// Rows and tiles in flight differ from one moment to the next by less than a board's worth.
constexpr std::size_t kBoardObjects = 64;

// AddressSanitizer holds freed memory back for a while: there resident memory tells nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryCounts = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentMemoryCounts = false;
#else
constexpr bool kResidentMemoryCounts = true;
#endif
#else
constexpr bool kResidentMemoryCounts = true;
#endif

// Simulated minutes: two in the suite, sixty for `make soak`.
int soakMinutes() {
    const char* text = std::getenv("MELODYBLOOM_SOAK_MINUTES");
    int minutes = text ? std::atoi(text) : 0;
    return minutes > 0 ? minutes : 2;
}

void writeCurve(const EndlessSoak& soak, std::ostream& out) {
    out << "minute live_objects texture_bytes rss_bytes runs endless_runs run_tiles\n";
    for (const EndlessSoak::Sample& s : soak.getSamples())
        out << s.minute << ' ' << s.liveObjects << ' ' << s.textureBytes << ' ' << s.rssBytes << ' '
            << s.runs << ' ' << s.endlessRuns << ' ' << s.runTiles << '\n';
    out << "# live objects on the third frame of each run:";
    for (std::size_t count : soak.getRunStartObjects())
        out << ' ' << count;
    out << '\n';
}

// Once the warm-up runs are over (every screen a run goes through, and the pictures they keep
// cached, seen once) nothing may grow: live objects stay within a board's worth of the first
// sample after them, textures and resident memory within 1 MB, and every later run starts
// with at most as many objects as the first of them.
void expectFlat(const EndlessSoak& soak, int warmupRuns) {
    const std::vector<EndlessSoak::Sample>& samples = soak.getSamples();
    auto first = std::find_if(samples.begin(), samples.end(),
                              [&](const EndlessSoak::Sample& s) { return s.runs > warmupRuns; });
    ASSERT_NE(first, samples.end()) << "the warm-up runs did not end";
    for (auto s = first; s != samples.end(); ++s) {
        EXPECT_LE(s->liveObjects, first->liveObjects + kBoardObjects) << "minute " << s->minute;
        EXPECT_LE(s->textureBytes, first->textureBytes + kMegabyte) << "minute " << s->minute;
        if (kResidentMemoryCounts) {
            EXPECT_LE(s->rssBytes, first->rssBytes + kMegabyte) << "minute " << s->minute;
        }
    }
    const std::vector<std::size_t>& starts = soak.getRunStartObjects();
    for (std::size_t run = warmupRuns + 1; run < starts.size(); ++run)
        EXPECT_LE(starts[run], starts[warmupRuns]) << "run " << run + 1;
}

// Two simulated minutes in the suite: the bot misses a row shortly into each endless mode, so
// that several runs begin and end, and each starts with exactly as many objects as the one
// before.
TEST(SoakTest, RunAfterRunLeavesNoObjectBehind) {
    EndlessSoak soak(10);
    ASSERT_GE(soak.getSongId(), 0) << "the package has no song";
    soak.play(2);
    const EndlessSoak::Sample& last = soak.getSamples().back();
    writeCurve(soak, std::cout);
    ASSERT_GE(last.runs, 3);
    // The first run ends in its song, the one going on may still be in it.
    EXPECT_GE(last.endlessRuns, last.runs - 2);
    expectFlat(soak, 1);
}

// `make soak`: the bot plays until it cannot keep up with the endless speed, run after run,
// for MELODYBLOOM_SOAK_MINUTES; the curve goes to MELODYBLOOM_SOAK_CURVE. Only the short first
// run is warm-up: flat from the first minute on, through the level-up dialog and the records
// the long runs reach.
TEST(SoakTest, EndlessPlayStaysFlat) {
    const char* curve = std::getenv("MELODYBLOOM_SOAK_CURVE");
    if (!curve)
        GTEST_SKIP() << "runs from make soak";
    EndlessSoak soak;
    ASSERT_GE(soak.getSongId(), 0) << "the package has no song";
    soak.play(soakMinutes());
    std::ofstream out(curve);
    writeCurve(soak, out);
    writeCurve(soak, std::cout);
    expectFlat(soak, 1);
}

} // namespace
