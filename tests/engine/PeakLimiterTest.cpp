#include "stagekit/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using stagekit::PeakLimiter;

namespace {

PeakLimiter::Settings stereo() {
    PeakLimiter::Settings s;
    s.channels = 2;
    s.sampleRate = 44100;
    s.ceiling = 0.84f;
    s.lookAheadSeconds = 0.0015f;
    s.releaseSeconds = 0.08f;
    return s;
}

// A tone of `level` on both channels, `frames` long.
std::vector<float> tone(float level, int frames, double hz = 440.0) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f)
        out[f * 2] = out[f * 2 + 1] =
            static_cast<float>(level * std::sin(2.0 * M_PI * hz * f / 44100.0));
    return out;
}

} // namespace

TEST(PeakLimiterTest, QuietSoundPassesUnchangedOnlyLater) {
    PeakLimiter limiter(stereo());
    EXPECT_EQ(limiter.lookAheadFrames(), 66); // 1.5 ms at 44.1 kHz
    const std::vector<float> in = tone(0.8f, 2000);
    std::vector<float> out = in;
    limiter.process(out.data(), 2000);
    const int delay = limiter.lookAheadFrames();
    for (int f = 0; f < delay; ++f)
        EXPECT_EQ(out[f * 2], 0.0f);
    for (int f = delay; f < 2000; ++f)
        ASSERT_FLOAT_EQ(out[f * 2], in[(f - delay) * 2]) << "frame " << f;
    EXPECT_EQ(limiter.lowestGain(), 1.0f);
}

TEST(PeakLimiterTest, LoudSoundStaysUnderTheCeilingAndTheGainGlides) {
    // Silence, then a burst four times over full scale, in blocks of odd sizes, as a device
    // hands them over; then quiet again, which the gain comes back up for.
    struct Case {
        float level;
        int block;
    };
    for (const Case& c : {Case{4.0f, 128}, Case{1.2f, 37}, Case{30.0f, 1}}) {
        PeakLimiter limiter(stereo());
        std::vector<float> signal(400 * 2, 0.0f);
        const std::vector<float> burst = tone(c.level, 4000);
        signal.insert(signal.end(), burst.begin(), burst.end());
        const std::vector<float> after = tone(0.5f, 20000);
        signal.insert(signal.end(), after.begin(), after.end());
        std::vector<float> out = signal;
        const int frames = static_cast<int>(out.size() / 2);
        float lastGain = 1.0f, largestStep = 0.0f;
        for (int at = 0; at < frames; at += c.block) {
            const int n = std::min(c.block, frames - at);
            limiter.process(out.data() + at * 2, n);
            largestStep = std::max(largestStep, std::fabs(limiter.gain() - lastGain));
            lastGain = limiter.gain();
        }
        float peak = 0.0f;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 0.84f) << "level " << c.level;
        EXPECT_GT(peak, 0.8f) << "level " << c.level; // limited, not silenced
        EXPECT_NEAR(limiter.lowestGain(), 0.84f / c.level, 0.02f) << "level " << c.level;
        // The gain falls along a ramp as long as the look-ahead, never in one step.
        const float ramp = (1.0f - 0.84f / c.level) / limiter.lookAheadFrames();
        EXPECT_LE(largestStep, ramp * c.block * 1.05f + 1e-4f) << "level " << c.level;
        // A quarter second after the burst the quiet tone passes at its own level again.
        EXPECT_GT(limiter.gain(), 0.99f) << "level " << c.level;
    }
}

TEST(PeakLimiterTest, BrokenSamplesComeOutAsSilence) {
    PeakLimiter limiter(stereo());
    std::vector<float> in = tone(0.5f, 400);
    in[100] = std::numeric_limits<float>::quiet_NaN();
    in[201] = std::numeric_limits<float>::infinity();
    std::vector<float> out = in;
    limiter.process(out.data(), 400);
    std::vector<float> flush(200 * 2, 0.0f);
    limiter.process(flush.data(), 200);
    for (float v : out)
        ASSERT_TRUE(std::isfinite(v));
    for (float v : flush)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(limiter.lowestGain(), 1.0f);
    EXPECT_EQ(out[(50 + limiter.lookAheadFrames()) * 2 + 0], 0.0f); // frame 50 left: NaN
}
