// SPDX-License-Identifier: MIT
// Calendar arithmetic: fixed dates, year properties and round trips.
#include <gtest/gtest.h>

#include "calendar/hebcal.h"

namespace {

struct GregorianCase {
    int32_t month, day, year;
    AbsoluteDay absolute;
};

TEST(GregorianCalendar, KnownDaysConvertBothWays) {
    // Day 1 and the last days of leap years, which leave the cycle
    // arithmetic through its fourth-century and fourth-year branches.
    const GregorianCase cases[] = {
        {1, 1, 1, 1},         {12, 31, 2000, 730485}, {12, 31, 2024, 739251},
        {1, 1, 2001, 730486}, {2, 29, 2024, 738945},  {3, 1, 1900, 693655},
    };
    for (const GregorianCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(GregorianToAbsolute(c.month, c.day, c.year), c.absolute);
        GregorianDate g = AbsoluteToGregorian(c.absolute);
        EXPECT_EQ(g.month, c.month);
        EXPECT_EQ(g.day, c.day);
        EXPECT_EQ(g.year, c.year);
    }
    EXPECT_EQ(GregorianToAbsolute(1, 1, 1) % 7, 1);       // a Monday
    EXPECT_EQ(GregorianToAbsolute(12, 31, 2000) % 7, 0);  // a Sunday
}

TEST(GregorianCalendar, DayOfYearAndLeapYears) {
    EXPECT_EQ(GregorianDayOfYear(3, 1, 2023), 60);
    EXPECT_EQ(GregorianDayOfYear(3, 1, 2024), 61);
    EXPECT_EQ(GregorianDayOfYear(12, 31, 2023), 365);
    EXPECT_EQ(GregorianDayOfYear(12, 31, 2024), 366);
    EXPECT_FALSE(GregorianLeapYear(1900));
    EXPECT_TRUE(GregorianLeapYear(2000));
    EXPECT_FALSE(GregorianLeapYear(2023));
    EXPECT_TRUE(GregorianLeapYear(2024));
}

struct HebrewCase {
    int32_t gMonth, gDay, gYear;
    int32_t hMonth, hDay, hYear;
};

TEST(HebrewCalendar, KnownDatesConvertBothWays) {
    const HebrewCase cases[] = {
        {9, 16, 2023, 7, 1, 5784},    // new year on a Saturday
        {10, 3, 2024, 7, 1, 5785},    // new year on a Thursday
        {4, 23, 2024, 1, 15, 5784},   // Passover
        {3, 24, 2024, 13, 14, 5784},  // Adar II of a leap year
        {3, 14, 2025, 12, 14, 5785},  // Adar of a common year
        {9, 1, 2024, 5, 28, 5784},    // September date still in Av: found by wrapping
        {9, 15, 2023, 6, 29, 5783},   // last day of a year
        {1, 18, 2025, 10, 18, 5785},
    };
    for (const HebrewCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gYear << "-" << c.gMonth << "-" << c.gDay);
        AbsoluteDay a = GregorianToAbsolute(c.gMonth, c.gDay, c.gYear);
        HebrewDate h = AbsoluteToHebrew(a);
        EXPECT_EQ(h.month, c.hMonth);
        EXPECT_EQ(h.day, c.hDay);
        EXPECT_EQ(h.year, c.hYear);
        EXPECT_EQ(HebrewToAbsolute(c.hMonth, c.hDay, c.hYear), a);
    }
    EXPECT_EQ(GregorianToAbsolute(9, 16, 2023) % 7, 6);
    EXPECT_EQ(GregorianToAbsolute(10, 3, 2024) % 7, 4);
}

struct YearCase {
    int32_t year;
    int32_t length;
    bool leap;
    int32_t newYearWeekday;
    int32_t heshvan, kislev;
};

