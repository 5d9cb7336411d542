// SPDX-License-Identifier: MIT
// The weekly portion of each Sabbath of a year, and this week's article.
#include "calendar/thisweek.h"

#include "platform/api/windows.h"

// The reading schedule of each kind of year, one entry per Sabbath from the
// first Sabbath on or after 1 Tishri; the rest of each row stays 0.
const PortionSchedule PortionSchedules[kScheduleRows] = {
    // 0: 50 Sabbaths
    {{51, 52, -1, 0,  1,  2,  3,  4,   5,  6,  7,  8,  9,   10,  11, 12,  13,
      14, 15, 16, 17, 18, 19, 20, -21, 23, 24, -1, 25, -26, -28, 30, -31, 33,
      34, 35, 36, 37, 38, 39, 40, -41, 43, 44, 45, 46, 47,  48,  49, -50}},
    // 1: 50 Sabbaths
    {{51, 52, -1, 0,  1,  2,   3,  4,   5,  6,  7,  8,  9,   10,  11, 12,  13,
      14, 15, 16, 17, 18, 19,  20, -21, 23, 24, -1, 25, -26, -28, 30, -31, 33,
      -1, 34, 35, 36, 37, -38, 40, -41, 43, 44, 45, 46, 47,  48,  49, -50}},
    // 2: 51 Sabbaths
    {{52, -1, -1, 0,  1,  2,  3,  4,   5,   6,  7,  8,  9,  10,  11,  12, 13,
      14, 15, 16, 17, 18, 19, 20, -21, 23,  24, -1, -1, 25, -26, -28, 30, -31,
      33, 34, 35, 36, 37, 38, 39, 40,  -41, 43, 44, 45, 46, 47,  48,  49, 50}},
    // 3: 51 Sabbaths
    {{52, -1, -1, 0,  1,  2,  3,  4,   5,   6,  7,  8,  9,   10,  11, 12, 13,
      14, 15, 16, 17, 18, 19, 20, -21, 23,  24, -1, 25, -26, -28, 30, 31, 32,
      33, 34, 35, 36, 37, 38, 39, 40,  -41, 43, 44, 45, 46,  47,  48, 49, 50}},
    // 4: 51 Sabbaths
    {{52, -1, -1, 0,  1,  2,  3,  4,  5,   6,  7,  8,  9,  10,  11,  12, 13,
      14, 15, 16, 17, 18, 19, 20, 21, 22,  23, 24, -1, 25, -26, -28, 30, -31,
      33, 34, 35, 36, 37, 38, 39, 40, -41, 43, 44, 45, 46, 47,  48,  49, 50}},
    // 5: 51 Sabbaths
    {{-1, 52, -1, -1, 0,  1,  2,  3,  4,   5,  6,  7,  8,  9,   10,  11, 12,
      13, 14, 15, 16, 17, 18, 19, 20, -21, 23, 24, -1, 25, -26, -28, 30, -31,
      33, 34, 35, 36, 37, 38, 39, 40, -41, 43, 44, 45, 46, 47,  48,  49, 50}},
    // 6: 51 Sabbaths
    {{-1, 52, -1, -1, 0,  1,  2,  3,  4,   5,  6,  7,  8,  9,   10,  11, 12,
      13, 14, 15, 16, 17, 18, 19, 20, -21, 23, 24, -1, 25, -26, -28, 30, -31,
      33, 34, 35, 36, 37, 38, 39, 40, -41, 43, 44, 45, 46, 47,  48,  49, -50}},
    // 7: 54 Sabbaths
    {{51, 52, -1, 0,  1,  2,  3,  4,   5,  6,   7,  8,  9,  10, 11, 12, 13, 14,
      15, 16, 17, 18, 19, 20, 21, 22,  23, 24,  25, 26, 27, -1, 28, 29, 30, 31,
      32, 33, -1, 34, 35, 36, 37, -38, 40, -41, 43, 44, 45, 46, 47, 48, 49, -50}},
    // 8: 54 Sabbaths
    {{51, 52, -1, 0,  1,  2,  3,  4,  5,  6,   7,  8,  9,  10, 11, 12, 13, 14,
      15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  25, 26, 27, -1, 28, 29, 30, 31,
      32, 33, 34, 35, 36, 37, 38, 39, 40, -41, 43, 44, 45, 46, 47, 48, 49, -50}},
    // 9: 55 Sabbaths
    {{51, 52, -1, 0,  1,  2,  3,  4,  5,   6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
      16, 17, 18, 19, 20, 21, 22, 23, 24,  25, 26, 27, -1, -1, 28, 29, 30, 31, 32,
      33, 34, 35, 36, 37, 38, 39, 40, -41, 43, 44, 45, 46, 47, 48, 49, 50}},
    // 10: 55 Sabbaths
    {{51, 52, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1, 28, 29, 30, 31, 32, 33,
      34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
    // 11: 55 Sabbaths
    {{52, -1, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, -1, 29, 30, 31, 32, 33,
      34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
    // 12: 55 Sabbaths
    {{52, -1, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, -1, 29, 30, 31, 32, 33,
      34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, -50}},
    // 13: 55 Sabbaths
    {{-1, 52, -1, -1, 0,  1,  2,  3,  4,   5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
      15, 16, 17, 18, 19, 20, 21, 22, 23,  24, 25, 26, 27, -1, 28, 29, 30, 31, 32,
      33, 34, 35, 36, 37, 38, 39, 40, -41, 43, 44, 45, 46, 47, 48, 49, -50}},
    // 14: 55 Sabbaths
    {{-1, 52, -1, -1, 0,  1,  2,   3,  4,   5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
      15, 16, 17, 18, 19, 20, 21,  22, 23,  24, 25, 26, 27, -1, 28, 29, 30, 31, 32,
      33, -1, 34, 35, 36, 37, -38, 40, -41, 43, 44, 45, 46, 47, 48, 49, -50}},
};

// Row of each year type: diaspora, then Israel. Year types that do not
// occur have none.
const PortionSchedule* const ScheduleSelection[kScheduleSelections] = {
    &PortionSchedules[0],
    &PortionSchedules[0],  // common, Monday, deficient
    nullptr,
    nullptr,  // common, Monday, regular
    &PortionSchedules[1],
    &PortionSchedules[0],  // common, Monday, complete
    nullptr,
    nullptr,  // common, Tuesday, deficient
    &PortionSchedules[1],
    &PortionSchedules[0],  // common, Tuesday, regular
    nullptr,
    nullptr,  // common, Tuesday, complete
    nullptr,
    nullptr,  // common, Thursday, deficient
    &PortionSchedules[2],
    &PortionSchedules[3],  // common, Thursday, regular
    &PortionSchedules[4],
    &PortionSchedules[4],  // common, Thursday, complete
    &PortionSchedules[5],
    &PortionSchedules[5],  // common, Saturday, deficient
    nullptr,
    nullptr,  // common, Saturday, regular
    &PortionSchedules[6],
    &PortionSchedules[6],  // common, Saturday, complete
    &PortionSchedules[7],
    &PortionSchedules[8],  // leap, Monday, deficient
    nullptr,
    nullptr,  // leap, Monday, regular
    &PortionSchedules[9],
    &PortionSchedules[10],  // leap, Monday, complete
    nullptr,
    nullptr,  // leap, Tuesday, deficient
    &PortionSchedules[9],
    &PortionSchedules[10],  // leap, Tuesday, regular
    nullptr,
    nullptr,  // leap, Tuesday, complete
    &PortionSchedules[11],
    &PortionSchedules[11],  // leap, Thursday, deficient
    nullptr,
    nullptr,  // leap, Thursday, regular
    &PortionSchedules[12],
    &PortionSchedules[12],  // leap, Thursday, complete
    &PortionSchedules[13],
    &PortionSchedules[13],  // leap, Saturday, deficient
    nullptr,
    nullptr,  // leap, Saturday, regular
    &PortionSchedules[14],
    &PortionSchedules[13],  // leap, Saturday, complete
};

const int8_t PortionPairs[7] = {21, 26, 28, 31, 38, 41, 50};

// Portions 12 to 22 (and 21 with 22) have articles in this volume.
const uint8_t PortionArticleMap[61] = {
    0,  0,  0,  0, 0, 0,  0,  0,  0,  0,   // 0 to 9
    0,  0,  4,  7, 9, 12, 16, 19, 22, 25,  // 10 to 19
    29, 31, 32, 0, 0, 0,  0,  0,  0,  0,   // 20 to 29
    0,  0,  0,  0, 0, 0,  0,  0,  0,  0,   // 30 to 39
    0,  0,  0,  0, 0, 0,  0,  0,  0,  0,   // 40 to 49
    0,  0,  0,  0,                         // 50 to 53
    32, 0,  0,  0, 0, 0,  0,               // the pairs, in PortionPairs order
};

int32_t HebrewYearKind(int32_t year) {
    bool shortKislev = ShortKislev(year);
    bool longHeshvan = LongHeshvan(year);
    if (shortKislev && !longHeshvan) return 0;
    if (longHeshvan && !shortKislev) return 2;
    return 1;
}

int BuildYearSchedule(YearSchedule* schedule, int32_t year) {
    int32_t kind = HebrewYearKind(year);
    AbsoluteDay newYear = HebrewToAbsolute(7, 1, year);
    int32_t weekday = Weekday(newYear);
    schedule->firstSabbath = WeekdayOnOrBefore(6, newYear + 6);
    schedule->nextYear = year + 1;
    schedule->nextFirstSabbath = WeekdayOnOrBefore(6, HebrewToAbsolute(7, 1, year + 1) + 6);
    int32_t weekdayIndex = weekday / 2;
    int32_t place = (schedule->options & kScheduleIsrael) ? 1 : 0;
    int32_t leap = HebrewLeapYear(year) ? 1 : 0;
    int32_t index = place + 2 * (kind + 3 * (weekdayIndex + 4 * leap));
    schedule->row = index >= 0 && index < kScheduleSelections ? ScheduleSelection[index] : nullptr;
    return schedule->row ? 0 : 1;
}

// Index of the Saturday's entry in the row, or -1 when the day is not a
// Sabbath of the schedule's year.
static int EntryIndex(const YearSchedule* schedule, AbsoluteDay saturday) {
    if (!schedule->row || saturday < schedule->firstSabbath ||
        saturday >= schedule->nextFirstSabbath)
        return -1;
    int index = (saturday - schedule->firstSabbath) / 7;
    return index < kScheduleEntries ? index : -1;
}

int SabbathEntry(const YearSchedule* schedule, AbsoluteDay saturday) {
    int i = EntryIndex(schedule, saturday);
    return i < 0 ? -1 : schedule->row->entries[i];
}

int SabbathPortion(const YearSchedule* schedule, AbsoluteDay saturday) {
    int i = EntryIndex(schedule, saturday);
    if (i < 0) return -1;
    const int8_t* entries = schedule->row->entries;
    int value = entries[i];
    // A festival Sabbath belongs to the week of the next read portion; the
    // festival before Genesis is the one on which the last portion is read.
    // Every row ends on a portion, so the scan stops inside the row.
    while (value == -1 && i + 1 < kScheduleEntries) {
        value = entries[++i];
        if (value == 0) value = 53;
    }
    return value;
}

uint16_t PortionArticle(int value) {
    if (value >= 0) return value <= 53 ? PortionArticleMap[value] : 0;
    for (int j = 0; j < 7; ++j)
        if (PortionPairs[j] == -value) return PortionArticleMap[54 + j];
    return 0;
}

uint16_t ThisWeekArticleFor(AbsoluteDay today, bool israel) {
    AbsoluteDay saturday = WeekdayOnOrBefore(6, today + 6);
    HebrewDate hebrew = AbsoluteToHebrew(saturday);
    YearSchedule schedule{};
    if (israel) schedule.options |= kScheduleIsrael;
    if (BuildYearSchedule(&schedule, hebrew.year) != 0) return 1;
    return PortionArticle(SabbathPortion(&schedule, saturday));
}

// True when `text` begins with `prefix` (ASCII letters compared ignoring
// case).
static bool StartsWithIgnoringCase(const WCHAR* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        WCHAR a = *text;
        char b = *prefix;
        if (a >= u'A' && a <= u'Z') a = WCHAR(a - u'A' + u'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != WCHAR(b)) return false;  // also at the end of a shorter text
    }
    return true;
}

bool IsIsraelTimeZone() {
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    zone.StandardName[31] = 0;
    return StartsWithIgnoringCase(zone.StandardName, "Israel") ||
           StartsWithIgnoringCase(zone.StandardName, "Jerusalem");
}
