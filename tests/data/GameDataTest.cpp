/*
 * Tests the player's saved values in GameData, its static text and level helpers, and the calendar
 * arithmetic of DayStamp. Many cases plant an encoded string in UserDefault and read it back
 * through GameData, or set a value and inspect the stored string. A restart() between writing and
 * reading shows that a value came from the store and not from memory. Cases that depend on the
 * date pin it with DayStamp's override, which replaces the clock until it is cleared.
 */
#include "tests/support/game/ProgressTest.h"

#include "app/DataCodec.h"
#include "data/DayStamp.h"
#include "data/GameData.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/platform/UserDefault.h"

#include <climits>

namespace {

class GameDataTest : public ProgressTest {
protected:
    GameData* data() { return GameData::getInstance(); }
    stagekit::UserDefault* store() { return stagekit::UserDefault::getInstance(); }
    // A fresh store with one stored experience total.
    void startWithXP(int xp) {
        // The restart comes first, so that the total is planted before the new GameData is asked
        // for it and no value in memory hides it.
        restart();
        store()->setStringForKey("level_xp", vexaSaveData(std::to_string(xp)));
    }
};

// A text with n separators gives n + 1 pieces, so a field keeps its position even when its
// neighbours are empty. Empty text is one empty piece. An empty separator cuts nothing, and a
// longer one such as "<>" is matched as a whole.
TEST(SplitTest, KeepsEmptyPieces) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(GameData::split("a;b;c", ";"), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(GameData::split("a;;b", ";"), (Pieces{"a", "", "b"}));
    EXPECT_EQ(GameData::split("a;", ";"), (Pieces{"a", ""}));
    EXPECT_EQ(GameData::split(";a", ";"), (Pieces{"", "a"}));
    EXPECT_EQ(GameData::split("", ";"), (Pieces{""}));
    EXPECT_EQ(GameData::split("abc", ";"), (Pieces{"abc"}));
    EXPECT_EQ(GameData::split("a<>b<>", "<>"), (Pieces{"a", "b", ""}));
    EXPECT_EQ(GameData::split("abc", ""), (Pieces{"abc"}));
}

TEST(ToIntTest, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        int expected;
    };
    // Reading stops at the first character that is not a digit, and leading blanks are not
    // skipped, so " 5" is 0. Values beyond the range of int stop at its limits. The lowest int is
    // written as a subtraction because 2147483648 by itself does not fit an int.
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+3", 3},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {" 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameData::toInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(GameDataTest, LevelCurve) {
    struct Case {
        int xp;
        int level;
    };
    // Going from level n to n + 1 costs 10 * n, so level n starts at 5 * n * (n - 1): level 3 at
    // 30, level 4 at 60 and level 100 at 5 * 100 * 99 = 49500. The pairs sit on both sides of such
    // limits, and level 100 is the last however large the total.
    const Case cases[] = {{0, 1},  {9, 1},      {10, 2},      {29, 2},      {30, 3},
                          {60, 4}, {49499, 99}, {49500, 100}, {60000, 100}, {2147483647, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameData::levelForXP(c.xp), c.level) << c.xp;
        startWithXP(c.xp);
        EXPECT_EQ(data()->getLevelNum(), c.level) << c.xp;
    }
}

TEST_F(GameDataTest, XPInsideTheCurrentLevel) {
    // Level 3 starts at 30 and takes 30 more to pass, so a total of 35 is 5 into it.
    startWithXP(35);
    EXPECT_EQ(data()->getLevelNum(), 3);
    EXPECT_EQ(data()->getNextLevelTotalXP(), 30);
    EXPECT_EQ(data()->getNextLevelCurrentXP(), 5);

    // At the top level the bar still has a length, 10 * 100 = 1000, and the count goes on from
    // 49500, so 49600 shows 100.
    startWithXP(49500);
    EXPECT_EQ(data()->getNextLevelTotalXP(), 1000);
    EXPECT_EQ(data()->getNextLevelCurrentXP(), 0);
    startWithXP(49600);
    EXPECT_EQ(data()->getNextLevelCurrentXP(), 100);
}

TEST_F(GameDataTest, AddingXPReportsALevelUpAndIsStoredAtOnce) {
    startWithXP(9);
    // 9 + 1 reaches the 10 that level 2 starts at, so the call reports a level up. The next point
    // makes 11, still level 2, and reports none.
    EXPECT_TRUE(data()->addLevelXPValue(1));
    EXPECT_EQ(data()->getLevelNum(), 2);
    // Read from the store before any restart, so the write must have happened inside
    // addLevelXPValue().
    EXPECT_EQ(vexaParseData(store()->getStringForKey("level_xp")), "10");
    EXPECT_FALSE(data()->addLevelXPValue(1));

    restart();
    EXPECT_EQ(data()->getLevelXP(), 11);
    EXPECT_EQ(data()->getLevelNum(), 2);
}

// The sum, 4294966000, does not fit an int. The total stops at the largest int, where a wrapped
// one would be negative and throw the player back to level 1.
TEST_F(GameDataTest, HugeXPGainsDoNotWrapAround) {
    startWithXP(2147483000);
    data()->addLevelXPValue(2147483000);
    EXPECT_EQ(data()->getLevelXP(), 2147483647);
    EXPECT_EQ(data()->getLevelNum(), 100);
}

TEST_F(GameDataTest, DiamondsAreStoredAsBase64AndNeverNegative) {
    EXPECT_EQ(data()->getDiamondNum(), 0);
    data()->setDiamondNum(42);
    EXPECT_EQ(store()->getStringForKey("diamonds_sec"), vexaSaveData(std::string("42")));
    // A negative count is raised to 0 before it is saved, so the store and the value in memory
    // agree.
    data()->setDiamondNum(-3);
    EXPECT_EQ(data()->getDiamondNum(), 0);
    EXPECT_EQ(vexaParseData(store()->getStringForKey("diamonds_sec")), "0");

    data()->setDiamondNum(1234);
    restart();
    EXPECT_EQ(data()->getDiamondNum(), 1234);
}

TEST_F(GameDataTest, DamagedCountersLoadAsZero) {
    struct Case {
        const char* what;
        std::string stored;
        int diamonds;
    };
    // Text that cannot be decoded counts as 0, and decoded text is then read as a number and held
    // to the range from 0 to the largest int. The stray high byte spoils the whole value: it is
    // not skipped to reach the digits behind it.
    const Case cases[] = {
        {"not Base64", "%%%", 0},
        {"empty", "", 0},
        {"Base64 of letters", vexaSaveData(std::string("abc")), 0},
        {"Base64 of a negative number", vexaSaveData(std::string("-50")), 0},
        {"Base64 of a huge number", vexaSaveData(std::string("99999999999999")), 2147483647},
        {"decimal digits, not Base64", "250", 0},
        {"a high byte before Base64 digits", "\xffMTIz", 0},
    };
    for (const Case& c : cases) {
        restart();
        store()->setStringForKey("diamonds_sec", c.stored);
        store()->setStringForKey("level_xp", c.stored);
        EXPECT_EQ(data()->getDiamondNum(), c.diamonds) << c.what;
        // The same text is planted as experience, where only the lower limit matters: neither the
        // total nor the progress inside the level may fall below 0.
        EXPECT_GE(data()->getLevelXP(), 0) << c.what;
        EXPECT_GE(data()->getNextLevelCurrentXP(), 0) << c.what;
    }
}

TEST_F(GameDataTest, IntegerHelpersRoundTrip) {
    // Unlike the diamond count, these helpers keep a negative number as it is. The second argument
    // of a load is returned when the key is absent.
    data()->saveDataByKeyValue("some_key", -17);
    EXPECT_EQ(data()->loadIntDataByKey("some_key", 5), -17);
    EXPECT_EQ(data()->loadIntDataByKey("absent_key", 5), 5);
    store()->setStringForKey("text_key", vexaSaveData(std::string("hello")));
    EXPECT_EQ(data()->loadStringDataByKey("text_key", "x"), "hello");
    EXPECT_EQ(data()->loadStringDataByKey("absent_key", "x"), "x");
}

// Five is the exact price: 4 diamonds are refused, 5 are enough, and using them leaves 0, which is
// also what a restart finds.
TEST_F(GameDataTest, DiamondReviveNeedsFive) {
    data()->setDiamondNum(4);
    EXPECT_FALSE(data()->hasEnoughDiamondForRelive());
    data()->setDiamondNum(5);
    EXPECT_TRUE(data()->hasEnoughDiamondForRelive());
    data()->useDiamondRelive();
    EXPECT_EQ(data()->getDiamondNum(), 0);
    restart();
    EXPECT_EQ(data()->getDiamondNum(), 0);
}

TEST_F(GameDataTest, FreeReviveIsOncePerDay) {
    DayStamp today = DayStamp::fromDate(2024, 3, 1);
    DayStamp::setTodayOverride(today);
    EXPECT_FALSE(data()->hasFreeRelivedToday());
    data()->useFreeRelivedToday();
    EXPECT_TRUE(data()->hasFreeRelivedToday());
    // The fields are year, month, day of the month and day of the year from 0: 31 days of January
    // and 29 of February put 1 March 2024 at 60.
    EXPECT_EQ(store()->getStringForKey("latest_relive"), "2024,3,1,60");

    restart();
    EXPECT_TRUE(data()->hasFreeRelivedToday());
    // No restart here: the stored day is compared with today on every call, so the free revive
    // returns when the date changes.
    DayStamp::setTodayOverride(today.nextDay());
    EXPECT_FALSE(data()->hasFreeRelivedToday());
    // The same date a year later is another day.
    DayStamp::setTodayOverride(DayStamp::fromDate(2025, 3, 1));
    EXPECT_FALSE(data()->hasFreeRelivedToday());
}

TEST_F(GameDataTest, FreeReviveDayIsTheDayOfTheYear) {
    // 1 March is day 60 in a leap year and day 59 otherwise; the stored day of the year decides.
    DayStamp::setTodayOverride(DayStamp::fromDate(2023, 3, 1));
    data()->useFreeRelivedToday();
    EXPECT_EQ(store()->getStringForKey("latest_relive"), "2023,3,1,59");
    restart();
    // 29 February 2024 is day 31 + 28 = 59, the same number as 1 March 2023, so the year has to be
    // compared along with it.
    store()->setStringForKey("latest_relive", "2024,2,29,59");
    DayStamp::setTodayOverride(DayStamp::fromDate(2024, 2, 29));
    EXPECT_TRUE(data()->hasFreeRelivedToday());
}

TEST_F(GameDataTest, DamagedReviveDayIsNotToday) {
    DayStamp::setTodayOverride(DayStamp::fromDate(2024, 5, 5));
    // 5 May 2024 is day 125. "x,5,5,125" has that day right and fails on the year alone, while
    // "2024;125" has no comma, so it has the right year but no day.
    const char* stored[] = {"2024", ",,,", "abc,def", "2024;125", "x,5,5,125", "%s%s%n,%d", ","};
    for (const char* text : stored) {
        restart();
        store()->setStringForKey("latest_relive", text);
        EXPECT_FALSE(data()->hasFreeRelivedToday()) << text;
    }
    // Missing pieces count 0, so "2024" alone names day 0 of 2024.
    DayStamp::setTodayOverride(DayStamp::fromDate(2024, 1, 1));
    restart();
    store()->setStringForKey("latest_relive", "2024");
    EXPECT_TRUE(data()->hasFreeRelivedToday());
}

TEST_F(GameDataTest, SwitchesAndCountersPersist) {
    // The first three checks read an untouched store and so fix the defaults: voice on, rank type
    // 0 and no failures.
    EXPECT_TRUE(data()->getIsVoiceEnable());
    EXPECT_EQ(data()->getLevelRankType(), 0);
    EXPECT_EQ(data()->getGameFailTimes(), 0);
    data()->setIsVoiceEnable(false);
    data()->setLevelRankType(2);
    data()->setGameFailTimes(7);
    restart();
    EXPECT_FALSE(data()->getIsVoiceEnable());
    EXPECT_EQ(data()->getLevelRankType(), 2);
    EXPECT_EQ(data()->getGameFailTimes(), 7);
}

TEST_F(GameDataTest, RunTimeValuesStartCleared) {
    data()->setBlockMoveSpeed(3.5f);
    data()->initData();
    EXPECT_EQ(data()->getBlockMoveSpeed(), 0.0f);
    EXPECT_FALSE(data()->getIsWorldBestRecordSynced());
    // Without the particle file the dictionary is empty and the frame has no texture.
    EXPECT_TRUE(data()->getParticleDisappearVM().empty());
    // The frame object exists even when there is no texture for it, so a caller gets no null here.
    ASSERT_NE(data()->getParticleDisappearFrame(), nullptr);
}

TEST_F(GameDataTest, ParticleDescriptionIsRead) {
    // Written before the first data() call, so the description is in place when GameData looks for
    // it.
    stage.writeFile("particle/Music_texture.plist",
                    R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                    "<key>maxParticles</key><integer>12</integer>"
                    "<key>textureFileName</key><string>Music_texture.png</string></dict></plist>");
    const stagekit::ValueMap& particle = data()->getParticleDisappearVM();
    ASSERT_EQ(particle.count("maxParticles"), 1u);
    EXPECT_EQ(particle.at("maxParticles").asInt(), 12);
    ASSERT_NE(data()->getParticleDisappearFrame(), nullptr);
    // The description names only the image; the path returned is relative to the folder the
    // description lies in.
    EXPECT_EQ(data()->getParticleDisappearFrame()->getTextureFilename(),
              "particle/Music_texture.png");
}

TEST_F(GameDataTest, InterstitialHooksAreInert) {
    bool ran = false;
    // The callback has already run when the call returns, so whatever the game continues with
    // there is not held up. A null callback is accepted as well.
    data()->showInterstitialAd(true, [&] { ran = true; });
    EXPECT_TRUE(ran);
    data()->showInterstitialAd(false, nullptr);
    EXPECT_FALSE(data()->isShowInterstitialAdNow());
}

TEST(DayStampTest, CalendarArithmetic) {
    // Days of the year count from 0, so 31 December is 364, or 365 in a leap year. 1900 is
    // divisible by 100 but not by 400 and has no 29 February, which puts 1 March at 31 + 28 = 59;
    // 2000 is a leap year and gives 60.
    EXPECT_EQ(DayStamp::fromDate(2024, 1, 1).dayOfYear, 0);
    EXPECT_EQ(DayStamp::fromDate(2024, 12, 31).dayOfYear, 365);
    EXPECT_EQ(DayStamp::fromDate(2023, 12, 31).dayOfYear, 364);
    EXPECT_EQ(DayStamp::fromDate(1900, 3, 1).dayOfYear, 59);
    EXPECT_EQ(DayStamp::fromDate(2000, 3, 1).dayOfYear, 60);

    DayStamp newYear = DayStamp::fromDate(2023, 12, 31).nextDay();
    EXPECT_EQ(newYear.year, 2024);
    EXPECT_EQ(newYear.dayOfYear, 0);
    DayStamp leap = DayStamp::fromDate(2024, 2, 28).nextDay();
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.dayOfMonth, 29);
}

TEST(DayStampTest, TheLastDayOfTheLargestYearHasNoOverflowingNextDay) {
    // There is no year after INT_MAX to move to, and adding 1 would overflow a signed int, so
    // nextDay() stays on the same day.
    DayStamp last = DayStamp::fromDate(INT_MAX, 12, 31).nextDay();
    EXPECT_EQ(last.year, INT_MAX);
    EXPECT_EQ(last.month, 12);
    EXPECT_EQ(last.dayOfMonth, 31);
}

TEST(DayStampTest, OverrideReplacesTheClock) {
    DayStamp::setTodayOverride(DayStamp::fromDate(1970, 6, 15));
    EXPECT_EQ(DayStamp::today().year, 1970);
    EXPECT_EQ(DayStamp::today().month, 6);
    // The override is static and would carry over into later tests. 1970 was pinned because a
    // running clock does not show that year, so the last check can tell the two apart.
    DayStamp::clearTodayOverride();
    EXPECT_NE(DayStamp::today().year, 1970);
}

} // namespace