TEST(HebrewCalendar, YearLengthsAndMonthLengths) {
    const YearCase cases[] = {
        {5784, 383, true, 6, 29, 29},
        {5785, 355, false, 4, 30, 30},
        {5786, 354, false, 2, 29, 30},
        {5787, 385, true, 6, 30, 30},
    };
    for (const YearCase& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(HebrewYearLength(c.year), c.length);
        EXPECT_EQ(HebrewLeapYear(c.year), c.leap);
        EXPECT_EQ(HebrewToAbsolute(7, 1, c.year) % 7, c.newYearWeekday);
        EXPECT_EQ(HebrewToAbsolute(7, 1, c.year), HebrewElapsedDays(c.year) + 1 - 1373429);
        EXPECT_EQ(HebrewMonthLength(8, c.year), c.heshvan);
        EXPECT_EQ(HebrewMonthLength(9, c.year), c.kislev);
        EXPECT_EQ(LongHeshvan(c.year), c.heshvan == 30);
        EXPECT_EQ(ShortKislev(c.year), c.kislev == 29);
        EXPECT_EQ(HebrewMonthLength(12, c.year), c.leap ? 30 : 29);
        // The months add up to the year.
        int32_t sum = 0;
        for (int32_t m = 1; m <= (c.leap ? 13 : 12); ++m) sum += HebrewMonthLength(m, c.year);
        EXPECT_EQ(sum, c.length);
    }
}

TEST(HebrewCalendar, EveryYearHasAValidLengthAndNewYearWeekday) {
    for (int32_t year = 3761; year <= 13761; ++year) {
        int32_t length = HebrewYearLength(year);
        int32_t base = HebrewLeapYear(year) ? 383 : 353;
        ASSERT_TRUE(length >= base && length <= base + 2) << year << ": " << length;
        int32_t weekday = HebrewToAbsolute(7, 1, year) % 7;
        ASSERT_TRUE(weekday != 0 && weekday != 3 && weekday != 5) << year;
    }
}

TEST(Weekday, OnOrBefore) {
    AbsoluteDay saturday = GregorianToAbsolute(1, 18, 2025);
    ASSERT_EQ(saturday % 7, 6);
    for (int32_t back = 0; back < 7; ++back)
        EXPECT_EQ(WeekdayOnOrBefore(6, saturday - back + 6), saturday) << back;
    EXPECT_EQ(WeekdayOnOrBefore(6, saturday + 1 + 6), saturday + 7);
    EXPECT_EQ(WeekdayOnOrBefore(0, saturday), saturday - 6);

    // Days before day 1 (a Monday) keep the weekly cycle.
    EXPECT_EQ(Weekday(1), 1);
    EXPECT_EQ(Weekday(0), 0);
    EXPECT_EQ(Weekday(-1), 6);
    EXPECT_EQ(Weekday(-7), 0);
    EXPECT_EQ(WeekdayOnOrBefore(6, -3), -8);
    EXPECT_EQ(WeekdayOnOrBefore(6, 6), 6);
}

// Walks every day of [first, last] through both conversions.
void ExpectRoundTrips(int32_t firstYear, int32_t lastYear) {
    AbsoluteDay first = GregorianToAbsolute(1, 1, firstYear);
    AbsoluteDay last = GregorianToAbsolute(12, 31, lastYear);
    GregorianDate previous = AbsoluteToGregorian(first - 1);
    for (AbsoluteDay a = first; a <= last; ++a) {
        GregorianDate g = AbsoluteToGregorian(a);
        ASSERT_EQ(GregorianToAbsolute(g.month, g.day, g.year), a) << a;
        // Consecutive days are consecutive dates.
        bool nextDay =
            g.year == previous.year && g.month == previous.month && g.day == previous.day + 1;
        bool nextMonth = g.year == previous.year && g.month == previous.month + 1 && g.day == 1;
        bool nextYear = g.year == previous.year + 1 && g.month == 1 && g.day == 1;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << a;
        previous = g;

        HebrewDate h = AbsoluteToHebrew(a);
        ASSERT_TRUE(h.month >= 1 && h.month <= (HebrewLeapYear(h.year) ? 13 : 12)) << a;
        ASSERT_TRUE(h.day >= 1 && h.day <= HebrewMonthLength(h.month, h.year)) << a;
        ASSERT_EQ(HebrewToAbsolute(h.month, h.day, h.year), a) << a;
    }
}

TEST(RoundTrip, EveryDayFrom1900To2239) { ExpectRoundTrips(1900, 2239); }

// Far from the present the Hebrew months drift against the Gregorian ones
// (a day in about 216 years), so the month search must not rely on its
// seed table lying before the date.
TEST(RoundTrip, FarCenturiesOfTheSupportedRange) {
    ExpectRoundTrips(1, 40);
    ExpectRoundTrips(6770, 6790);
    ExpectRoundTrips(9970, 9999);
}

}  // namespace
