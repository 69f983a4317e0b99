/*
 * Checks that sound files become mono 16-bit samples at a requested rate, and that the quiet end
 * of a note is cut with a short fade. Small WAV files built in memory give exact expected values,
 * while the package's own notes exercise MPEG decoding. Input that holds no sound has to give an
 * empty result. The last test runs many sounds through one Scratch and compares them with decodes
 * that start fresh.
 */
#include "host/desktop/SampleDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A 16-bit PCM WAV file: `frames` frames of the given value per channel.
std::string wav(int rate, const std::vector<int16_t>& frame, int frames) {
    std::string out;
    // Appends the low `bytes` bytes of v, lowest first, as WAV fields are little-endian: put(16,
    // 4) appends 16, 0, 0, 0.
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto channels = static_cast<uint32_t>(frame.size());
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * channels * 2;
    out += "RIFF";
    // The RIFF size counts what follows it: 36 more header bytes plus the samples.
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(static_cast<uint32_t>(rate), 4);
    // Bytes per second, then below it bytes per frame; both follow from two bytes per sample and
    // channel.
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

// The length is passed along with the pointer, so zero bytes inside a file do not end it.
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
    // Lengths are a tenth of a second: 2205 frames at 22050 become 4410 at 44100. The stereo row
    // averages its sides, (1000 + 3000) / 2 = 2000, rather than adding them.
    const Case cases[] = {
        {"mono at the rate: as it is", 44100, {1200}, 44100, 4410, 1200},
        {"stereo: the two sides mixed", 44100, {1000, 3000}, 44100, 4410, 2000},
        {"half the rate: twice the frames", 22050, {-800}, 44100, 4410, -800},
        {"another rate", 44100, {500}, 48000, 4800, 500},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> mono = decode(wav(c.fileRate, c.frame, c.fileRate / 10), c.rate);
        // A resampler may give a few frames more or less, hence the slack of 64.
        ASSERT_NEAR(static_cast<double>(mono.size()), static_cast<double>(c.frames), 64) << c.what;
        // Away from the ends, where a resampler's filter starts and stops.
        EXPECT_NEAR(mono[mono.size() / 2], c.value, 2) << c.what;
    }
}

TEST(SampleDecoder, WhatIsNoSoundGivesNoSamples) {
    const std::string tone = wav(44100, {1000}, 441);
    // The explicit length of 4 keeps the zero byte, which would otherwise end the literal.
    const std::string cases[] = {
        "",
        "not a sound",
        tone.substr(0, 30),                 // cut inside the header
        std::string("\xff\xfb\x90\x00", 4), // a frame header and nothing after it
        wav(44100, {1000}, 0),              // a header without samples
    };
    for (const std::string& bytes : cases)
        EXPECT_TRUE(decode(bytes, 44100).empty()) << bytes.size() << " bytes";
    // Good bytes with a rate of zero, and a null pointer with a length above zero, both give an
    // empty result.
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
    // The loudest sample of the first tenth of a second, 4410 frames; a decoder that left a long
    // silence in front would fail here.
    int16_t loudest = 0;
    for (int16_t v : std::vector<int16_t>(full.begin(), full.begin() + 4410))
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(v)));
    EXPECT_GT(loudest, 1000);
    // Cut anywhere, the frames before the cut still decode.
    EXPECT_FALSE(decode(bytes.substr(0, bytes.size() / 2), 44100).empty());
}

