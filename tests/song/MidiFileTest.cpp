// The MIDI file reader on hand-made files: what it makes of each kind of event, and a clear
// refusal of every broken file.

#include "song/MidiFile.h"

#include "tests/support/game/MidiBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace midibytes;

// A note cut down to what the tests compare; start and end are ticks from the beginning of the
// file.
struct NoteAt {
    int channel, pitch;
    int64_t start, end;
};

std::vector<NoteAt> notesOf(const MidiFile& file) {
    std::vector<NoteAt> notes;
    for (const MidiFile::Note& note : file.getNotes())
        notes.push_back({note.channel, note.pitch, note.start, note.end});
    return notes;
}

// Compares by position, so the expected notes must stand in the reader's order, not in the order
// of the events.
void expectNotes(const MidiFile& file, const std::vector<NoteAt>& expected) {
    std::vector<NoteAt> notes = notesOf(file);
    // Stops this helper before the loop can index past the shorter list. It does not stop the test
    // that called it, which goes on with its next check.
    ASSERT_EQ(notes.size(), expected.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].channel, expected[i].channel) << "note " << i;
        EXPECT_EQ(notes[i].pitch, expected[i].pitch) << "note " << i;
        EXPECT_EQ(notes[i].start, expected[i].start) << "note " << i;
        EXPECT_EQ(notes[i].end, expected[i].end) << "note " << i;
    }
}

TEST(MidiFileTest, FormatZeroKeepsEveryChannelApart) {
    MidiFile file;
    ASSERT_TRUE(file.read(header(0, 1, 96) +
                          track(noteOn(0, 0, 72) + noteOn(0, 1, 48) + noteOff(96, 0, 72) +
                                noteOff(0, 1, 48) + noteOn(0, 2, 60) + noteOff(48, 2, 60))))
        << file.errorMessage();
    EXPECT_EQ(file.getFormat(), 0);
    EXPECT_EQ(file.getTicksPerQuarter(), 96);
    EXPECT_EQ(file.getTrackCount(), 1);
    // At tick 0 pitch 48 comes before 72, although the file strikes 72 first. The third note
    // starts at 96, where the first two end, and its release 48 ticks later gives 144, which is
    // also the file's length.
    expectNotes(file, {{1, 48, 0, 96}, {0, 72, 0, 96}, {2, 60, 96, 144}});
    EXPECT_EQ(file.getLength(), 144);
}

TEST(MidiFileTest, RunningStatusAndVelocityZeroAsRelease) {
    // One status byte for the whole tune; each key is released by a note-on of velocity 0.
    std::string events = bytes({0x00, 0x90, 60, 90, 0x60, 60, 0, 0x00, 62, 90, 0x60, 62, 0});
    MidiFile file;
    ASSERT_TRUE(file.read(header(0, 1, 96) + track(events))) << file.errorMessage();
    // 0x60 is 96 ticks: key 60 is released at 96, key 62 struck on the same tick and released at
    // 192.
    expectNotes(file, {{0, 60, 0, 96}, {0, 62, 96, 192}});
}

TEST(MidiFileTest, SysexAndMetaEventsCancelRunningStatus) {
    for (const std::string& between :
         {bytes({0x00, 0xF0, 0x02, 0x7E, 0xF7}), meta(0, 0x01, "text")}) {
        // The release after the sysex or text event has only its data bytes 60 and 0. If the 0x90
        // still held, they would read as a note-on of velocity 0 and the file would pass.
        std::string events = bytes({0x00, 0x90, 60, 90}) + between + bytes({0x60, 60, 0});
        MidiFile file;
        EXPECT_FALSE(file.read(header(0, 1, 96) + track(events)));
        EXPECT_EQ(file.errorKind(), MidiFile::Error::Malformed);
        EXPECT_NE(file.errorMessage().find("without a status"), std::string::npos)
            << file.errorMessage();
    }
    // With its status given again after the sysex, the tune reads.
    std::string events = bytes({0x00, 0x90, 60, 90, 0x00, 0xF0, 0x01, 0xF7, 0x60, 0x80, 60, 0});
    MidiFile file;
    ASSERT_TRUE(file.read(header(0, 1, 96) + track(events))) << file.errorMessage();
    expectNotes(file, {{0, 60, 0, 96}});
}

TEST(MidiFileTest, AKeyStruckAgainEndsItsFirstStrokeAndUnreleasedKeysLastToTheEnd) {
    std::string events = noteOn(0, 0, 60) + noteOn(100, 0, 60) + noteOff(100, 0, 60) +
                         noteOff(100, 0, 60) + noteOn(0, 0, 64) + meta(200, 0x01, "end");
    MidiFile file;
    ASSERT_TRUE(file.read(header(0, 1, 96) + track(events))) << file.errorMessage();
    // Key 60 is struck at 0 and again at 100, which ends the first stroke there; the release at
    // 200 ends the second, and the one at 300 finds no key down and adds nothing. Key 64, struck
    // at 300, has no release, so it lasts to the end, which the text event puts at 500.
    expectNotes(file, {{0, 60, 0, 100}, {0, 60, 100, 200}, {0, 64, 300, 500}});
}

