#include "host/common/PianoMix.h"

#include "host/common/PianoKeys.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PianoMixTest, KeysSitFromLeftToRightWithinTheWidth) {
    const int lowest = 0, highest = PianoKeys::KEY_COUNT - 1;
    EXPECT_FLOAT_EQ(PianoMix::panOf(lowest), -PianoMix::PAN_WIDTH);
    EXPECT_FLOAT_EQ(PianoMix::panOf(highest), PianoMix::PAN_WIDTH);
    EXPECT_FLOAT_EQ(PianoMix::panOf(lowest), -PianoMix::panOf(highest));
    for (int key = 1; key <= highest; ++key)
        EXPECT_GT(PianoMix::panOf(key), PianoMix::panOf(key - 1)) << key;
    // Keys outside the piano sit at its ends.
    EXPECT_FLOAT_EQ(PianoMix::panOf(-5), -PianoMix::PAN_WIDTH);
    EXPECT_FLOAT_EQ(PianoMix::panOf(500), PianoMix::PAN_WIDTH);
}

TEST(PianoMixTest, PanningKeepsTheLoudnessAndTheMonoSum) {
    struct Case {
        float pan, left, right;
    };
    for (const Case& c :
         {Case{-1.0f, 1.0f, 0.0f}, Case{0.0f, 0.70710678f, 0.70710678f}, Case{1.0f, 0.0f, 1.0f},
          Case{NAN, 0.70710678f, 0.70710678f}, Case{-7.0f, 1.0f, 0.0f}}) {
        const PianoMix::Gains g = PianoMix::panGains(c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-6) << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-6) << c.pan;
    }
    for (int key = 0; key < PianoKeys::KEY_COUNT; ++key) {
        const PianoMix::Gains g = PianoMix::panGains(PianoMix::panOf(key));
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0f, 1e-5) << key;
        // Played in mono (left and right summed) the keys at the ends lose less than 1.5 dB
        // against the centre, the middle octaves next to nothing.
        const float mono = 20.0f * std::log10((g.left + g.right) / std::sqrt(2.0f));
        EXPECT_GT(mono, -1.5f) << key;
        if (key >= 27 && key < 63) {
            EXPECT_GT(mono, -0.25f) << key;
        }
    }
}

TEST(PianoMixTest, VoicesGiveWayByTheSquareRootOfHowManySound) {
    EXPECT_EQ(PianoMix::headroomGain(0.0f), 1.0f);
    EXPECT_EQ(PianoMix::headroomGain(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(PianoMix::headroomGain(4.0f), 0.5f);
    EXPECT_FLOAT_EQ(PianoMix::headroomGain(16.0f), 0.25f);
    EXPECT_EQ(PianoMix::voiceWeight(0.0), 1.0f);
    EXPECT_NEAR(PianoMix::voiceWeight(PianoMix::VOICE_WEIGHT_SECONDS), std::exp(-1.0f), 1e-6);
    EXPECT_LT(PianoMix::voiceWeight(3.0), 0.001f);
}