TEST(SampleDecoder, TheSilentTailIsCutWhereTheSoundFallsBelowHearing) {
    constexpr int kRate = 8000; // a fade of 40 frames
    const auto fade =
        static_cast<std::size_t>(std::lround(sample_decoder::kTailFadeSeconds * kRate));
    const int16_t level = sample_decoder::kSilenceLevel;
    // The rows rely on kSilenceLevel being above 9 and at most 60: the closing -60 has to count as
    // heard, while tails of 2, 3, 5 and 9 in size must not.
    const std::vector<int16_t> ringing = {30000, -20000, 9000, -3000, 400, -60};
    // Takes head by value, so extending it leaves `ringing` unchanged for the other rows. Calls
    // nest: one sample at the level and then 500 of value 2 make 507 samples, of which 7 are heard
    // and 7 + 40 are kept.
    auto with = [](std::vector<int16_t> head, int16_t tail, std::size_t count) {
        head.insert(head.end(), count, tail);
        return head;
    };
    struct Case {
        const char* what;
        std::vector<int16_t> samples;
        std::size_t heard; // samples up to the last heard one
        std::size_t kept;
    };
    // With only 10 quiet samples after the sound there is nothing to cut, so all 16 stay. A sound
    // that is silent throughout keeps just the fade, 40 of its 300 samples, and does not become
    // empty.
    const Case cases[] = {
        {"a long quiet tail: cut after the fade", with(ringing, 3, 500), 6, 6 + fade},
        {"at the level: still heard", with(with(ringing, level, 1), 2, 500), 7, 7 + fade},
        {"below it on the other side too", with(with(ringing, -level, 1), -9, 500), 7, 7 + fade},
        {"a tail shorter than the fade", with(ringing, 5, 10), 6, 16},
        {"heard to the end: as it is", with(ringing, 200, 100), 106, 106},
        {"silence throughout: the fade", std::vector<int16_t>(300, 9), 0, fade},
        {"nothing", {}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> trimmed = c.samples;
        sample_decoder::trimSilentTail(trimmed, kRate);
        ASSERT_EQ(trimmed.size(), c.kept) << c.what;
        // Capacity is checked besides size because shrinking a vector by resizing leaves its
        // storage allocated.
        EXPECT_EQ(trimmed.capacity(), trimmed.size()) << c.what << ": the cut is freed";
        EXPECT_TRUE(std::equal(c.samples.begin(), c.samples.begin() + c.heard, trimmed.begin()))
            << c.what << ": the sound is kept sample for sample";
        // The fade only ever lowers what it covers, and what it leaves at the cut is silence.
        for (std::size_t i = c.heard; i < c.kept; ++i)
            EXPECT_LE(std::abs(trimmed[i]), std::abs(c.samples[i])) << c.what << " at " << i;
        // A zero at the end is required only where a whole fade fits; the row with the 10-sample
        // tail is shorter than that and must merely get no louder.
        if (c.kept > c.heard && c.kept == c.heard + fade) {
            EXPECT_EQ(trimmed.back(), 0) << c.what;
        }
    }
}

TEST(SampleDecoder, ADecodedNoteKeepsItsAttackAndLosesItsSilentTail) {
    // A struck note: a decaying tone whose last 0.4 s is dither far below hearing.
    constexpr int kRate = 44100;
    // About 440 Hz at this rate, starting near 20000 and falling by a factor of e every 2500
    // samples, so it rounds to zero long before the second is over.
    std::vector<int16_t> note;
    for (int i = 0; i < kRate; ++i)
        note.push_back(static_cast<int16_t>(
            std::lround(20000.0 * std::exp(-i / 2500.0) * std::sin(i * 0.0627))));
    // One past the last sample that reaches the silence level, worked out here independently of
    // the decoder.
    std::size_t heard = 0;
    for (std::size_t i = 0; i < note.size(); ++i)
        if (std::abs(note[i]) >= sample_decoder::kSilenceLevel)
            heard = i + 1;
    ASSERT_LT(heard, note.size() * 3 / 4) << "the tone decays below hearing well before its end";
    // Cycles through -3 to 3, so the tail is not plain zeros and a decoder that trimmed only exact
    // zeros would keep it.
    for (int i = 0; i < kRate * 4 / 10; ++i)
        note.push_back(static_cast<int16_t>(i % 7 - 3));
    // Starts from a mono header with no frames and appends the samples by hand, low byte first,
    // since wav() can only repeat one frame.
    std::string file = wav(kRate, {0}, 0);
    for (int16_t v : note) {
        file.push_back(static_cast<char>(v & 0xff));
        file.push_back(static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xff));
    }
    const uint32_t dataBytes = static_cast<uint32_t>(note.size() * 2);
    // The header still describes an empty file, so both sizes are rewritten in place: the RIFF
    // size at byte 4 and the data size at byte 40. For 61740 samples these are 123516 and 123480.
    for (int i = 0; i < 4; ++i) {
        file[static_cast<std::size_t>(4 + i)] =
            static_cast<char>(((36 + dataBytes) >> (8 * i)) & 0xff);
        file[static_cast<std::size_t>(40 + i)] = static_cast<char>((dataBytes >> (8 * i)) & 0xff);
    }

    const std::vector<int16_t> decoded = decode(file, kRate);
    const auto fade =
        static_cast<std::size_t>(std::lround(sample_decoder::kTailFadeSeconds * kRate));
    // File and requested rate are equal, so no resampling changes the values and the heard part
    // can be compared exactly.
    ASSERT_EQ(decoded.size(), heard + fade);
    EXPECT_TRUE(std::equal(note.begin(), note.begin() + static_cast<long>(heard), decoded.begin()));
}

