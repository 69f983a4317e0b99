#include "host/desktop/SampleDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A 16-bit PCM WAV file: `frames` frames of the given value per channel.
std::string wav(int rate, const std::vector<int16_t>& frame, int frames) {
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto channels = static_cast<uint32_t>(frame.size());
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * channels * 2;
    out += "RIFF";
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate) * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    for (int f = 0; f < frames; ++f)
        for (int16_t v : frame)
            put(static_cast<uint16_t>(v), 2);
    return out;
}

std::vector<int16_t> decode(const std::string& bytes, int rate) {
    return sample_decoder::decodeMono(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      bytes.size(), rate);
}

} // namespace

TEST(SampleDecoder, WaveFilesBecomeMonoAtTheAskedRate) {
    struct Case {
        const char* what;
        int fileRate;
        std::vector<int16_t> frame;
        int rate;
        std::size_t frames;
        int16_t value;
    };
    const Case cases[] = {
        {"mono at the rate: as it is", 44100, {1200}, 44100, 4410, 1200},
        {"stereo: the two sides mixed", 44100, {1000, 3000}, 44100, 4410, 2000},
        {"half the rate: twice the frames", 22050, {-800}, 44100, 4410, -800},
        {"another rate", 44100, {500}, 48000, 4800, 500},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> mono = decode(wav(c.fileRate, c.frame, c.fileRate / 10), c.rate);
        ASSERT_NEAR(static_cast<double>(mono.size()), static_cast<double>(c.frames), 64) << c.what;
        // Away from the ends, where a resampler's filter starts and stops.
        EXPECT_NEAR(mono[mono.size() / 2], c.value, 2) << c.what;
    }
}

TEST(SampleDecoder, WhatIsNoSoundGivesNoSamples) {
    const std::string tone = wav(44100, {1000}, 441);
    const std::string cases[] = {
        "",
        "not a sound",
        tone.substr(0, 30),                 // cut inside the header
        std::string("\xff\xfb\x90\x00", 4), // a frame header and nothing after it
        wav(44100, {1000}, 0),              // a header without samples
    };
    for (const std::string& bytes : cases)
        EXPECT_TRUE(decode(bytes, 44100).empty()) << bytes.size() << " bytes";
    EXPECT_TRUE(decode(tone, 0).empty());
    EXPECT_TRUE(sample_decoder::decodeMono(nullptr, 10, 44100).empty());
}

TEST(SampleDecoder, ThePackagesNotesDecodeFromMpegAudio) {
    std::ifstream file(std::string(MELODYBLOOM_PACKAGE_DIR) + "/music/c4.mp3", std::ios::binary);
    ASSERT_TRUE(file) << "the package has the note c4";
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::vector<int16_t> full = decode(bytes, 44100);
    const std::vector<int16_t> half = decode(bytes, 22050);
    // Piano notes of a second or more, heard at once.
    ASSERT_GT(full.size(), 44100u);
    EXPECT_NEAR(static_cast<double>(half.size()), full.size() / 2.0, 64);
    int16_t loudest = 0;
    for (int16_t v : std::vector<int16_t>(full.begin(), full.begin() + 4410))
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(v)));
    EXPECT_GT(loudest, 1000);
    // Cut anywhere, the frames before the cut still decode.
    EXPECT_FALSE(decode(bytes.substr(0, bytes.size() / 2), 44100).empty());
}
