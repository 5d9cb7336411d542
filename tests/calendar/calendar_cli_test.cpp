// SPDX-License-Identifier: MIT
// `velmora --calendar YEAR`: the listing of a year's Saturdays.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/calendar_cli.h"
#include "tests/calendar/calendar_test_support.h"

namespace {

// Stands in for the volume's article titles.
std::string TitleOf(uint16_t article) { return "title " + std::to_string(article); }

// The listing by the diaspora schedule (or Israel's), the header line
// checked and taken off.
CommandRun RunCalendar(const char* argument, bool israel = false,
                       CalendarLanguage language = CalendarLanguage::English) {
    // Temporary files take the place of the two output streams. ReadBack closes each one, so
    // neither may be used after it.
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    CommandRun run;
    run.code = RunCalendarCommand(argument, {israel, language, TitleOf}, out, err);
    run.out = ReadBack(out);
    run.err = ReadBack(err);
    // Only a successful run must begin with a header; after a failure the output stays whole, so
    // that a caller can check that it is empty.
    if (run.code == 0) {
        const size_t end = run.out.find('\n');
        EXPECT_EQ(run.out.substr(0, 2), "# ");
        const char* schedule = language == CalendarLanguage::Hebrew
                                   ? (israel ? "לוח ארץ ישראל" : "לוח חוץ לארץ")
                                   : (israel ? "Israel schedule" : "diaspora schedule");
        EXPECT_NE(run.out.substr(0, end).find(schedule), std::string::npos)
            << run.out.substr(0, end);
        // With no newline the whole output is erased: npos + 1 would wrap to 0 and erase nothing.
        run.out.erase(0, end == std::string::npos ? end : end + 1);
    }
    return run;
}

// Empty parts between separators are kept, but getline yields none after a final separator. A
// listing that ends in a newline therefore gives no extra line, and a line with an empty last
// column counts one part short.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

TEST(CalendarCommand, Lists2026InWords) {
    CommandRun run = RunCalendar("2026");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines = Split(run.out, '\n');
    // The Saturdays of 2026 run from January 3 to December 26, which is 51 weeks later, hence 52
    // lines.
    ASSERT_EQ(lines.size(), 52u);
    for (const std::string& line : lines) EXPECT_EQ(Split(line, '\t').size(), 4u) << line;

    // Lines are a week apart, so index 10 is 70 days after January 3: March 14. The number in each
    // title is the article passed to TitleOf, so the last column also checks which article was
    // chosen.
    EXPECT_EQ(lines[0], "2026-01-03\t14 Teveth 5786\tVayechi\ttitle 1");
    EXPECT_EQ(lines[1], "2026-01-10\t21 Teveth 5786\tShemot\ttitle 4");
    EXPECT_EQ(lines[10], "2026-03-14\t25 Adar 5786\tVayakhel-Pekudei\ttitle 32");
    EXPECT_EQ(lines[13], "2026-04-04\t17 Nisan 5786\tPesach\ttitle 1");
    EXPECT_EQ(lines[36], "2026-09-12\t1 Tishri 5787\tRosh Hashanah\ttitle 1");
    EXPECT_EQ(lines[51], "2026-12-26\t16 Teveth 5787\tVayechi\ttitle 1");
}

// The weeks where the places part are named by the chosen schedule.
TEST(CalendarCommand, NamesTheReadingsByTheChosenSchedule) {
    // On 7 Sivan the diaspora still keeps Shavuot while Israel already reads Naso. The diaspora is
    // then a reading behind until it joins Chukat and Balak on June 27, when Israel reads Balak
    // alone.
    const struct {
        bool israel;
        const char* line;
    } cases[] = {
        {false, "2026-05-23\t7 Sivan 5786\tShavuot\ttitle 1\n"},
        {true, "2026-05-23\t7 Sivan 5786\tNaso\ttitle 1\n"},
        {false, "2026-06-27\t12 Tammuz 5786\tChukat-Balak\ttitle 1\n"},
        {true, "2026-06-27\t12 Tammuz 5786\tBalak\ttitle 1\n"},
        {true, "2026-07-04\t19 Tammuz 5786\tPinchas\ttitle 1\n"},
    };
    for (const auto& c : cases) {
        const CommandRun run = RunCalendar("2026", c.israel);
        EXPECT_NE(run.out.find(c.line), std::string::npos) << c.israel << " " << c.line;
    }
}

TEST(CalendarCommand, NamesLeapMonthsAndFestivals) {
    // 2024 takes in the leap year 5784, with its two Adars, and the autumn festivals of 5785.
    // Patterns that stop at a tab leave the later columns unchecked.
    std::string out = RunCalendar("2024").out;
    EXPECT_NE(out.find("2024-03-09\t29 Adar I 5784\tVayakhel\ttitle 31\n"), std::string::npos);
    EXPECT_NE(out.find("2024-03-23\t13 Adar II 5784\t"), std::string::npos);
    EXPECT_NE(out.find("2024-10-12\t10 Tishri 5785\tYom Kippur\t"), std::string::npos);
    EXPECT_NE(out.find("2024-10-19\t17 Tishri 5785\tSukkot\t"), std::string::npos);
}

// Under the Hebrew interface the dates are written in Hebrew letters with
// the month's Hebrew name, and the readings by their Hebrew names.
TEST(CalendarCommand, SpeaksHebrewUnderTheHebrewInterface) {
    const CommandRun run = RunCalendar("2024", true, CalendarLanguage::Hebrew);
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* line : {
             "2024-01-06\tכ״ה בטבת תשפ״ד\tשמות\ttitle 4\n",
             "2024-03-09\tכ״ט באדר א׳ תשפ״ד\tויקהל\ttitle 31\n",
             "2024-03-23\tי״ג באדר ב׳ תשפ״ד\tויקרא\ttitle 1\n",
             "2024-04-27\tי״ט בניסן תשפ״ד\tפסח\ttitle 1\n",
             "2024-10-19\tי״ז בתשרי תשפ״ה\tסוכות\ttitle 1\n",
             "2024-12-28\tכ״ז בכסלו תשפ״ה\tמקץ\ttitle 1\n",
         })
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

TEST(CalendarCommand, HebrewNumerals) {
    // One letter is followed by a single mark, and several have a double mark before the last. 15
    // and 16 are written 9 + 6 and 9 + 7, also inside larger numbers: 515 is 400 + 100 + 9 + 6.
    // Hundreds above 400 are added up, so 999 starts 400 + 400 + 100. 0 and 1000 come out as plain
    // digits.
    const struct {
        int number;
        const char* letters;
    } cases[] = {
        {1, "א׳"},      {10, "י׳"},      {11, "י״א"}, {15, "ט״ו"},    {16, "ט״ז"},
        {20, "כ׳"},     {30, "ל׳"},      {29, "כ״ט"}, {786, "תשפ״ו"}, {400, "ת׳"},
        {515, "תקט״ו"}, {999, "תתקצ״ט"}, {0, "0"},    {1000, "1000"},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewNumeral(c.number), c.letters) << c.number;
}

TEST(CalendarCommand, AcceptsTheWholeRange) {
    for (const char* year : {"1", "0001", "9999"}) {
        CommandRun run = RunCalendar(year);
        EXPECT_EQ(run.code, 0) << year << ": " << run.err;
        std::vector<std::string> lines = Split(run.out, '\n');
        // A year is 52 weeks and one or two days, so it holds 52 Saturdays, or 53 when an extra
        // day is one.
        EXPECT_GE(lines.size(), 52u) << year;
        EXPECT_LE(lines.size(), 53u) << year;
        // No reading is left unnamed.
        EXPECT_EQ(run.out.find("?"), std::string::npos) << year;
        EXPECT_EQ(run.out.find("Festival"), std::string::npos) << year;
    }
    // January 1 of year 1 is a Monday, so the first Saturday is the 6th. The year is padded to
    // four digits.
    EXPECT_EQ(RunCalendar("1").out.substr(0, 11), "0001-01-06\t");
}

TEST(CalendarCommand, RejectsBadYears) {
    // The null pointer is a missing argument. The row of twenty nines exceeds even an unsigned
    // 64-bit integer, so it must be refused and not wrapped into range.
    const char* bad[] = {nullptr,
                         "",
                         "0",
                         "10000",
                         "abc",
                         "2026x",
                         "-5",
                         "+2026",
                         " 2026",
                         "2026 ",
                         "99999999999999999999",
                         "20.26"};
    for (const char* argument : bad) {
        SCOPED_TRACE(argument ? argument : "(none)");
        CommandRun run = RunCalendar(argument);
        // A bad argument returns 2, apart from the 1 of a failed write, and the message goes to
        // the error stream alone.
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("invalid year"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("1 to 9999"), std::string::npos) << run.err;
    }
}

TEST(CalendarCommand, ReportsAFailedWrite) {
    // On Linux this device opens normally but fails writes for lack of space. As stdio buffers
    // output, the error may show only on a flush, so the command has to notice it before it
    // returns.
    FILE* full = fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "/dev/full is not available";
    FILE* err = tmpfile();
    EXPECT_EQ(RunCalendarCommand("2026", CalendarOptions{}, full, err), 1);
    fclose(full);
    std::string message = ReadBack(err);
    EXPECT_NE(message.find("cannot write"), std::string::npos) << message;
}

}  // namespace
