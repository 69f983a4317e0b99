/*
 * Pins down when the rating prompt may appear, using a calendar the test controls. A test asks,
 * shows or rates through the manager, moves the day on or calls restart(), then asks again, so
 * both the live state and the stored state are checked. The answer rests on two stored keys, a
 * count and the day of the last showing.
 */
#include "tests/support/game/ProgressTest.h"

#include "data/DayStamp.h"
#include "data/RateDataMgr.h"
#include "stagekit/platform/UserDefault.h"

namespace {

class RateDataMgrTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        DayStamp::setTodayOverride(day);
    }
    RateDataMgr* rate() { return RateDataMgr::getIntance(); }
    void nextDay() {
        day = day.nextDay();
        DayStamp::setTodayOverride(day);
    }

    // Days of the year count from zero, so this is day 364 of a leap year, the same number as 31
    // December 2025. Three showings from here also cross into the new year.
    DayStamp day = DayStamp::fromDate(2024, 12, 30);
};

TEST_F(RateDataMgrTest, OncePerDayAndThreeTimesInAll) {
    for (int showing = 1; showing <= 3; ++showing) {
        EXPECT_TRUE(rate()->shouldShow()) << showing;
        rate()->show();
        EXPECT_FALSE(rate()->shouldShow()) << showing;
        // Stored at once: a restart the same day still says no.
        restart();
        EXPECT_FALSE(rate()->shouldShow()) << showing;
        nextDay();
    }
    EXPECT_EQ(rate()->getShowTimes(), 3);
    EXPECT_FALSE(rate()->shouldShow());
}

TEST_F(RateDataMgrTest, StoresTheDayOfTheShowing) {
    rate()->show();
    auto* store = stagekit::UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("rate_times", -1), 1);
    EXPECT_EQ(store->getStringForKey("rate_date"), "2024,364");
    // The same day of the year in another year is another day.
    DayStamp::setTodayOverride(DayStamp::fromDate(2025, 12, 31));
    EXPECT_EQ(DayStamp::today().dayOfYear, 364);
    EXPECT_TRUE(rate()->shouldShow());
}

TEST_F(RateDataMgrTest, NeverAgainAfterRating) {
    rate()->rate();
    EXPECT_FALSE(rate()->shouldShow());
    restart();
    nextDay();
    EXPECT_FALSE(rate()->shouldShow());
    // Rating stores the count that three showings would reach, so the same limit blocks the prompt
    // on later days.
    EXPECT_EQ(stagekit::UserDefault::getInstance()->getIntegerForKey("rate_times", -1), 3);
}

TEST_F(RateDataMgrTest, DamagedDateIsNotToday) {
    auto* store = stagekit::UserDefault::getInstance();
    for (const char* text : {"garbage", ",", "2024", "364", "2024;364", "%n%n%n"}) {
        restart();
        store = stagekit::UserDefault::getInstance();
        store->setStringForKey("rate_date", text);
        EXPECT_TRUE(rate()->shouldShow()) << text;
    }
}

} // namespace
