// Hand-made MIDI files through the converter and into the game's own chart reader: which voice
// becomes the melody, what the tiles are, and why a file that cannot be a song is refused.

#include "song/MidiSongConverter.h"

#include "tests/support/game/MidiBytes.h"
#include "tests/support/game/SongTest.h"

#include "song/SongManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace midibytes;
using Error = MidiSongConverter::Error;
using Difficulty = MidiSongConverter::Difficulty;

constexpr int kQuarter = 96;

// A tune that moves by step around the C above middle C.
const std::initializer_list<int> kTune = {72, 74, 76, 77, 79, 77, 76, 74,
                                          72, 74, 76, 72, 76, 77, 79, 79};
// A bass of the same length: one low note every two beats.
std::string bassOf(int channel, int velocity) {
    return tune(channel, {36, 43, 41, 36, 36, 43, 41, 36}, 2 * kQuarter, velocity);
}

class MidiSongConverterTest : public SongTest {
protected:
    // Converts `bytes` and, when it gives a chart, loads it as the only song of the package.
    std::string convert(const std::string& bytes, MidiSongConverter::Options options = {}) {
        std::string chart = converter.convert(bytes, options);
        if (!chart.empty()) {
            writeEncoded("data/song_list.data", songListJson({{1, "imported"}}));
            writeEncoded("song/imported", chart);
            SongManager::destroyInstance();
            SongManager::getInstance()->loadSong(1);
        }
        return chart;
    }
    const MidiSongConverter::Voice& chosen() const {
        return converter.report().voices[static_cast<size_t>(converter.report().chosenVoice)];
    }
    // The highest pitch name of each tile handed out ("" for a rest), a pair as two.
    std::vector<std::string> tops() {
        std::vector<std::string> names;
        SongManager* songs = SongManager::getInstance();
        for (int step = 0; step < 100000; ++step) {
            std::vector<SongNoteModel*> seconds;
            SongNoteModel pair;
            SongNoteModel* tile = songs->nextTile(seconds, pair);
            if (!tile)
                break;
            for (const SongNoteModel* note : {static_cast<const SongNoteModel*>(tile),
                                              static_cast<const SongNoteModel*>(&pair)}) {
                if (note == &pair && pair.getNoteBeats() == 0)
                    continue;
                names.push_back(note->getIsEmpty() || note->getNoteNames().empty()
                                    ? std::string()
                                    : note->getNoteNames().front());
            }
        }
        return names;
    }

    MidiSongConverter converter;
};

TEST_F(MidiSongConverterTest, TheMelodyIsChosenFromHowTheVoicesPlay) {
    struct Case {
        const char* what;
        std::string file;
        int track, channel; // of the melody
    };
    const std::vector<Case> cases = {
        {"format 0 with a bass and a pad on other channels",
         header(0, 1, kQuarter) + track(program(0, 1, 33) + program(0, 2, 89) +
                                        tune(0, kTune, kQuarter) + bassOf(1, 100)),
         0, 0},
        {"the melody in the second track, a louder bass in the first",
         header(1, 2, kQuarter) + track(name("Piano") + bassOf(0, 127)) +
             track(name("Piano") + tune(1, kTune, kQuarter, 50)),
         1, 1},
        {"drums on channel 10 above everything and a drum program on another channel",
         header(1, 3, kQuarter) +
             track(tune(9, {81, 82, 81, 82, 81, 82, 81, 82, 81, 82, 81, 82, 81, 82, 81, 82},
                        kQuarter)) +
             track(program(0, 3, 118) +
                   tune(3, {84, 85, 84, 85, 84, 85, 84, 85, 84, 85, 84, 85, 84, 85, 84, 85},
                        kQuarter)) +
             track(tune(0, kTune, kQuarter)),
         2, 0},
        {"a track named for the melody below a busier one",
         header(1, 2, kQuarter) +
             track(name("Strings") +
                   tune(2, {84, 91, 88, 91, 84, 91, 88, 91, 84, 91, 88, 91, 84, 91, 88, 91},
                        kQuarter)) +
             track(name("Lead vocal") + meta(0, 0x05, "la") + tune(0, kTune, kQuarter)),
         1, 0},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(convert(c.file).empty()) << c.what;
        EXPECT_EQ(chosen().track, c.track) << c.what;
        EXPECT_EQ(chosen().channel, c.channel) << c.what;
        for (const MidiSongConverter::Voice& voice : converter.report().voices)
            EXPECT_EQ(voice.isDrums, voice.channel == 9) << c.what;
    }
}