TEST(MidiFileTest, TempoAndMetreFromEveryTrackNamesProgramsAndLyrics) {
    // The metre's second byte is a power of two: 2 stands for a denominator of 4, so this is 3/4.
    std::string conductor = name("Conductor") + tempo(0, 500000) +
                            meta(0, 0x58, bytes({3, 2, 24, 8})) + tempo(960, 250000);
    std::string melody = name("Melody") + name("second name") + program(0, 0, 73) +
                         meta(0, 0x05, "Hel-") + tune(0, {72, 74}, 480) + meta(0, 0x05, "lo") +
                         tempo(0, 1000000);
    std::string bass = program(0, 1, 33) + tune(1, {36}, 960);
    MidiFile file;
    ASSERT_TRUE(file.read(header(1, 3, 480) + track(conductor) + track(melody) + track(bass)))
        << file.errorMessage();
    // The first name of a track holds, and a track without one still has its place as an empty
    // string, so the indexes match the track numbers.
    EXPECT_EQ(file.getTrackNames(), (std::vector<std::string>{"Conductor", "Melody", ""}));
    ASSERT_EQ(file.getTempos().size(), 3u);
    EXPECT_EQ(file.getTempos()[1].tick, 960);
    // Two changes at one tick keep the order of their tracks; the later one holds.
    EXPECT_EQ(file.getTempos()[1].microsPerQuarter, 250000);
    EXPECT_EQ(file.getTempos()[2].microsPerQuarter, 1000000);
    ASSERT_EQ(file.getTimeSignatures().size(), 1u);
    EXPECT_EQ(file.getTimeSignatures()[0].numerator, 3);
    EXPECT_EQ(file.getTimeSignatures()[0].denominator, 4);
    EXPECT_EQ(file.programAt(1, 0, 0), 73);
    EXPECT_EQ(file.programAt(2, 1, 0), 33);
    // Programs are kept by track and channel together: the 73 set on channel 0 in track 1 does not
    // reach channel 0 of track 2.
    EXPECT_EQ(file.programAt(2, 0, 0), 0);
    ASSERT_EQ(file.getLyrics().size(), 2u);
    EXPECT_EQ(file.getLyrics()[0].text, "Hel-");
    EXPECT_EQ(file.getLyrics()[1].tick, 960);
    EXPECT_EQ(file.getLyrics()[1].track, 1);
    // At 480 ticks a quarter, tick 960 is two quarters of 0.5 s. The next 480 ticks are one
    // quarter at the last tempo given for tick 960, 1 s, which makes 2.0; the 250000 before it
    // would have given 1.25.
    EXPECT_DOUBLE_EQ(file.secondsAt(960), 1.0);
    EXPECT_DOUBLE_EQ(file.secondsAt(1440), 2.0);
}

TEST(MidiFileTest, FormatTwoGivesItsFirstSequenceAndOtherChunksAreSkipped) {
    MidiFile file;
    // The unknown chunk stands between the header and the tracks and must not count as one of the
    // two tracks promised.
    ASSERT_TRUE(file.read(header(2, 2, 96) + chunk("XFIH", "vendor data") +
                          track(tune(0, {60}, 96)) + track(tune(0, {70, 71}, 96))))
        << file.errorMessage();
    expectNotes(file, {{0, 60, 0, 96}});
    // Without a tempo or a metre the file plays 120 beats a minute in 4/4.
    EXPECT_EQ(file.getTempos().front().microsPerQuarter, 500000);
    EXPECT_EQ(file.getTimeSignatures().front().numerator, 4);
}

