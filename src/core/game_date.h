// The game's calendar: 30-day months, 360-day years. A date that is all
// zero means "no date" and marks an event as undated.
#pragma once

#include <cstdint>

struct GameDate {
    std::int8_t day = 0;    // 0 to 29
    std::int8_t month = 0;  // 0 to 11, 0 is January
    std::int16_t year = 0;

    static constexpr int kDaysPerMonth = 30;
    static constexpr int kMonthsPerYear = 12;
    static constexpr int kDaysPerYear = 360;
    static constexpr std::size_t kRecordSize = 4;

    void Clear() { day = month = 0, year = 0; }
    void Set(int d, int m, int y) {
        day = static_cast<std::int8_t>(d);
        month = static_cast<std::int8_t>(m);
        year = static_cast<std::int16_t>(y);
    }
    int GetMonth() const { return month; }
    int GetYear() const { return year; }
    // Day of the month for display (date texts show this value + 1).
    int GetCalendarDay() const;

    // day + 30 × month + 360 × year.
    std::int64_t DayNumber() const {
        return day + std::int64_t{kDaysPerMonth} * (month + std::int64_t{kMonthsPerYear} * year);
    }
    bool IsDated() const { return DayNumber() > 0; }

    // The 4-byte file and packet form: day, month, year little-endian.
    void WriteTo(std::uint8_t* out) const;
    static GameDate ReadFrom(const std::uint8_t* in);

    friend bool operator==(const GameDate&, const GameDate&) = default;
};
static_assert(sizeof(GameDate) == 4);

// Length of each month in days for display, January to December.
inline constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The date of a day count (a negative count becomes 0).
GameDate DaysToDate(std::int64_t days);
void AddDaysToDate(GameDate& date, std::int64_t n);
void AddMonthsToDate(GameDate& date, std::int64_t n);
// Adds span.day days, span.month months and span.year years to date.
void AddDateSpan(const GameDate& span, GameDate& date);
// Overwrites later with the span from earlier to later (0 when negative).
void DateDifference(const GameDate& earlier, GameDate& later);
bool IsDateBefore(const GameDate& a, const GameDate& b);
bool IsDateOnOrBefore(const GameDate& a, const GameDate& b);

// The clock's current date.
GameDate GetCurrentDate();
