/*
 * Checks the piano's key table, its tone generator and its WAV encoder. Names, indices,
 * frequencies and sample paths have to agree in both directions, because a note travels as a path
 * and is turned back into a key. Rendered tones are then measured for pitch, attack and decay,
 * with power() comparing the strength of single frequencies. The encoder's output is read back
 * byte by byte at fixed header offsets.
 */
#include "host/desktop/PianoSynth.h"
#include "host/common/PianoKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Power of `frequency` in the samples (Goertzel).
double power(const std::vector<int16_t>& samples, std::size_t count, double frequency, int rate) {
    // The angle the tone advances per sample, in radians: 440 Hz at 48000 gives about 0.0576.
    const double w = 2.0 * 3.14159265358979323846 * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = samples[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The squared magnitude, found from the last two states without complex numbers. It is not
    // divided by count, so results compare only over windows of equal length.
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

} // namespace

TEST(PianoKeysTest, NamesTheEightyEightKeysLowestFirst) {
    const std::vector<std::string>& names = piano_keys::names();
    ASSERT_EQ(names.size(), 88u);
    // Twelve keys double the frequency: key 48 is four octaves above key 0, and 27.5 * 16 = 440.
    // In the capital names the number after the dash falls as the pitch rises, so C-1 lies an
    // octave below C-0.
    const struct {
        int key;
        const char* name;
        double hz;
    } cases[] = {
        {0, "A-2", 27.5},    {1, "#A-2", 29.135}, {2, "B-2", 30.868},  {3, "C-1", 32.703},
        {4, "#C-1", 34.648}, {15, "C-0", 65.406}, {27, "c", 130.81},   {28, "#c", 138.59},
        {39, "c1", 261.63},  {48, "a1", 440.0},   {49, "#a1", 466.16}, {51, "c2", 523.25},
        {86, "b4", 3951.07}, {87, "c5", 4186.01},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names[static_cast<std::size_t>(c.key)], c.name);
        EXPECT_EQ(piano_keys::keyOf(c.name), c.key);
        EXPECT_NEAR(piano_keys::frequencyOf(c.key), c.hz, 0.01);
    }
    EXPECT_EQ(piano_keys::keyOf("mute"), -1);
    // Case matters: c1 is a key, but C1 is not.
    EXPECT_EQ(piano_keys::keyOf("C1"), -1);
    EXPECT_EQ(piano_keys::nameOfPath("music/#f2.mp3"), "#f2");
    EXPECT_EQ(piano_keys::nameOfPath("audio/c1.mp3"), "");
    EXPECT_EQ(piano_keys::nameOfPath("music/.mp3"), "");
    EXPECT_EQ(piano_keys::samplePath("c1"), "music/c1.mp3");
    // The path the game plays maps straight back to the key it was made from.
    for (int key = 0; key < piano_keys::kKeyCount; ++key)
        EXPECT_EQ(
            piano_keys::keyOfPath(piano_keys::samplePath(names[static_cast<std::size_t>(key)])),
            key);
    for (const char* path : {"music/mute.mp3", "music/empty.mp3", "music/.mp3", "audio/c1.mp3",
                             "music/c1.wav", "music/C1.mp3", "", "music/c1.mp3x"})
        EXPECT_EQ(piano_keys::keyOfPath(path), -1) << path;
}

TEST(PianoSynthTest, ToneSoundsAtTheKeysPitch) {
    const int rate = 48000;
    for (int key : {24, 48, 75}) {
        SCOPED_TRACE(key);
        const std::vector<int16_t> tone = piano_synth::render(key, rate);
        ASSERT_EQ(tone.size(), static_cast<std::size_t>(piano_synth::kNoteSeconds * rate));
        // One second of samples. The semitone above 110 Hz is only about 6.5 Hz away, so a much
        // shorter window would blur the two. The tone must last at least this long, since power()
        // reads the whole window.
        const std::size_t window = rate; // fine enough for a semitone at 110 Hz
        const double f = piano_keys::frequencyOf(key);
        const double atPitch = power(tone, window, f, rate);
        // A semitone either side is far weaker.
        EXPECT_GT(atPitch, 20 * power(tone, window, f * std::pow(2.0, 1 / 12.0), rate));
        EXPECT_GT(atPitch, 20 * power(tone, window, f / std::pow(2.0, 1 / 12.0), rate));
    }
}

TEST(PianoSynthTest, ToneStrikesQuicklyDecaysAndEndsInSilence) {
    const int rate = 44100;
    const std::vector<int16_t> tone = piano_synth::render(48, rate);
    // Loudest absolute sample from `from` up to but not including `to`; both must lie within the
    // tone.
    auto peakIn = [&](std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < to; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(tone[i])));
        return peak;
    };
    // Whole-number division gives 44 samples, so 20 * ms is 880 samples, just under 20 ms.
    const std::size_t ms = rate / 1000;
    EXPECT_EQ(tone.front(), 0);
    EXPECT_EQ(tone.back(), 0);
    const int overall = peakIn(0, tone.size());
    // The peak is set to 0.6 of full scale, about 19660.
    EXPECT_NEAR(overall, 0.6 * 32767, 200);
    EXPECT_GT(peakIn(0, 20 * ms), overall * 0.8);                     // loud within 20 ms
    EXPECT_LT(peakIn(1200 * ms, 1300 * ms), peakIn(0, 100 * ms) / 3); // decayed
}

TEST(PianoSynthTest, WavHeaderDescribesMonoSixteenBitPcm) {
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767};
    const std::vector<uint8_t> wav = piano_synth::encodeWav(samples, 22050);
    ASSERT_EQ(wav.size(), 44u + 8u);
    // The top byte is widened before its shift, because a value of 128 or more moved up 24 bits
    // would not fit a signed int.
    auto u32 = [&](std::size_t at) {
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 |
               static_cast<uint32_t>(wav[at + 3]) << 24;
    };
    auto u16 = [&](std::size_t at) { return wav[at] | wav[at + 1] << 8; };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 52 - 8 = 44.
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1); // PCM
    EXPECT_EQ(u16(22), 1); // mono
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u16(34), 16); // bits
    EXPECT_EQ(u32(40), 8u);
    // Samples start at byte 44, two bytes each, so the second one is at 46. The cast restores the
    // sign: -1000 is stored as 64536.
    EXPECT_EQ(static_cast<int16_t>(u16(46)), 1000);
    EXPECT_EQ(static_cast<int16_t>(u16(48)), -1000);
}
