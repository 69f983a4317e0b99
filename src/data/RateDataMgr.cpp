/*
 * Loads the showing count and last showing day, and decides from them whether the rating dialog
 * may appear. Callers ask shouldShow, then report with show or rate, which update memory and store
 * together.
 */
#include "data/RateDataMgr.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/DayStamp.h"
#include "data/GameData.h"
#include "stagekit/platform/UserDefault.h"

namespace {

const char* const kTimesKey = "rate_times";
const char* const kDateKey = "rate_date";

} // namespace

RateDataMgr::RateDataMgr() {
    auto* store = stagekit::UserDefault::getInstance();
    _showTimes = store->getIntegerForKey(kTimesKey, 0);
    std::string date = store->getStringForKey(kDateKey, "");
    if (!date.empty()) {
        std::vector<std::string> parts = GameData::split(date, ",");
        _showYear = parts.size() > 0 ? GameData::toInt(parts[0]) : 0;
        _showDayOfYear = parts.size() > 1 ? GameData::toInt(parts[1]) : 0;
    }
}

bool RateDataMgr::shouldShow() const {
    // rate() sets the count to this limit, so one test covers both a used-up allowance and a
    // player who has rated.
    if (_showTimes >= kMaxShowTimes)
        return false;
    return !DayStamp::today().isSameDay(_showYear, _showDayOfYear);
}

void RateDataMgr::show() {
    auto* store = stagekit::UserDefault::getInstance();
    // Capped, so showings after the limit leave the count at 3.
    if (_showTimes < kMaxShowTimes)
        ++_showTimes;
    store->setIntegerForKey(kTimesKey, _showTimes);
    DayStamp today = DayStamp::today();
    _showYear = today.year;
    _showDayOfYear = today.dayOfYear;
    char text[32];
    // The same order the constructor reads: day 45 of 2024 is "2024,45".
    std::snprintf(text, sizeof(text), "%d,%d", _showYear, _showDayOfYear);
    store->setStringForKey(kDateKey, text);
}

void RateDataMgr::rate() {
    _showTimes = kMaxShowTimes;
    stagekit::UserDefault::getInstance()->setIntegerForKey(kTimesKey, _showTimes);
}
