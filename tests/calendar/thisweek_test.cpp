// SPDX-License-Identifier: MIT
// The weekly reading schedule and this week's article.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "calendar/hebcal.h"
#include "calendar/thisweek.h"
#include "tests/calendar/calendar_test_support.h"

namespace {

AbsoluteDay Day(int32_t year, int32_t month, int32_t day) {
    return GregorianToAbsolute(month, day, year);
}

YearSchedule ScheduleOf(int32_t hebrewYear, bool israel) {
    YearSchedule schedule{};
    if (israel) schedule.options = kScheduleIsrael;
    EXPECT_EQ(BuildYearSchedule(&schedule, hebrewYear), 0) << hebrewYear;
    return schedule;
}

// The schedule value of the week that ends on `saturday`.
int WeekPortion(AbsoluteDay saturday, bool israel) {
    YearSchedule schedule = ScheduleOf(AbsoluteToHebrew(saturday).year, israel);
    return SabbathPortion(&schedule, saturday);
}

int Entry(AbsoluteDay saturday, bool israel) {
    YearSchedule schedule = ScheduleOf(AbsoluteToHebrew(saturday).year, israel);
    return SabbathEntry(&schedule, saturday);
}

int RowNumber(const PortionSchedule* row) { return row ? int(row - PortionSchedules) : -1; }

TEST(ThisWeek, EveryDayOfAWeekGivesThatSaturdaysArticle) {
    for (AbsoluteDay day = Day(2025, 1, 12); day <= Day(2025, 1, 18); ++day) {
        for (bool israel : {false, true}) {
            EXPECT_EQ(ThisWeekArticleFor(day, israel), 4) << day;
        }
    }
    EXPECT_EQ(WeekPortion(Day(2025, 1, 18), false), 12);
    // The Sunday after belongs to the next week.
    EXPECT_EQ(ThisWeekArticleFor(Day(2025, 1, 19), false), 7);
    EXPECT_EQ(WeekPortion(Day(2025, 1, 25), false), 13);
    // 15 January 2025, a Wednesday.
    EXPECT_EQ(ThisWeekArticleFor(Day(2025, 1, 15), false), 4);
    EXPECT_EQ(ThisWeekArticleFor(Day(2025, 1, 15), true), 4);
}

struct SabbathCase {
    int32_t year, month, day;
    int diasporaEntry, israelEntry;      // the Saturday's own value
    int diasporaPortion, israelPortion;  // the week's reading
    uint16_t article;                    // ThisWeekArticle, both places
};

TEST(ThisWeek, KnownSabbaths) {
    const SabbathCase cases[] = {
        // Portion 21 alone in a leap year and in a Thursday year of 355 days.
        {2024, 3, 9, 21, 21, 21, 21, 31},
        {2025, 3, 22, 21, 21, 21, 21, 31},
        // 21 and 22 together in a Tuesday year of 354 days.
        {2026, 3, 14, -21, -21, -21, -21, 32},
        // Sukkot; the next Sabbath reads Genesis, so the week's portion is
        // the last one, which has no article here.
        {2024, 10, 19, -1, -1, 53, 53, 0},
        // 1 Tishri on a Saturday: the next Sabbath reads portion 52.
        {2023, 9, 16, -1, -1, 52, 52, 0},
        // Second day of Shavuot abroad; Israel already reads on.
        {2026, 5, 23, -1, 34, 34, 34, 0},
        {2026, 5, 30, 34, 35, 34, 35, 0},
        // Genesis itself stays portion 0.
        {2024, 10, 26, 0, 0, 0, 0, 0},
    };
    for (const SabbathCase& c : cases) {
        AbsoluteDay saturday = Day(c.year, c.month, c.day);
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        ASSERT_EQ(saturday % 7, 6);
        EXPECT_EQ(Entry(saturday, false), c.diasporaEntry);
        EXPECT_EQ(Entry(saturday, true), c.israelEntry);
        EXPECT_EQ(WeekPortion(saturday, false), c.diasporaPortion);
        EXPECT_EQ(WeekPortion(saturday, true), c.israelPortion);
        EXPECT_EQ(ThisWeekArticleFor(saturday, false), c.article);
        EXPECT_EQ(ThisWeekArticleFor(saturday, true), c.article);
    }
}

TEST(ThisWeek, YearTypesSelectTheirRows) {
    struct RowCase {
        int32_t year;
        int diaspora, israel;
    };
    const RowCase cases[] = {
        {5784, 13, 13},  // leap, Saturday, 383 days
        {5785, 4, 4},    // Thursday, 355 days
        {5786, 1, 0},    // Tuesday, 354 days
        {5787, 14, 13},  // leap, Saturday, 385 days
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(RowNumber(ScheduleOf(c.year, false).row), c.diaspora);
        EXPECT_EQ(RowNumber(ScheduleOf(c.year, true).row), c.israel);
    }
    YearSchedule schedule = ScheduleOf(5785, false);
    EXPECT_EQ(schedule.firstSabbath, Day(2024, 10, 5));
    EXPECT_EQ(schedule.nextFirstSabbath, Day(2025, 9, 27));
    EXPECT_EQ(schedule.nextYear, 5786);
}

TEST(ThisWeek, SelectionHoldsRowsOnlyForOccurringYearTypes) {
    int filled = 0;
    for (int i = 0; i < kScheduleSelections; ++i) {
        if (ScheduleSelection[i]) {
            ++filled;
            // Diaspora and Israel rows come in pairs.
            EXPECT_NE(ScheduleSelection[i ^ 1], nullptr) << i;
        }
    }
    EXPECT_EQ(filled, 28);
    // Leap year, Monday, regular does not occur.
    EXPECT_EQ(ScheduleSelection[0 + 2 * (1 + 3 * (0 + 4 * 1))], nullptr);
}

// Every row's length is the number of Sabbaths of each year that uses it,
// and all year types of the calendar have a row.
TEST(ThisWeek, RowsFitTheirYears) {
    for (int32_t year = 3761; year <= 13761; ++year) {
        for (bool israel : {false, true}) {
            YearSchedule schedule{};
            schedule.options = israel ? uint32_t(kScheduleIsrael) : 0u;
            ASSERT_EQ(BuildYearSchedule(&schedule, year), 0) << year;
            int length = 0;
            for (int i = 0; i < kScheduleEntries; ++i)
                if (schedule.row->entries[i] != 0) length = i + 1;
            ASSERT_EQ((schedule.nextFirstSabbath - schedule.firstSabbath) / 7, length) << year;
        }
    }
}

TEST(ThisWeek, PortionArticles) {
    const struct {
        int value;
        uint16_t article;
    } cases[] = {
        {11, 0},   {12, 4},  {13, 7},  {14, 9},  {15, 12}, {16, 16}, {17, 19},
        {18, 22},  {19, 25}, {20, 29}, {21, 31}, {22, 32}, {23, 0},  {53, 0},
        {-21, 32}, {-26, 0}, {-50, 0}, {-1, 0},  {-22, 0}, {54, 0},  {-128, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PortionArticle(c.value), c.article) << c.value;
    EXPECT_EQ(ArticleOrFirst(0), 1);
    EXPECT_EQ(ArticleOrFirst(57), 1);
    EXPECT_EQ(ArticleOrFirst(32), 32);
}

TEST(ThisWeek, DaysOutsideTheScheduleYearReadNothing) {
    YearSchedule schedule = ScheduleOf(5785, false);
    EXPECT_EQ(SabbathPortion(&schedule, schedule.firstSabbath - 7), -1);
    EXPECT_EQ(SabbathPortion(&schedule, schedule.nextFirstSabbath), -1);
    EXPECT_EQ(SabbathEntry(&schedule, schedule.nextFirstSabbath + 700), -1);
    EXPECT_EQ(SabbathPortion(&schedule, schedule.nextFirstSabbath - 7), 50);
    YearSchedule empty{};
    EXPECT_EQ(SabbathPortion(&empty, schedule.firstSabbath), -1);
}

std::string DateKey(AbsoluteDay day) {
    GregorianDate g = AbsoluteToGregorian(day);
    char text[16];
    snprintf(text, sizeof text, "%04d-%02d-%02d", g.year, g.month, g.day);
    return text;
}

// Every Saturday of [firstYear, lastYear] against an independent
// implementation: the Saturday's own value, the week's reading after
// festival Sabbaths, and the article of every day of the week, in both
// schedules.
void ExpectReferenceReadings(int firstYear, int lastYear) {
    const ReferencePairs reference = LoadReferencePairs("pyluach_readings.py", firstYear, lastYear);
    if (!reference.skipReason.empty()) {
        if (reference.skipReason.find("not installed") != std::string::npos)
            GTEST_SKIP() << reference.skipReason;
        FAIL() << reference.skipReason;
    }

    // The reference's value of the Saturday; false when it has none.
    auto referenceValue = [&](AbsoluteDay saturday, bool israel, int* value) {
        auto found = reference.byDate.find(DateKey(saturday));
        if (found == reference.byDate.end()) return false;
        *value = israel ? found->second.second : found->second.first;
        return true;
    };

    int compared = 0;
    for (AbsoluteDay saturday = WeekdayOnOrBefore(6, Day(firstYear, 1, 1) + 6);
         saturday <= Day(lastYear, 12, 31); saturday += 7) {
        for (bool israel : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << DateKey(saturday) << (israel ? " Israel" : " diaspora"));
            int expected;
            ASSERT_TRUE(referenceValue(saturday, israel, &expected));
            ASSERT_EQ(Entry(saturday, israel), expected);

            // The week's reading: festival Sabbaths take the next reading,
            // Genesis after a festival standing for the last portion.
            int week = expected;
            for (AbsoluteDay next = saturday + 7; week == -1; next += 7) {
                ASSERT_TRUE(referenceValue(next, israel, &week));
                if (week == 0) week = 53;
            }
            ASSERT_EQ(WeekPortion(saturday, israel), week);
            for (AbsoluteDay day = saturday - 6; day <= saturday; ++day)
                ASSERT_EQ(ThisWeekArticleFor(day, israel), PortionArticle(week)) << day;
        }
        // Both schedules give the same article every week.
        ASSERT_EQ(ThisWeekArticleFor(saturday, false), ThisWeekArticleFor(saturday, true))
            << DateKey(saturday);
        ++compared;
    }
    EXPECT_GE(compared, (lastYear - firstYear + 1) * 52);
}

TEST(ThisWeek, MatchesReferenceImplementationFrom1900To2239) {
    ExpectReferenceReadings(1900, 2239);
}

// The first years of the count, whose Hebrew year began before day 1, and
// the last ones, where the Hebrew months have drifted by weeks.
TEST(ThisWeek, MatchesReferenceImplementationAtTheEndsOfTheRange) {
    ExpectReferenceReadings(1, 40);
    ExpectReferenceReadings(9960, 9999);
}

}  // namespace
