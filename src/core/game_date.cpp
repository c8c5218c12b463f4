/*
 * Does date arithmetic by turning dates into day counts and splitting the result back into fields.
 * The arithmetic functions all end in DaysToDate, which keeps results within the range a GameDate
 * can hold. Comparisons and the record form work on the fields directly, without a range check.
 */
#include "core/game_date.h"

#include <algorithm>

#include "core/byte_order.h"

namespace {

// The latest date a GameDate can hold: {29, 11, 32767}.
constexpr std::int64_t kLastDay = std::int64_t{GameDate::kDaysPerYear} * 32767 + 359;

std::int64_t TotalDays(const GameDate& date) { return date.DayNumber(); }

}  // namespace

int GameDate::GetCalendarDay() const {
    // ReadFrom accepts any byte as a month, so the clamp keeps the table index in range.
    int m = std::clamp<int>(month, 0, 11);
    // Scales the 30-day month to the displayed length: day 29 in February gives 29 * 28 / 30 = 27,
    // shown as 28.
    return day * kMonthLengths[m] / kDaysPerMonth;
}

void GameDate::WriteTo(std::uint8_t* out) const {
    WriteU8(out, static_cast<std::uint8_t>(day));
    WriteU8(out + 1, static_cast<std::uint8_t>(month));
    WriteI16LE(out + 2, year);
}

GameDate GameDate::ReadFrom(const std::uint8_t* in) {
    GameDate date;
    date.day = static_cast<std::int8_t>(ReadU8(in));
    date.month = static_cast<std::int8_t>(ReadU8(in + 1));
    date.year = ReadI16LE(in + 2);
    return date;
}

GameDate DaysToDate(std::int64_t days) {
    // Negative totals clamp to 0; totals past the last representable year
    // clamp there instead of wrapping.
    std::int64_t total = std::clamp<std::int64_t>(days, 0, kLastDay);
    GameDate date;
    date.year = static_cast<std::int16_t>(total / GameDate::kDaysPerYear);
    date.month = static_cast<std::int8_t>((total % GameDate::kDaysPerYear) / GameDate::kDaysPerMonth);
    // The year needs no removing first, since 360 is a multiple of 30: 400 days give year 1, month
    // 1, day 10.
    date.day = static_cast<std::int8_t>(total % GameDate::kDaysPerMonth);
    return date;
}

void AddDaysToDate(GameDate& date, std::int64_t n) { date = DaysToDate(TotalDays(date) + n); }

void AddMonthsToDate(GameDate& date, std::int64_t n) {
    date = DaysToDate(TotalDays(date) + GameDate::kDaysPerMonth * n);
}

void AddDateSpan(const GameDate& span, GameDate& date) {
    date = DaysToDate(TotalDays(date) + TotalDays(span));
}

void DateDifference(const GameDate& earlier, GameDate& later) {
    // From {20, 0, 5} to {5, 2, 5} is 1865 - 1820 = 45 days, stored as {15, 1, 0}.
    later = DaysToDate(TotalDays(later) - TotalDays(earlier));
}

bool IsDateBefore(const GameDate& a, const GameDate& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

bool IsDateOnOrBefore(const GameDate& a, const GameDate& b) { return !IsDateBefore(b, a); }
