// SPDX-License-Identifier: MIT
// Hebrew and Gregorian calendar arithmetic over a running day count.
// Pure integer arithmetic; the only platform call is LocalToday's clock read.
#pragma once
#include <cstdint>

// Signed day count: day 1 is Monday, 1 January of year 1 (proleptic
// Gregorian). Its value mod 7 is the weekday, 0 Sunday to 6 Saturday.
typedef int32_t AbsoluteDay;

struct GregorianDate {
    int32_t month;  // 1 to 12
    int32_t day;    // 1 to 31
    int32_t year;
};

// Months count from Nisan: 1 Nisan ... 6 Elul, 7 Tishri ... 12 Adar
// (Adar I in a leap year), 13 Adar II. A year begins on 1 Tishri.
struct HebrewDate {
    int32_t month;
    int32_t day;   // 1 to 30
    int32_t year;  // e.g. 5785
};

// Days of each Gregorian month, indexed by 13 * leap + month; entry 0 of
// each row is never read.
extern const int32_t GregorianMonthLengths[26];
// Hebrew month at which AbsoluteToHebrew's month search starts, indexed by
// Gregorian month - 1.
extern const int32_t HebrewStartMonths[12];

bool HebrewLeapYear(int32_t year);
// Day of 1 Tishri of the year on the Hebrew calendar's own scale.
int32_t HebrewElapsedDays(int32_t year);
// 353, 354, 355, 383, 384 or 385.
int32_t HebrewYearLength(int32_t year);
bool LongHeshvan(int32_t year);
bool ShortKislev(int32_t year);
int32_t HebrewMonthLength(int32_t month, int32_t year);
AbsoluteDay HebrewToAbsolute(int32_t month, int32_t day, int32_t year);
HebrewDate AbsoluteToHebrew(AbsoluteDay day);

bool GregorianLeapYear(int32_t year);
int32_t GregorianDayOfYear(int32_t month, int32_t day, int32_t year);
AbsoluteDay GregorianToAbsolute(int32_t month, int32_t day, int32_t year);
GregorianDate AbsoluteToGregorian(AbsoluteDay day);

// Weekday of a day, 0 Sunday to 6 Saturday; also for the days before day 1
// (the Hebrew year that contains 1 January of year 1 began before it).
int32_t Weekday(AbsoluteDay day);

// The last day on or before `day` whose weekday is `weekday` (0 to 6).
// WeekdayOnOrBefore(6, d + 6) is the Saturday on or after d.
AbsoluteDay WeekdayOnOrBefore(int32_t weekday, AbsoluteDay day);

// Today's date from the device's local clock (time of day ignored).
GregorianDate LocalToday();
