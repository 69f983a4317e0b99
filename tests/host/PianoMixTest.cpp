/*
 * Checks the arithmetic that places and scales piano voices in a mix: a key gives a pan, a pan
 * gives left and right gains, and the number of sounding voices gives a further gain. Plain
 * numbers go in and come out, so no audio device or player is needed.
 */
#include "host/common/PianoMix.h"

#include "host/common/PianoKeys.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PianoMixTest, KeysSitFromLeftToRightWithinTheWidth) {
    const int lowest = 0, highest = piano_keys::kKeyCount - 1;
    EXPECT_FLOAT_EQ(piano_mix::panOf(lowest), -piano_mix::kPanWidth);
    EXPECT_FLOAT_EQ(piano_mix::panOf(highest), piano_mix::kPanWidth);
    EXPECT_FLOAT_EQ(piano_mix::panOf(lowest), -piano_mix::panOf(highest));
    for (int key = 1; key <= highest; ++key)
        EXPECT_GT(piano_mix::panOf(key), piano_mix::panOf(key - 1)) << key;
    // Keys outside the piano sit at its ends.
    EXPECT_FLOAT_EQ(piano_mix::panOf(-5), -piano_mix::kPanWidth);
    EXPECT_FLOAT_EQ(piano_mix::panOf(500), piano_mix::kPanWidth);
}

TEST(PianoMixTest, PanningKeepsTheLoudnessAndTheMonoSum) {
    struct Case {
        float pan, left, right;
    };
    // The centre gives each side the square root of a half, so the squares still sum to one. A pan
    // that is not a number falls back to the centre, and -7 is held at the far left.
    for (const Case& c :
         {Case{-1.0f, 1.0f, 0.0f}, Case{0.0f, 0.70710678f, 0.70710678f}, Case{1.0f, 0.0f, 1.0f},
          Case{NAN, 0.70710678f, 0.70710678f}, Case{-7.0f, 1.0f, 0.0f}}) {
        const piano_mix::Gains g = piano_mix::panGains(c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-6) << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-6) << c.pan;
    }
    for (int key = 0; key < piano_keys::kKeyCount; ++key) {
        const piano_mix::Gains g = piano_mix::panGains(piano_mix::panOf(key));
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0f, 1e-5) << key;
        // Played in mono (left and right summed) the keys at the ends lose less than 1.5 dB
        // against the centre, the middle octaves next to nothing.
        const float mono = 20.0f * std::log10((g.left + g.right) / std::sqrt(2.0f));
        // At the centre the sum is 1.4142, which is 0 dB; a key panned wholly to one side would
        // give 1 / 1.4142, about -3 dB, and fail. This bound therefore limits how large kPanWidth
        // may be.
        EXPECT_GT(mono, -1.5f) << key;
        if (key >= 27 && key < 63) {
            EXPECT_GT(mono, -0.25f) << key;
        }
    }
}

TEST(PianoMixTest, VoicesGiveWayByTheSquareRootOfHowManySound) {
    EXPECT_EQ(piano_mix::headroomGain(0.0f), 1.0f);
    EXPECT_EQ(piano_mix::headroomGain(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(piano_mix::headroomGain(4.0f), 0.5f);
    EXPECT_FLOAT_EQ(piano_mix::headroomGain(16.0f), 0.25f);
    EXPECT_EQ(piano_mix::voiceWeight(0.0), 1.0f);
    // After one kVoiceWeightSeconds the weight is about 0.368.
    EXPECT_NEAR(piano_mix::voiceWeight(piano_mix::kVoiceWeightSeconds), std::exp(-1.0f), 1e-6);
    EXPECT_LT(piano_mix::voiceWeight(3.0), 0.001f);
}