TEST_F(MidiSongConverterTest, AFileThatCannotBeASongSaysWhy) {
    struct Case {
        const char* what;
        std::string file;
        Error error;
    };
    const std::vector<Case> cases = {
        {"a text file", "just words", Error::NotMidi},
        {"an empty file", "", Error::NotMidi},
        {"no notes", header(0, 1, kQuarter) + track(tempo(0, 400000)), Error::NoNotes},
        {"drums only", header(0, 1, kQuarter) + track(tune(9, {36, 38, 42, 36}, kQuarter)),
         Error::DrumsOnly},
        {"truncated", (header(0, 1, kQuarter) + track(tune(0, kTune, kQuarter))).substr(0, 40),
         Error::Damaged},
        {"SMPTE time", header(0, 1, 0xE250) + track(tune(0, kTune, 40)), Error::Smpte},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(converter.convert(c.file, {}).empty()) << c.what;
        EXPECT_EQ(converter.error(), c.error) << c.what;
    }
}

TEST_F(MidiSongConverterTest, OneTileIsTheCommonestGapAndTheChartPlaysTheTuneInOrder) {
    // Eighth notes: one tile is half a beat. Onsets a few ticks off the grid still land on it.
    std::string events;
    int32_t shake[] = {0, 3, -2, 4, -3, 1, 0, 2};
    uint32_t at = 0;
    int i = 0;
    for (int key : kTune) {
        int32_t start = static_cast<int32_t>(i * kQuarter / 2) + shake[i % 8];
        events +=
            noteOn(static_cast<uint32_t>(start) - at, 0, key) + noteOff(kQuarter / 2 - 10, 0, key);
        at = static_cast<uint32_t>(start) + kQuarter / 2 - 10;
        ++i;
    }
    ASSERT_FALSE(convert(header(0, 1, kQuarter) + track(tempo(0, 600000) + events)).empty());
    EXPECT_DOUBLE_EQ(converter.report().tileBeats, 0.5);
    EXPECT_EQ(walkTiles().size(), kTune.size());
    SongManager::getInstance()->reset();
    std::vector<std::string> names = tops();
    ASSERT_EQ(names.size(), kTune.size());
    EXPECT_EQ(names.front(), "c2");
    EXPECT_EQ(names.back(), "g2");
    // 100 beats a minute with half a beat a tile: a tile lasts 0.3 s, which is bpm 100.
    EXPECT_EQ(converter.report().chapterBpms.front(), 100);
}

TEST_F(MidiSongConverterTest, HeldNotesChordsRestsAndAccompaniment) {
    // A C major chord held two beats (the commonest gap, so one tile is two beats), an E held
    // twelve, then silence of four beats before a last G. A bass note starts with the first two.
    std::string melody = noteOn(0, 0, 72) + noteOn(0, 0, 67) + noteOn(0, 0, 64) +
                         noteOff(2 * kQuarter, 0, 72) + noteOff(0, 0, 67) + noteOff(0, 0, 64) +
                         noteOn(0, 0, 76) + noteOff(12 * kQuarter, 0, 76) +
                         noteOn(4 * kQuarter, 0, 79) + noteOff(kQuarter, 0, 79);
    std::string bass = noteOn(0, 1, 48) + noteOn(0, 1, 52) + noteOn(0, 1, 55) + noteOn(0, 1, 60) +
                       noteOff(2 * kQuarter, 1, 48) + noteOff(0, 1, 52) + noteOff(0, 1, 55) +
                       noteOff(0, 1, 60) + noteOn(0, 1, 45) + noteOff(kQuarter, 1, 45);
    ASSERT_FALSE(convert(header(1, 2, kQuarter) + track(name("melody") + melody) +
                         track(name("bass") + bass))
                     .empty());
    std::vector<std::vector<std::string>> seconds;
    std::vector<std::string> tiles = walkTiles(&seconds);
    // The chord tile; the E a long tile of four rows, the most there are, and the rest of it
    // with the silence a rest of four tiles, the longest; the G.
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_DOUBLE_EQ(converter.report().tileBeats, 2.0);
    EXPECT_EQ(tiles[0], "(c2&g1&e1)[K]");
    EXPECT_EQ(tiles[1], "e2[I]");
    EXPECT_EQ(tiles[2], "mute[I]");
    EXPECT_EQ(tiles[3], "g2[K]");
    // Under the chord: the bass and two chord tones below the tune, on the tile's start.
    ASSERT_EQ(seconds[0].size(), 1u);
    EXPECT_EQ(seconds[0][0], "(c1&g&c)[K]");
    EXPECT_EQ(seconds[1][0], "A-0[I]");
    EXPECT_EQ(seconds[2][0], "mute[I]");
}

