// SPDX-License-Identifier: MIT
// Hebrew and Gregorian calendar arithmetic over a running day count.
#include "calendar/hebcal.h"

#include "platform/api/windows.h"

const int32_t GregorianMonthLengths[26] = {
    0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
    0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
};

const int32_t HebrewStartMonths[12] = {9, 10, 11, 12, 1, 2, 3, 4, 7, 7, 7, 8};

// 1 Tishri of Hebrew year 1 lies this many days before day 1 of the
// Gregorian count.
static const int32_t kHebrewEpochOffset = 1373429;

bool HebrewLeapYear(int32_t year) { return (7 * year + 1) % 19 < 7; }

int32_t HebrewElapsedDays(int32_t year) {
    // Time in parts: 1080 to the hour; a lunar month is 29 d 12 h 793 parts.
    int32_t monthsElapsed =
        235 * ((year - 1) / 19) + 12 * ((year - 1) % 19) + (7 * ((year - 1) % 19) + 1) / 19;
    int32_t partsElapsed = 204 + 793 * (monthsElapsed % 1080);
    int32_t hoursElapsed =
        5 + 12 * monthsElapsed + 793 * (monthsElapsed / 1080) + partsElapsed / 1080;
    int32_t conjunctionDay = 1 + 29 * monthsElapsed + hoursElapsed / 24;
    int32_t conjunctionParts = 1080 * (hoursElapsed % 24) + partsElapsed % 1080;

    int32_t day = conjunctionDay;
    if (conjunctionParts >= 19440 ||
        (conjunctionDay % 7 == 2 && conjunctionParts >= 9924 && !HebrewLeapYear(year)) ||
        (conjunctionDay % 7 == 1 && conjunctionParts >= 16789 && HebrewLeapYear(year - 1)))
        day = conjunctionDay + 1;
    // The year never begins on a Sunday, Wednesday or Friday.
    int32_t weekday = day % 7;
    if (weekday == 0 || weekday == 3 || weekday == 5) return day + 1;
    return day;
}

int32_t HebrewYearLength(int32_t year) {
    return HebrewElapsedDays(year + 1) - HebrewElapsedDays(year);
}

bool LongHeshvan(int32_t year) { return HebrewYearLength(year) % 10 == 5; }

bool ShortKislev(int32_t year) { return HebrewYearLength(year) % 10 == 3; }

int32_t HebrewMonthLength(int32_t month, int32_t year) {
    switch (month) {
    case 2:
    case 4:
    case 6:
    case 10:
    case 13:
        return 29;
    case 12:
        return HebrewLeapYear(year) ? 30 : 29;
    case 8:
        return LongHeshvan(year) ? 30 : 29;
    case 9:
        return ShortKislev(year) ? 29 : 30;
    default:
        return 30;
    }
}

static int32_t LastHebrewMonth(int32_t year) { return HebrewLeapYear(year) ? 13 : 12; }

AbsoluteDay HebrewToAbsolute(int32_t month, int32_t day, int32_t year) {
    int32_t sum = day;
    if (month < 7) {
        int32_t last = LastHebrewMonth(year);
        for (int32_t m = 7; m <= last; ++m) sum += HebrewMonthLength(m, year);
        for (int32_t m = 1; m < month; ++m) sum += HebrewMonthLength(m, year);
    } else {
        for (int32_t m = 7; m < month; ++m) sum += HebrewMonthLength(m, year);
    }
    return sum + HebrewElapsedDays(year) - kHebrewEpochOffset;
}

HebrewDate AbsoluteToHebrew(AbsoluteDay day) {
    GregorianDate g = AbsoluteToGregorian(day);
    int32_t year = g.year + 3760;
    while (day >= HebrewToAbsolute(7, 1, year + 1)) ++year;

    // The table's start month lies on or before the date for the centuries
    // around the present; the Hebrew year drifts against the Gregorian one
    // by about a day in 216 years, so far from them the start month can lie
    // after the date. Tishri, the first month of the year, always works.
    int32_t month = HebrewStartMonths[g.month - 1];
    if (day < HebrewToAbsolute(month, 1, year)) month = 7;
    int32_t months = LastHebrewMonth(year);
    while (day > HebrewToAbsolute(month, HebrewMonthLength(month, year), year))
        month = month % months + 1;

    return HebrewDate{month, day - HebrewToAbsolute(month, 1, year) + 1, year};
}

bool GregorianLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t GregorianDayOfYear(int32_t month, int32_t day, int32_t year) {
    int32_t dayOfYear = day + 31 * (month - 1);
    if (month > 2) {
        dayOfYear -= (4 * month + 23) / 10;
        if (GregorianLeapYear(year)) ++dayOfYear;
    }
    return dayOfYear;
}

AbsoluteDay GregorianToAbsolute(int32_t month, int32_t day, int32_t year) {
    uint32_t before = (uint32_t)(year - 1);
    return GregorianDayOfYear(month, day, year) + 365 * (year - 1) + (int32_t)(before / 4) -
           (int32_t)(before / 100) + (int32_t)(before / 400);
}

GregorianDate AbsoluteToGregorian(AbsoluteDay day) {
    int32_t rest = day - 1;
    int32_t q400 = rest / 146097;
    int32_t rest400 = rest % 146097;
    int32_t q100 = rest400 / 36524;
    int32_t rest100 = rest400 % 36524;
    int32_t q4 = rest100 / 1461;
    int32_t rest4 = rest100 % 1461;
    int32_t q1 = rest4 / 365;
    int32_t dayOfYear = rest4 % 365 + 1;
    int32_t years = 400 * q400 + 100 * q100 + 4 * q4 + q1;

    // The fourth century or fourth year of a cycle only reaches its first
    // day: that is the 366th day of the leap year before.
    if (q100 == 4 || q1 == 4) return GregorianDate{12, 31, years};

    int32_t year = years + 1;
    int32_t row = GregorianLeapYear(year) ? 13 : 0;
    int32_t month = 1;
    while (GregorianMonthLengths[row + month] < dayOfYear) {
        dayOfYear -= GregorianMonthLengths[row + month];
        ++month;
    }
    return GregorianDate{month, dayOfYear, year};
}

int32_t Weekday(AbsoluteDay day) {
    int32_t weekday = day % 7;
    return weekday < 0 ? weekday + 7 : weekday;
}

AbsoluteDay WeekdayOnOrBefore(int32_t weekday, AbsoluteDay day) {
    return day - Weekday(day - weekday);
}

GregorianDate LocalToday() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return GregorianDate{now.wMonth, now.wDay, now.wYear};
}
