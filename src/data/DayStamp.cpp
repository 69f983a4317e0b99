/*
 * Computes calendar days and turns day-bound state into text and back. Both today() and the
 * stored-state reader go through the same override, so a replaced day affects loading and rollover
 * alike. Owners of such state keep a stamp, call moveToToday to detect a new day, and save with
 * dayStateText; todayStateEntries later returns the entries only if the day still matches.
 */
#include "data/DayStamp.h"

#include <climits>
#include <ctime>
#include <optional>

#include "data/TextHelpers.h"

namespace {

std::optional<DayStamp>& todayOverride() {
    static std::optional<DayStamp> value;
    return value;
}

// Century years are leap years only when divisible by 400: 2000 is, 1900 is not.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be within 1..12, as it indexes the table; callers clamp it first.
int daysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    return days[month - 1];
}

} // namespace

DayStamp DayStamp::today() {
    if (todayOverride())
        return *todayOverride();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DayStamp d;
    // The C library counts years from 1900 and months from 0, while its day of the year already
    // starts at 0 as this stamp's does.
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.dayOfMonth = local.tm_mday;
    d.dayOfYear = local.tm_yday;
    return d;
}

DayStamp DayStamp::fromDate(int year, int month, int dayOfMonth) {
    DayStamp d;
    d.year = year;
    // Out-of-range parts are clamped, not carried over: 31 February 2023 becomes 28 February.
    d.month = month < 1 ? 1 : (month > 12 ? 12 : month);
    int maxDay = daysInMonth(year, d.month);
    d.dayOfMonth = dayOfMonth < 1 ? 1 : (dayOfMonth > maxDay ? maxDay : dayOfMonth);
    // Zero-based: 1 March 2024 gives 0 + 31 + 29 = 60.
    d.dayOfYear = d.dayOfMonth - 1;
    for (int m = 1; m < d.month; ++m)
        d.dayOfYear += daysInMonth(year, m);
    return d;
}

void DayStamp::setTodayOverride(const DayStamp& day) {
    todayOverride() = day;
}

void DayStamp::clearTodayOverride() {
    todayOverride().reset();
}

DayStamp DayStamp::nextDay() const {
    // A default stamp has month 0, which daysInMonth cannot take.
    int m = month < 1 ? 1 : (month > 12 ? 12 : month);
    if (dayOfMonth < daysInMonth(year, m))
        return fromDate(year, m, dayOfMonth + 1);
    if (m < 12)
        return fromDate(year, m + 1, 1);
    // The calendar of an int year ends with the largest one; its last day stays the last.
    if (year == INT_MAX)
        return fromDate(year, 12, 31);
    return fromDate(year + 1, 1, 1);
}

// Any difference counts, so a clock set back to an earlier day also starts afresh.
bool DayStamp::moveToToday() {
    DayStamp day = today();
    if (isSameDay(day))
        return false;
    *this = day;
    return true;
}

std::string dayStateText(const DayStamp& day, const std::vector<std::string>& entries) {
    std::string text = std::to_string(day.year) + "," + std::to_string(day.dayOfYear);
    for (const std::string& entry : entries)
        text += ";" + entry;
    return text;
}

std::vector<std::vector<std::string>> todayStateEntries(const std::string& text) {
    std::vector<std::vector<std::string>> entries;
    bool dayRead = false;
    for (const std::string& piece : splitText(text, ";")) {
        if (piece.empty())
            continue;
        std::vector<std::string> fields = splitText(piece, ",");
        // The first non-empty piece must be the day; later ones are entries. Their field counts
        // are not checked here, so callers test the size before indexing.
        if (!dayRead) {
            // State of another day, or of no readable day, is dropped as a whole.
            if (fields.size() < 2 ||
                !DayStamp::today().isSameDay(textToInt(fields[0]), textToInt(fields[1])))
                return {};
            dayRead = true;
            continue;
        }
        entries.push_back(std::move(fields));
    }
    return entries;
}
