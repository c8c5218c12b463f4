/*
 * Pins the game calendar of twelve months with thirty days each, where days and months count from
 * 0. Dates are added and subtracted through a single day number, held at both ends of the range,
 * and an all-zero date doubles as "undated".
 */
#include "core/game_date.h"

#include <gtest/gtest.h>

namespace {

GameDate D(int day, int month, int year) {
    GameDate date;
    date.Set(day, month, year);
    return date;
}

struct Arithmetic {
    const char* what;
    GameDate start;
    // Selects the function under test: days and months read n, while a span reads the span field
    // and ignores n.
    enum { kDays, kMonths, kSpan } op;
    std::int64_t n;
    GameDate span;
    GameDate expected;
};

TEST(GameDate, ArithmeticNormalisesThroughTheDayCount) {
    // The span row carries twice: 25 + 10 days is 35, so day 5 and one month over; 10 + 2 + 1
    // months is 13, so month 1 and one year over, giving 1501.
    const Arithmetic cases[] = {
        {"last day of a year + 1 day", D(29, 11, 1500), Arithmetic::kDays, 1, {}, D(0, 0, 1501)},
        {"clamped below zero", D(2, 0, 0), Arithmetic::kDays, -5, {}, D(0, 0, 0)},
        {"13 months", D(10, 11, 1600), Arithmetic::kMonths, 13, {}, D(10, 0, 1602)},
        {"negative months", D(10, 0, 1602), Arithmetic::kMonths, -13, {}, D(10, 11, 1600)},
        {"a span", D(25, 10, 1499), Arithmetic::kSpan, 0, D(10, 2, 1), D(5, 1, 1501)},
        {"past the last year stops there", D(0, 0, 32767), Arithmetic::kDays, 1000,
         {}, D(29, 11, 32767)},
    };
    for (const auto& c : cases) {
        GameDate date = c.start;
        switch (c.op) {
            case Arithmetic::kDays: AddDaysToDate(date, c.n); break;
            case Arithmetic::kMonths: AddMonthsToDate(date, c.n); break;
            case Arithmetic::kSpan: AddDateSpan(c.span, date); break;
        }
        EXPECT_EQ(date, c.expected) << c.what;
    }
}

TEST(GameDate, DifferenceIsASpanClampedAtZero) {
    GameDate later = D(15, 2, 1501);
    // The second argument is both the later date and the place for the result.
    DateDifference(D(0, 0, 1500), later);
    EXPECT_EQ(later, D(15, 2, 1));

    GameDate earlier = D(0, 0, 1500);
    DateDifference(D(15, 2, 1501), earlier);
    EXPECT_EQ(earlier, D(0, 0, 0));
    EXPECT_FALSE(earlier.IsDated());
}

TEST(GameDate, OrdersByYearMonthDay) {
    EXPECT_TRUE(IsDateBefore(D(29, 11, 1499), D(0, 0, 1500)));
    EXPECT_TRUE(IsDateBefore(D(5, 2, 1500), D(6, 2, 1500)));
    EXPECT_FALSE(IsDateBefore(D(6, 2, 1500), D(6, 2, 1500)));
    EXPECT_TRUE(IsDateOnOrBefore(D(6, 2, 1500), D(6, 2, 1500)));
    EXPECT_FALSE(IsDateOnOrBefore(D(7, 2, 1500), D(6, 2, 1500)));
    EXPECT_EQ(D(15, 2, 1501).DayNumber(), 15 + 30 * 2 + 360 * 1501);
}

TEST(GameDate, AllZeroIsUndated) {
    EXPECT_FALSE(GameDate{}.IsDated());
    EXPECT_TRUE(D(1, 0, 0).IsDated());
    EXPECT_EQ(DaysToDate(-7), D(0, 0, 0));
    // A year has 360 days, so 361 is one year and one day.
    EXPECT_EQ(DaysToDate(361), D(1, 0, 1));
}

TEST(GameDate, CalendarDayForDisplay) {
    EXPECT_EQ(D(29, 1, 1500).GetCalendarDay(), 27);  // 29 x 28 / 30
    EXPECT_EQ(D(0, 1, 1500).GetCalendarDay(), 0);
    // Here 29 x 31 / 30 is 29.97, cut to 29.
    EXPECT_EQ(D(29, 0, 1500).GetCalendarDay(), 29);
}

TEST(GameDate, RecordBytesAreDayMonthYearLittleEndian) {
    std::uint8_t bytes[4];
    D(29, 11, 1500).WriteTo(bytes);
    EXPECT_EQ(bytes[0], 29);
    EXPECT_EQ(bytes[1], 11);
    EXPECT_EQ(bytes[2], 1500 & 0xFF);
    EXPECT_EQ(bytes[3], 1500 >> 8);
    EXPECT_EQ(GameDate::ReadFrom(bytes), D(29, 11, 1500));
}

}  // namespace
