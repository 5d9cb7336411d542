// SPDX-License-Identifier: MIT
// The readings of each day: the hard cases by date, the invariants over
// centuries, the festival and fast dates against an independent
// implementation, and the verse-to-article map against the volume's text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "calendar/readings.h"
#include "calendar/readings_cli.h"
#include "calendar/thisweek.h"
#include "tests/calendar/calendar_test_support.h"

namespace {

AbsoluteDay Day(int32_t year, int32_t month, int32_t day) {
    return GregorianToAbsolute(month, day, year);
}

std::string DateKey(AbsoluteDay day) {
    GregorianDate g = AbsoluteToGregorian(day);
    char text[16];
    snprintf(text, sizeof text, "%04d-%02d-%02d", g.year, g.month, g.day);
    return text;
}

struct DayCase {
    int32_t year, month, day;
    Schedule schedule;
    const char* name;  // "" for a day without a reading from the volume
    const char* ranges;
};

constexpr Schedule kIsrael = Schedule::Israel;
constexpr Schedule kAbroad = Schedule::OutsideIsrael;

TEST(Readings, HardCases) {
    const char* fast = "Exodus 32:11-32:14; Exodus 34:1-34:10";
    const DayCase cases[] = {
        // Purim on Wednesday (5787): the fast the day before, with the
        // scroll in its evening.
        {2027, 3, 23, kIsrael, "Purim", "Exodus 17:8-17:16; Esther 1:1-10:3"},
        {2027, 3, 22, kAbroad, "Ta'anit Esther, Erev Purim",
         "Exodus 32:11-32:14; Exodus 34:1-34:10; Esther 1:1-10:3"},
        // Purim on Sunday (5784): the fast moves to Thursday, the scroll
        // is read after the Sabbath, and Friday keeps no reading.
        {2024, 3, 21, kAbroad, "Ta'anit Esther", fast},
        {2024, 3, 23, kAbroad, "Vayikra, Erev Purim", "Esther 1:1-10:3"},
        {2024, 3, 24, kIsrael, "Purim", "Exodus 17:8-17:16; Esther 1:1-10:3"},
        // Passover on the Sabbath (5778): the Song of Songs on its first
        // day in Israel, on its eighth outside.
        {2018, 3, 31, kIsrael, "Pesach I", "Exodus 12:21-12:51; Song of Songs 1:1-8:14"},
        {2018, 3, 31, kAbroad, "Pesach I", "Exodus 12:21-12:51"},
        {2018, 4, 7, kAbroad, "Pesach VIII", "Song of Songs 1:1-8:14"},
        {2018, 4, 1, kIsrael, "", ""},  // the 16th reads from Leviticus
        {2018, 4, 2, kIsrael, "Pesach III (Chol HaMoed)", "Exodus 13:1-13:16"},
        {2018, 4, 4, kIsrael, "Pesach V (Chol HaMoed)", "Exodus 34:1-34:26"},
        // Passover on Thursday (5787): the intermediate Sabbath takes
        // 33:12-34:26, so the weekdays after it skip 34:1-26.
        {2027, 4, 24, kAbroad, "Shabbat Chol HaMoed Pesach",
         "Exodus 33:12-34:26; Song of Songs 1:1-8:14"},
        {2027, 4, 25, kIsrael, "Pesach IV (Chol HaMoed)", "Exodus 13:1-13:16"},
        {2027, 4, 26, kAbroad, "Pesach V (Chol HaMoed)", "Exodus 22:24-23:19"},
        {2027, 4, 27, kAbroad, "", ""},
        // Passover on Sunday (5781): the Sabbath is its seventh day.
        {2021, 4, 3, kIsrael, "Pesach VII", "Exodus 13:17-15:26; Song of Songs 1:1-8:14"},
        // Shavuot: Ruth on its one day in Israel, on its second abroad,
        // also when that second day is a Sabbath (5786).
        {2027, 6, 11, kIsrael, "Shavuot", "Exodus 19:1-20:26; Ruth 1:1-4:22"},
        {2027, 6, 11, kAbroad, "Shavuot I", "Exodus 19:1-20:26"},
        {2027, 6, 12, kAbroad, "Shavuot II", "Ruth 1:1-4:22"},
        {2026, 5, 23, kAbroad, "Shavuot II", "Ruth 1:1-4:22"},
        {2026, 5, 23, kIsrael, "Naso", ""},
        // Fasts moved off the Sabbath: Gedaliah (5782), Tammuz and Av
        // (5784 ... 5785), and the Tenth of Tevet on a Friday (5781).
        {2021, 9, 9, kAbroad, "Tzom Gedaliah", fast},
        {2025, 7, 13, kAbroad, "Shiva Asar B'Tammuz", fast},
        {2025, 8, 3, kIsrael, "Tish'a B'Av", fast},
        {2025, 8, 2, kIsrael, "Devarim", ""},
        {2020, 12, 25, kAbroad, "Asara B'Tevet", fast},
        // Vayakhel-Pekudei with HaChodesh (5786), Vayakhel with Shekalim
        // in a leap year (5784), HaChodesh on a portion of another book.
        {2026, 3, 14, kAbroad, "Vayakhel-Pekudei (HaChodesh)",
         "Exodus 35:1-40:38; Exodus 12:1-12:20"},
        {2024, 3, 9, kIsrael, "Vayakhel (Shekalim)", "Exodus 35:1-38:20; Exodus 30:11-30:16"},
        {2024, 4, 6, kAbroad, "Shemini (HaChodesh)", "Exodus 12:1-12:20"},
        // The intermediate Sabbath of Sukkot.
        {2024, 10, 19, kAbroad, "Shabbat Chol HaMoed Sukkot", "Exodus 33:12-34:26"},
        // Monday and Thursday; the new moon of Adar I on a Monday keeps its
        // own reading (5787).
        {2027, 1, 4, kAbroad, "Vaera (Monday)", "Exodus 6:2-6:13"},
        {2026, 3, 12, kAbroad, "Vayakhel-Pekudei (Thursday)", "Exodus 35:1-35:20"},
        {2027, 2, 8, kAbroad, "", ""},
        {2027, 2, 9, kAbroad, "", ""},  // Tuesday
    };
    for (const DayCase& c : cases) {
        const AbsoluteDay day = Day(c.year, c.month, c.day);
        SCOPED_TRACE(testing::Message()
                     << DateKey(day) << (c.schedule == kIsrael ? " Israel" : " abroad"));
        const DayReadings readings = ReadingsOfDay(day, c.schedule);
        EXPECT_EQ(FormatRanges(readings), c.ranges);
        if (*c.ranges) {
            EXPECT_EQ(readings.name, c.name);
        }
    }
}

// Over every day of 1900 to 2239 under both schedules: a Sabbath of an
// Exodus portion reads that whole portion first, a plain Monday or Thursday
// the opening of the coming Sabbath's portion, and every range lies inside
// the volume with its ends in order.
TEST(Readings, InvariantsOverCenturies) {
    for (Schedule schedule : {kAbroad, kIsrael}) {
        for (AbsoluteDay day = Day(1900, 1, 1); day <= Day(2239, 12, 31); ++day) {
            const DayReadings readings = ReadingsOfDay(day, schedule);
            SCOPED_TRACE(DateKey(day));
            for (int i = 0; i < readings.count; ++i) {
                const VerseRange& r = readings.ranges[i];
                ASSERT_NE(ArticleOfVerse(r.book, r.fromChapter, r.fromVerse), 0);
                ASSERT_NE(ArticleOfVerse(r.book, r.toChapter, r.toVerse), 0);
                ASSERT_TRUE(r.fromChapter < r.toChapter ||
                            (r.fromChapter == r.toChapter && r.fromVerse <= r.toVerse));
            }
            EXPECT_EQ(readings.count == 0, readings.name.empty());
            if (OccasionOf(day, schedule) != Occasion::None) continue;

            YearSchedule year{};
            if (schedule == kIsrael) year.options |= kScheduleIsrael;
            const AbsoluteDay saturday = WeekdayOnOrBefore(6, day + 6);
            ASSERT_EQ(BuildYearSchedule(&year, AbsoluteToHebrew(saturday).year), 0);
            VerseRange expected;
            const int weekday = Weekday(day);
            if (weekday == 6 && PortionRange(SabbathEntry(&year, day), &expected)) {
                ASSERT_GE(readings.count, 1);
                EXPECT_EQ(FormatRange(readings.ranges[0]), FormatRange(expected));
            } else if ((weekday == 1 || weekday == 4) && readings.count > 0) {
                ASSERT_TRUE(WeekdayRange(SabbathPortion(&year, saturday), &expected));
                EXPECT_EQ(FormatRange(readings.ranges[0]), FormatRange(expected));
            }
        }
    }
}

// The seven readers cover each portion end to end in order, and the maftir
// reads the seventh's last verses again.
TEST(Readings, AliyotTileTheirPortions) {
    auto next = [](const VerseRange& r) {
        const bool endOfChapter = r.toVerse == VersesInChapter(r.book, r.toChapter);
        return std::make_pair(r.toChapter + (endOfChapter ? 1 : 0),
                              endOfChapter ? 1 : r.toVerse + 1);
    };
    for (int value : {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, -21}) {
        SCOPED_TRACE(value);
        VerseRange whole, aliyot[kAliyot];
        ASSERT_TRUE(PortionRange(value, &whole));
        ASSERT_TRUE(PortionAliyot(value, aliyot));
        EXPECT_EQ(aliyot[0].fromChapter, whole.fromChapter);
        EXPECT_EQ(aliyot[0].fromVerse, whole.fromVerse);
        for (int i = 0; i + 1 < kAliyot - 1; ++i) {
            ASSERT_NE(ArticleOfVerse(aliyot[i].book, aliyot[i].toChapter, aliyot[i].toVerse), 0);
            EXPECT_EQ(next(aliyot[i]),
                      std::make_pair(int(aliyot[i + 1].fromChapter), int(aliyot[i + 1].fromVerse)))
                << i;
        }
        const VerseRange& seventh = aliyot[6];
        const VerseRange& maftir = aliyot[7];
        EXPECT_EQ(FormatRange(seventh).substr(FormatRange(seventh).find('-')),
                  FormatRange(whole).substr(FormatRange(whole).find('-')));
        EXPECT_EQ(FormatRange(maftir).substr(FormatRange(maftir).find('-')),
                  FormatRange(whole).substr(FormatRange(whole).find('-')));
        EXPECT_TRUE(
            maftir.fromChapter > seventh.fromChapter ||
            (maftir.fromChapter == seventh.fromChapter && maftir.fromVerse > seventh.fromVerse));
    }
    VerseRange yitro[kAliyot];
    ASSERT_TRUE(PortionAliyot(16, yitro));
    EXPECT_EQ(FormatRange(yitro[5]), "Exodus 19:20-20:17");
    EXPECT_EQ(FormatRange(yitro[6]), "Exodus 20:18-20:26");
    EXPECT_EQ(FormatRange(yitro[7]), "Exodus 20:22-20:26");
    VerseRange none[kAliyot];
    EXPECT_FALSE(PortionAliyot(23, none));
    EXPECT_STREQ(AliyahName(7, NameScript::Hebrew), "מפטיר");
    EXPECT_STREQ(AliyahName(0, NameScript::Latin), "First");
    EXPECT_STREQ(AliyahName(8, NameScript::Latin), "");
}

TEST(Readings, PortionNames) {
    const struct {
        int value;
        NameScript script;
        const char* name;
    } cases[] = {
        {12, NameScript::Latin, "Shemot"},
        {-21, NameScript::Latin, "Vayakhel-Pekudei"},
        {-21, NameScript::Hebrew, "ויקהל־פקודי"},
        {53, NameScript::Hebrew, "וזאת הברכה"},
        {-1, NameScript::Latin, ""},
        {54, NameScript::Latin, ""},
        {-53, NameScript::Latin, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PortionNameOf(c.value, c.script), c.name) << c.value;
}

// The weekday reading opens the Sabbath's portion and stays inside it.
TEST(Readings, WeekdayReadingsOpenTheirPortions) {
    for (int value : {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, -21}) {
        SCOPED_TRACE(value);
        VerseRange whole, opening;
        ASSERT_TRUE(PortionRange(value, &whole));
        ASSERT_TRUE(WeekdayRange(value, &opening));
        EXPECT_EQ(opening.fromChapter, whole.fromChapter);
        EXPECT_EQ(opening.fromVerse, whole.fromVerse);
        EXPECT_LE(opening.toChapter, whole.toChapter);
    }
    VerseRange unused;
    EXPECT_FALSE(PortionRange(11, &unused));
    EXPECT_FALSE(PortionRange(-1, &unused));
    // The portions cover Exodus end to end, each starting after the last.
    VerseRange previous;
    ASSERT_TRUE(PortionRange(12, &previous));
    EXPECT_EQ(FormatRange(previous).substr(0, 11), "Exodus 1:1-");
    for (int value = 13; value <= 22; ++value) {
        VerseRange next;
        ASSERT_TRUE(PortionRange(value, &next));
        const bool endOfChapter =
            previous.toVerse == VersesInChapter(ReadingBook::Exodus, previous.toChapter);
        EXPECT_EQ(next.fromChapter, previous.toChapter + (endOfChapter ? 1 : 0)) << value;
        EXPECT_EQ(next.fromVerse, endOfChapter ? 1 : previous.toVerse + 1) << value;
        previous = next;
    }
    EXPECT_EQ(FormatRange(previous), "Exodus 38:21-40:38");
}

// Every day of 1900 to 2239: the festivals and fasts, with their moves off
// the Sabbath, fall where an independent implementation puts them.
TEST(Readings, FestivalsAndFastsMatchAnIndependentCalendar) {
    const ReferencePairs reference = LoadReferencePairs("pyluach_occasions.py", 1900, 2239);
    if (!reference.skipReason.empty()) {
        if (reference.skipReason.find("not installed") != std::string::npos)
            GTEST_SKIP() << reference.skipReason;
        FAIL() << reference.skipReason;
    }
    ASSERT_GT(reference.byDate.size(), 7000u);
    int mismatches = 0;
    for (AbsoluteDay day = Day(1900, 1, 1); day <= Day(2239, 12, 31) && mismatches < 10; ++day) {
        const auto found = reference.byDate.find(DateKey(day));
        const int abroad = found == reference.byDate.end() ? 0 : found->second.first;
        const int israel = found == reference.byDate.end() ? 0 : found->second.second;
        const int ours[] = {int(OccasionOf(day, kAbroad)), int(OccasionOf(day, kIsrael))};
        if (ours[0] != abroad || ours[1] != israel) {
            ++mismatches;
            ADD_FAILURE() << DateKey(day) << ": ours " << ours[0] << " " << ours[1]
                          << ", the reference's " << abroad << " " << israel;
        }
    }
}

// The verse-to-article map against the compiled volume's own records:
// chapter sizes from its verse table, and article ends at known verses.
TEST(Readings, VersesMapToTheVolumesArticles) {
    std::ifstream table(VELMORA_SOURCE_DIR "/resources/book/verses.tsv");
    ASSERT_TRUE(table) << "resources/book/verses.tsv";
    const std::map<std::string, ReadingBook> books = {
        {"שמות", ReadingBook::Exodus},
        {"אסתר", ReadingBook::Esther},
        {"רות", ReadingBook::Ruth},
        {"שיר השירים", ReadingBook::SongOfSongs},
    };
    std::string line;
    int chapters = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string book, chapter, count;
        std::getline(fields, book, '\t');
        std::getline(fields, chapter, '\t');
        std::getline(fields, count, '\t');
        if (chapter == "all") continue;
        ASSERT_TRUE(books.count(book)) << line;
        EXPECT_EQ(VersesInChapter(books.at(book), std::stoi(chapter)), std::stoi(count)) << line;
        ++chapters;
    }
    EXPECT_EQ(chapters, 40 + 10 + 4 + 8);

    struct VerseCase {
        ReadingBook book;
        int chapter, verse;
        uint16_t article;
    };
    const VerseCase cases[] = {
        {ReadingBook::Exodus, 1, 1, 4},    {ReadingBook::Exodus, 4, 17, 5},
        {ReadingBook::Exodus, 4, 18, 6},   {ReadingBook::Exodus, 20, 26, 18},
        {ReadingBook::Exodus, 38, 20, 31}, {ReadingBook::Exodus, 38, 21, 32},
        {ReadingBook::Exodus, 40, 38, 34}, {ReadingBook::Esther, 10, 3, 44},
        {ReadingBook::Ruth, 1, 1, 45},     {ReadingBook::SongOfSongs, 8, 14, 56},
        {ReadingBook::Exodus, 20, 27, 0},  {ReadingBook::Exodus, 41, 1, 0},
        {ReadingBook::Ruth, 0, 1, 0},      {ReadingBook::SongOfSongs, 1, 0, 0},
    };
    for (const VerseCase& c : cases)
        EXPECT_EQ(ArticleOfVerse(c.book, c.chapter, c.verse), c.article)
            << int(c.book) << " " << c.chapter << ":" << c.verse;
}

CommandRun RunReadings(const char* argument, Schedule schedule) {
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    CommandRun run;
    run.code = RunReadingsCommand(argument, schedule, out, err);
    run.out = ReadBack(out);
    run.err = ReadBack(err);
    return run;
}

TEST(ReadingsCommand, ListsTheDaysOfAYear) {
    const CommandRun israel = RunReadings("2027", kIsrael);
    ASSERT_EQ(israel.code, 0) << israel.err;
    EXPECT_EQ(israel.err, "");
    for (const char* line : {
             "2027-01-02\tShemot\tExodus 1:1-6:1\t4\n",
             "2027-03-23\tPurim\tExodus 17:8-17:16; Esther 1:1-10:3\t15\n",
             "2027-06-11\tShavuot\tExodus 19:1-20:26; Ruth 1:1-4:22\t17\n",
             "2027-04-24\tShabbat Chol HaMoed Pesach\tExodus 33:12-34:26; Song of Songs "
             "1:1-8:14\t30\n",
         })
        EXPECT_NE(israel.out.find(line), std::string::npos) << line;
    EXPECT_EQ(israel.out.find("2027-06-12"), std::string::npos);

    const CommandRun abroad = RunReadings("2027", kAbroad);
    ASSERT_EQ(abroad.code, 0);
    EXPECT_NE(abroad.out.find("2027-06-12\tShavuot II\tRuth 1:1-4:22\t45\n"), std::string::npos);
    // Only dates of the year, in order, four fields each.
    std::istringstream lines(abroad.out);
    std::string line, last;
    while (std::getline(lines, line)) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
        EXPECT_EQ(line.substr(0, 5), "2027-") << line;
        EXPECT_LT(last, line.substr(0, 10));
        last = line.substr(0, 10);
    }
}

TEST(ReadingsCommand, BadYearsFailWithStatus2) {
    for (const char* year : {"0", "10000", "", "20x7", "-5", "99999999999"}) {
        const CommandRun run = RunReadings(year, kAbroad);
        EXPECT_EQ(run.code, 2) << year;
        EXPECT_EQ(run.out, "") << year;
        EXPECT_NE(run.err.find("invalid year"), std::string::npos) << year;
    }
    for (const char* year : {"1", "9999"}) EXPECT_EQ(RunReadings(year, kIsrael).code, 0) << year;
}

}  // namespace
