#pragma once

#include <string>
#include <vector>

// A local calendar day: the stamp that day-bound state (play counts, daily tasks, the
// rating prompt, the free revive) carries. Two stamps name the same day when year and
// day of the year agree. Tests replace "today" with setTodayOverride.
struct DayStamp {
    int year = 0;
    int month = 0;      // 1..12
    int dayOfMonth = 0; // 1..31
    int dayOfYear = 0;  // 0..365

    // Today in local time, or the override when one is set.
    static DayStamp today();
    // The stamp of a calendar date (month 1..12, day 1..31), day of the year computed.
    static DayStamp fromDate(int year, int month, int dayOfMonth);
    static void setTodayOverride(const DayStamp& day);
    static void clearTodayOverride();

    bool isSameDay(const DayStamp& other) const {
        return year == other.year && dayOfYear == other.dayOfYear;
    }
    bool isSameDay(int otherYear, int otherDayOfYear) const {
        return year == otherYear && dayOfYear == otherDayOfYear;
    }
    // The following calendar day.
    DayStamp nextDay() const;
    // Makes this stamp today's; true when it named another day, so that day-bound state
    // starts afresh.
    bool moveToToday();
};

// State that holds for one day (today's play counts, the daily tasks) is stored as text: the
// day as "year,dayOfYear", then for each entry ";" and its ","-separated fields.
std::string dayStateText(const DayStamp& day, const std::vector<std::string>& entries);
// The entries of such text, each split into its fields, empty ones passed over; none when the
// text is of another day than today, or names no readable day.
std::vector<std::vector<std::string>> todayStateEntries(const std::string& text);