TEST_F(MidiSongConverterTest, ATempoChangeMidSongKeepsTheBeatGrid) {
    std::string events = tempo(0, 500000) + tune(0, {72, 74, 76, 77, 79, 77, 76, 74}, kQuarter) +
                         tempo(0, 250000) + tune(0, {72, 74, 76, 77, 79, 77, 76, 74}, kQuarter);
    ASSERT_FALSE(convert(header(0, 1, kQuarter) + track(events)).empty());
    std::vector<std::string> tiles = walkTiles();
    ASSERT_EQ(tiles.size(), 16u);
    for (const std::string& tile : tiles)
        EXPECT_NE(tile.find("[K]"), std::string::npos) << tile; // one beat, one tile
}

TEST_F(MidiSongConverterTest, EachDifficultyKeepsItsTapsASecondUnderItsCap) {
    // Sixteenth notes at 180 beats a minute: twelve a second, far over every cap.
    std::string notes;
    for (int bar = 0; bar < 16; ++bar)
        notes +=
            tune(0, {72, 74, 76, 77, 79, 77, 76, 74, 72, 74, 76, 77, 79, 81, 79, 77}, kQuarter / 4);
    std::string file = header(0, 1, kQuarter) + track(tempo(0, 333333) + notes);
    int32_t keptBefore = 1 << 30;
    for (Difficulty difficulty : {Difficulty::Hard, Difficulty::Normal, Difficulty::Easy}) {
        MidiSongConverter::Options options;
        options.difficulty = difficulty;
        ASSERT_FALSE(convert(file, options).empty());
        const MidiSongConverter::Report& report = converter.report();
        EXPECT_LE(report.peakTapsPerSecond, MidiSongConverter::tapsPerSecondCap(difficulty));
        EXPECT_GT(report.peakTapsPerSecond, 0);
        EXPECT_LE(report.notesKept, keptBefore);
        keptBefore = report.notesKept;
        // Later chapters are faster.
        for (size_t k = 1; k < report.chapterBpms.size(); ++k)
            EXPECT_GT(report.chapterBpms[k], report.chapterBpms[k - 1]);
        EXPECT_EQ(static_cast<int32_t>(walkTiles().size()) > 0, true);
    }
}

TEST_F(MidiSongConverterTest, AnotherVoiceCanBePickedButNeverTheDrums) {
    std::string file = header(1, 3, kQuarter) + track(tune(0, kTune, kQuarter)) +
                       track(bassOf(1, 100)) + track(tune(9, {36, 38, 36, 38}, kQuarter));
    ASSERT_FALSE(convert(file).empty());
    EXPECT_EQ(converter.report().chosenVoice, 0);
    MidiSongConverter::Options options;
    options.voice = 1;
    ASSERT_FALSE(convert(file, options).empty());
    EXPECT_EQ(chosen().channel, 1);
    EXPECT_EQ(tops().front(), "C-0");
    options.voice = 2; // the drums
    ASSERT_FALSE(convert(file, options).empty());
    EXPECT_EQ(chosen().channel, 0);
}

} // namespace