TEST(MidiFileTest, EveryBrokenFileIsRefusedWithItsReason) {
    const std::string good = tune(0, {60}, 96);
    struct Case {
        const char* what;
        std::string bytes;
        MidiFile::Error kind;
        const char* message; // a part of the message
    };
    // The header claims 600 bytes, far more than the whole file has. The three fields in it are
    // valid, so only the length can be the reason for the refusal.
    std::string longHeader =
        "MThd" + bigEndian(600, 4) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(96, 2);
    // Each file has one fault, and the message part tells apart the many that share the kind
    // Malformed. In 0xE728 the top bit is set, which marks SMPTE time instead of ticks a quarter.
    // Twelve bytes of a track are its eight-byte chunk head and four bytes of events, so the
    // stated length runs past the end. A time step may take four bytes at most. Events that break
    // off are wrapped with chunk(), so that the chunk ends right at the break.
    const std::vector<Case> cases = {
        {"empty", "", MidiFile::Error::NotMidi, "MThd"},
        {"a text file", "Hello, this is not a song at all", MidiFile::Error::NotMidi, "MThd"},
        {"a short header", "MThd" + bigEndian(6, 4) + bigEndian(0, 2), MidiFile::Error::NotMidi,
         "MThd"},
        {"SMPTE", header(0, 1, 0xE728) + track(good), MidiFile::Error::Smpte, "SMPTE"},
        {"a header longer than the file", longHeader + track(good), MidiFile::Error::Malformed,
         "header"},
        {"format 3", header(3, 1, 96) + track(good), MidiFile::Error::Malformed, "format 3"},
        {"no ticks", header(0, 1, 0) + track(good), MidiFile::Error::Malformed, "0 ticks"},
        {"no tracks", header(1, 0, 96), MidiFile::Error::Malformed, "no tracks"},
        {"too many tracks", header(1, 300, 96) + track(good), MidiFile::Error::Malformed,
         "300 tracks"},
        {"a missing track", header(1, 2, 96) + track(good), MidiFile::Error::Malformed, "1 of 2"},
        {"a truncated track", header(0, 1, 96) + track(good).substr(0, 12),
         MidiFile::Error::Malformed, "past the end"},
        {"a time step of five bytes",
         header(0, 1, 96) + chunk("MTrk", bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 90})),
         MidiFile::Error::Malformed, "time step"},
        {"data without a status", header(0, 1, 96) + track(bytes({0x00, 60, 90})),
         MidiFile::Error::Malformed, "without a status"},
        {"a system common status", header(0, 1, 96) + track(bytes({0x00, 0xF2, 0, 0})),
         MidiFile::Error::Malformed, "no place"},
        {"a tempo of two bytes", header(0, 1, 96) + track(meta(0, 0x51, bytes({7, 0}))),
         MidiFile::Error::Malformed, "tempo"},
        {"a meta event past the end",
         header(0, 1, 96) + chunk("MTrk", bytes({0x00, 0xFF, 0x01, 0x20, 'a'})),
         MidiFile::Error::Malformed, "meta event"},
        {"a sysex past the end", header(0, 1, 96) + chunk("MTrk", bytes({0x00, 0xF0, 0x20, 0x01})),
         MidiFile::Error::Malformed, "system exclusive"},
        {"a cut note", header(0, 1, 96) + chunk("MTrk", bytes({0x00, 0x90, 60})),
         MidiFile::Error::Malformed, "inside a channel message"},
        {"a status byte as data", header(0, 1, 96) + track(bytes({0x00, 0x90, 60, 0x90})),
         MidiFile::Error::Malformed, "where data belongs"},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so that no error or note of the case before can satisfy the
        // checks.
        MidiFile file;
        EXPECT_FALSE(file.read(c.bytes)) << c.what;
        EXPECT_EQ(file.errorKind(), c.kind) << c.what;
        EXPECT_NE(file.errorMessage().find(c.message), std::string::npos)
            << c.what << ": " << file.errorMessage();
        // A refusal leaves no notes, even when a track was sound, as in the file with one track of
        // the two promised.
        EXPECT_TRUE(file.getNotes().empty()) << c.what;
    }
}

TEST(MidiFileTest, EveryCutOfAFileIsReadOrRefusedWithoutHarm) {
    std::string whole = header(1, 2, 96) +
                        track(name("a") + tempo(0, 400000) + tune(0, {60, 62}, 48)) +
                        track(bytes({0x00, 0xC1, 5, 0x00, 0x91, 40, 80, 0x30, 40, 0}));
    MidiFile file;
    // The whole file has to read first; otherwise the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(file.read(whole));
    // Every shorter size must fail: a cut inside a track leaves its stated length unmet, and a cut
    // between the tracks leaves one of two.
    for (size_t size = 0; size < whole.size(); ++size) {
        MidiFile cut;
        EXPECT_FALSE(cut.read(whole.substr(0, size))) << size << " bytes";
        EXPECT_FALSE(cut.errorMessage().empty());
    }
}

TEST(MidiFileTest, LimitsStopHostileFiles) {
    MidiFile file;
    // The zeros alone fill the limit, and the header and chunk head push the file over it. As
    // events they would be data without a status, so the word "larger" shows that the size is
    // checked first.
    std::string huge = header(0, 1, 96) + track(std::string(MidiFile::kMaxFileBytes, '\0'));
    EXPECT_FALSE(file.read(huge));
    EXPECT_NE(file.errorMessage().find("larger"), std::string::npos);

    // A million and one events in a file under the size limit: each a note-off in running status.
    std::string events = bytes({0x00, 0x80, 60, 0});
    std::string more;
    more.reserve(3 * (MidiFile::kMaxEvents + 1));
    // These kMaxEvents events of three bytes follow the one with the status byte, which makes one
    // too many. No key is down, so the limit has to count events and not notes.
    for (int32_t i = 0; i < MidiFile::kMaxEvents; ++i)
        more += bytes({0x00, 60, 0});
    EXPECT_FALSE(file.read(header(0, 1, 96) + track(events + more)));
    EXPECT_NE(file.errorMessage().find("events"), std::string::npos) << file.errorMessage();
}

} // namespace
