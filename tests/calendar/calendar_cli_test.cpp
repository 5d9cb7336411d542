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

// The listing by the diaspora schedule (or Israel's), the header line
// checked and taken off.
CommandRun RunCalendar(const char* argument, bool israel = false) {
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    CommandRun run;
    run.code = RunCalendarCommand(argument, israel, out, err);
    run.out = ReadBack(out);
    run.err = ReadBack(err);
    if (run.code == 0) {
        const size_t end = run.out.find('\n');
        EXPECT_EQ(run.out.substr(0, 2), "# ");
        EXPECT_NE(run.out.substr(0, end).find(israel ? "Israel schedule" : "diaspora schedule"),
                  std::string::npos)
            << run.out.substr(0, end);
        run.out.erase(0, end == std::string::npos ? end : end + 1);
    }
    return run;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

TEST(CalendarCommand, Lists2026) {
    CommandRun run = RunCalendar("2026");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines = Split(run.out, '\n');
    ASSERT_EQ(lines.size(), 52u);
    for (const std::string& line : lines) EXPECT_EQ(Split(line, '\t').size(), 8u) << line;

    EXPECT_EQ(lines[0], "2026-01-03\t14 Teveth 5786\t11\t1\t11\t1\tויחי\tVayechi");
    EXPECT_EQ(lines[1], "2026-01-10\t21 Teveth 5786\t12\t4\t12\t4\tשמות\tShemot");
    EXPECT_EQ(lines[10],
              "2026-03-14\t25 Adar 5786\t-21\t32\t-21\t32\tויקהל-פקודי\tVayakhel-Pekudei");
    EXPECT_EQ(lines[13], "2026-04-04\t17 Nisan 5786\t-1\t1\t-1\t1\tפסח\tPesach");
    // The schedules part after Shavuot abroad and meet again in July.
    EXPECT_EQ(lines[20], "2026-05-23\t7 Sivan 5786\t-1\t1\t34\t1\tשבועות / נשא\tShavuot / Naso");
    EXPECT_EQ(lines[25],
              "2026-06-27\t12 Tammuz 5786\t-38\t1\t39\t1\tחקת-בלק / בלק\tChukat-Balak / Balak");
    EXPECT_EQ(lines[26], "2026-07-04\t19 Tammuz 5786\t40\t1\t40\t1\tפינחס\tPinchas");
    EXPECT_EQ(lines[36], "2026-09-12\t1 Tishri 5787\t-1\t1\t-1\t1\tראש השנה\tRosh Hashanah");
    EXPECT_EQ(lines[51], "2026-12-26\t16 Teveth 5787\t11\t1\t11\t1\tויחי\tVayechi");
}

// The weeks where the places part: the chosen schedule's reading comes
// first, the other's after " / "; the number columns stay the same.
TEST(CalendarCommand, NamesTheReadingsByTheChosenSchedule) {
    const struct {
        bool israel;
        const char* line;
    } cases[] = {
        {false, "2026-05-23\t7 Sivan 5786\t-1\t1\t34\t1\tשבועות / נשא\tShavuot / Naso\n"},
        {true, "2026-05-23\t7 Sivan 5786\t-1\t1\t34\t1\tנשא / שבועות\tNaso / Shavuot\n"},
        {true, "2026-05-30\t14 Sivan 5786\t34\t1\t35\t1\tבהעלתך / נשא\tBehaalotecha / Naso\n"},
        {false, "2026-07-04\t19 Tammuz 5786\t40\t1\t40\t1\tפינחס\tPinchas\n"},
        {true, "2026-07-04\t19 Tammuz 5786\t40\t1\t40\t1\tפינחס\tPinchas\n"},
    };
    for (const auto& c : cases) {
        const CommandRun run = RunCalendar("2026", c.israel);
        EXPECT_NE(run.out.find(c.line), std::string::npos) << c.israel << " " << c.line;
    }
}

TEST(CalendarCommand, NamesLeapMonthsAndFestivals) {
    std::string out = RunCalendar("2024").out;
    EXPECT_NE(out.find("2024-03-09\t29 Adar I 5784\t21\t31\t21\t31\t"), std::string::npos);
    EXPECT_NE(out.find("2024-03-23\t13 Adar II 5784\t"), std::string::npos);
    EXPECT_NE(out.find("2024-10-12\t10 Tishri 5785\t-1\t1\t-1\t1\tיום כיפור\tYom Kippur\n"),
              std::string::npos);
    EXPECT_NE(out.find("2024-10-19\t17 Tishri 5785\t-1\t1\t-1\t1\tסוכות\tSukkot\n"),
              std::string::npos);
}

TEST(CalendarCommand, AcceptsTheWholeRange) {
    for (const char* year : {"1", "0001", "9999"}) {
        CommandRun run = RunCalendar(year);
        EXPECT_EQ(run.code, 0) << year << ": " << run.err;
        std::vector<std::string> lines = Split(run.out, '\n');
        EXPECT_GE(lines.size(), 52u) << year;
        EXPECT_LE(lines.size(), 53u) << year;
        // No reading is left unnamed.
        EXPECT_EQ(run.out.find("?"), std::string::npos) << year;
        EXPECT_EQ(run.out.find("Festival"), std::string::npos) << year;
    }
    EXPECT_EQ(RunCalendar("1").out.substr(0, 11), "0001-01-06\t");
}

TEST(CalendarCommand, RejectsBadYears) {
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
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("invalid year"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("1 to 9999"), std::string::npos) << run.err;
    }
}

TEST(CalendarCommand, ReportsAFailedWrite) {
    FILE* full = fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "/dev/full is not available";
    FILE* err = tmpfile();
    EXPECT_EQ(RunCalendarCommand("2026", false, full, err), 1);
    fclose(full);
    std::string message = ReadBack(err);
    EXPECT_NE(message.find("cannot write"), std::string::npos) << message;
}

}  // namespace
