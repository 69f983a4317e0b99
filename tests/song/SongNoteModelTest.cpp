/*
 * Checks how a note's text, names followed by duration letters in brackets, becomes a list of
 * names and a count of beats, and how it is written back. The letters halve from G, 256 beats,
 * down to O, 1 beat, and add up. Reading and writing must agree, so two of the tests convert one
 * way and back again.
 */
#include "song/SongNoteModel.h"

#include <gtest/gtest.h>

#include "stagekit/base/AutoreleasePool.h"

#include <climits>
#include <string>
#include <vector>

namespace {

class SongNoteModelTest : public ::testing::Test {
protected:
    // The tests never release the notes create() gives them, so the pool is emptied after each
    // test.
    void TearDown() override { stagekit::AutoreleasePool::getInstance()->clear(); }
};

} // namespace

TEST_F(SongNoteModelTest, ParsesTheNoteGrammar) {
    struct Case {
        std::string text;
        SongNoteModel::NameList names;
        int beats;
        bool empty;
    };
    // One rest in a chord makes the whole note empty, but a note without names is not. Text in
    // angle brackets is discarded together with a name standing before it.
    const Case cases[] = {
        {"c1[K]", {"c1"}, 16, false},
        {"(c1&e1&g1)[L]", {"c1", "e1", "g1"}, 8, false},
        {"(c1&mute)[L]", {"c1", "mute"}, 8, true},
        {"O[J]", {"mute"}, 32, true},
        {"empty[K]", {"empty"}, 16, true},
        {"mute[GHIJKLMNO]", {"mute"}, 511, true},
        {"c1", {}, 0, false},
        {"[K]", {}, 16, false},
        {"(c1&)[K]", {"c1", ""}, 16, false},
        {"<x>c1[K]", {"c1"}, 16, false},
        {"c1<x>[K]", {}, 16, false},
        {"#f2[KL]", {"#f2"}, 24, false},
        // Other characters in the duration count nothing; a second group adds its letters.
        {"c1[K2z]", {"c1"}, 16, false},
        {"c1[K][L]", {"c1"}, 24, false},
        {"c1[KK]", {"c1"}, 32, false},
        // A name not followed by a duration is dropped.
        {"(c1&e1", {"c1"}, 0, false},
        {"", {}, 0, false},
    };
    for (const Case& c : cases) {
        SongNoteModel* note = SongNoteModel::create(c.text);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->getNoteNames(), c.names) << c.text;
        // The length counts names and ignores the duration: three for (c1&e1&g1)[L].
        EXPECT_EQ(note->getLength(), static_cast<float>(c.names.size())) << c.text;
        EXPECT_EQ(note->getNoteBeats(), c.beats) << c.text;
        EXPECT_EQ(note->getIsEmpty(), c.empty) << c.text;
        EXPECT_EQ(note->getNoteStr(), c.text);
    }
}

TEST_F(SongNoteModelTest, WritesTheCanonicalText) {
    struct Case {
        std::string text;
        std::string canonical;
    };
    // Letters come out largest first and a lone name loses its parentheses. Nothing is larger than
    // G, so it repeats: 776 beats are GGGL.
    const Case cases[] = {
        {"c1[K]", "c1[K]"},   {"(c1&e1&g1)[L]", "(c1&e1&g1)[L]"},
        {"c1[LK]", "c1[KL]"}, {"[NO]", "[NO]"},
        {"O[J]", "mute[J]"},  {"(c1)[K]", "c1[K]"},
        {"c1", "[]"},         {"a[GHIJKLMNO]", "a[GHIJKLMNO]"},
        {"a[GG]", "a[GG]"},   {"a[GGGL]", "a[GGGL]"},
    };
    for (const Case& c : cases) {
        SongNoteModel* note = SongNoteModel::create(c.text);
        EXPECT_EQ(note->toJson(), c.canonical) << c.text;
        // The canonical text means the same note.
        SongNoteModel* again = SongNoteModel::create(note->toJson());
        EXPECT_EQ(again->getNoteBeats(), note->getNoteBeats()) << c.text;
        EXPECT_EQ(again->getNoteNames(), note->getNoteNames()) << c.text;
    }
}

TEST_F(SongNoteModelTest, DurationLettersAddUpForEveryCount) {
    // Zero is left out because it has no letters; it is checked below.
    for (int beats = 1; beats < 2000; ++beats)
        ASSERT_EQ(SongNoteModel::durationValue(SongNoteModel::durationLetters(beats)), beats);
    EXPECT_EQ(SongNoteModel::durationLetters(24), "KL");
    EXPECT_EQ(SongNoteModel::durationLetters(3), "NO");
    EXPECT_EQ(SongNoteModel::durationLetters(0), "");
}

TEST_F(SongNoteModelTest, HugeDurationsStopAtTheLargestCount) {
    // 9,000,000 times 256 is 2,304,000,000, above the 2,147,483,647 an int32 holds, so the sum has
    // to stop there instead of wrapping.
    SongNoteModel* note = SongNoteModel::create("c1[" + std::string(9000000, 'G') + "]");
    EXPECT_EQ(note->getNoteBeats(), INT32_MAX);
}

TEST_F(SongNoteModelTest, CopyTakesEveryField) {
    SongNoteModel* note = SongNoteModel::create("(c1&mute)[KL]");
    // These three are not part of the text, so a copy made by parsing the text again would lose
    // them.
    note->setPlayTime(0.45f);
    note->setTileIndex(3);
    note->setTileLength(1.5f);
    SongNoteModel* copy = SongNoteModel::create(*note);
    ASSERT_NE(copy, note);
    EXPECT_EQ(copy->getNoteNames(), note->getNoteNames());
    EXPECT_EQ(copy->getNoteStr(), "(c1&mute)[KL]");
    EXPECT_EQ(copy->getNoteBeats(), 24);
    EXPECT_EQ(copy->getLength(), 2.0f);
    EXPECT_TRUE(copy->getIsEmpty());
    EXPECT_EQ(copy->getPlayTime(), 0.45f);
    EXPECT_EQ(copy->getTileIndex(), 3);
    EXPECT_EQ(copy->getTileLength(), 1.5f);
}