TEST(SampleDecoder, EveryPackageNoteEndsWhereItFallsSilent) {
    int notes = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(MELODYBLOOM_PACKAGE_DIR) + "/music")) {
        const std::string name = entry.path().filename().string();
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const std::vector<int16_t> note = decode(bytes, 44100);
        ASSERT_FALSE(note.empty()) << name;
        ++notes;
        // Searches from the back, so the distance to the match is the number of quiet samples
        // after the last heard one. If no sample is heard, it is the length of the whole note,
        // which then has to fit within the fade.
        const auto heard = std::find_if(note.rbegin(), note.rend(), [](int16_t v) {
            return std::abs(v) >= sample_decoder::kSilenceLevel;
        });
        const auto after = static_cast<std::size_t>(heard - note.rbegin());
        EXPECT_LE(after,
                  static_cast<std::size_t>(std::lround(sample_decoder::kTailFadeSeconds * 44100)))
            << name << ": nothing silent is kept beyond the fade";
        EXPECT_LT(std::abs(note.back()), sample_decoder::kSilenceLevel) << name;
    }
    // Every entry of the folder is decoded and counted, so a missing note or an extra file fails
    // the test.
    EXPECT_EQ(notes, 88);
}

TEST(SampleDecoder, OneScratchDecodesEverySoundAsAFreshDecoderDoes) {
    auto note = [](const char* name) {
        std::ifstream file(std::string(MELODYBLOOM_PACKAGE_DIR) + "/music/" + name + ".mp3",
                           std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), {});
    };
    // Long and short notes, a broken one, a wave file and other rates in between: nothing
    // of one sound is left over for the next.
    const std::string tone = wav(22050, {700, -300}, 22050);
    // The order matters: A-0 comes back after a broken input, other rates and a note cut at 3000
    // bytes, and must decode as it did at first. The stereo tone also changes the channel count
    // between notes.
    const struct {
        std::string bytes;
        int rate;
    } sounds[] = {
        {note("A-0"), 44100}, {note("c5"), 44100},  {"not a sound", 44100},
        {tone, 44100},        {note("c4"), 48000},  {note("c4").substr(0, 3000), 44100},
        {note("A-0"), 44100}, {note("#a4"), 22050},
    };
    // Declared outside the loop so that whatever one decode leaves in it meets the next sound.
    sample_decoder::Scratch scratch;
    for (const auto& sound : sounds) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(sound.bytes.data());
        // The overload without a scratch supplies the reference result for the same bytes and
        // rate.
        const std::vector<int16_t> fresh =
            sample_decoder::decodeMono(bytes, sound.bytes.size(), sound.rate);
        EXPECT_EQ(sample_decoder::decodeMono(bytes, sound.bytes.size(), sound.rate, scratch), fresh)
            << sound.bytes.size() << " bytes at " << sound.rate;
    }
}
