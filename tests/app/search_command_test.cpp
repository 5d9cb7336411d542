// SPDX-License-Identifier: MIT
// `velmora --search`: the lines it prints, checked against an independent
// count over `velmora --print all`, and its exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/app/shell_run.h"

namespace {

// Runs `command` through the shell; its standard output and exit status.
ShellRun Shell(const std::string& command) { return RunShell(command); }

const std::string kProgram = std::string(VELMORA_BINARY_DIR) + "/velmora";

// The program's search with `flags` (each "--name").
ShellRun Search(const std::string& pattern, const std::string& flags = "") {
    return Shell(kProgram + " --search '" + pattern + "' " + flags + " 2>/dev/null");
}

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

struct CountCase {
    const char* pattern;
    const char* options;  // the count script's option words; the flags are "--" each
};

class SearchCommandCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(SearchCommandCounts, MatchTheLinesOfThePrintedVolume) {
    if (access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << "no program";
    const CountCase& c = GetParam();
    std::string flags;
    for (std::string words = c.options; !words.empty();) {
        const size_t space = words.find(' ');
        flags += " --" + words.substr(0, space);
        words = space == std::string::npos ? "" : words.substr(space + 1);
    }
    const ShellRun expected = Shell(
        kProgram + " --print all | python3 " VELMORA_SOURCE_DIR "/tests/app/search_count.py '" +
        c.pattern + "' " + c.options);
    ASSERT_EQ(expected.code, 0);
    const int want = std::stoi(expected.output);
    const ShellRun got = Search(c.pattern, flags);
    EXPECT_EQ(Lines(got.output), want) << c.pattern << flags;
    EXPECT_EQ(got.code, want > 0 ? 0 : 1);
}

const CountCase kCountCases[] = {
    {"משה", ""},
    {"משה*", ""},  // a star at an end matches the empty run
    {"*משה", ""},
    {"מ?ה", ""},
    {"משה*אהרן", ""},  // a star inside: any run between
    {"אל פרעה", "maqaf-space"},
    {"אל פרעה", ""},
    {"מלכ", "finals"},
    {"מלכ", ""},
    {"משה", "whole-word"},
    {"משה", "prefixes"},
    {"את", "whole-word maqaf-space"},
    {"בני ישראל", "prefixes maqaf-space finals"},
    {"ממצרימ", "prefixes finals"},
    {"זזזז", ""},
};

INSTANTIATE_TEST_SUITE_P(Patterns, SearchCommandCounts, ::testing::ValuesIn(kCountCases));

TEST(SearchCommand, PrintsReferencesAndFindsWhatTheReaderMeans) {
    if (access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << "no program";
    const std::string verse =
        "Exodus 6:11\tיא בא דבר אל-פרעה מלך מצרים וישלח את-בני-ישראל מארצו:\n";
    EXPECT_NE(Search("אל פרעה", "--maqaf-space").output.find(verse), std::string::npos);
    EXPECT_NE(Search("מלכ", "--finals").output.find(verse), std::string::npos);
    // Points and accents are not matched.
    const ShellRun plain = Search("מצרים");
    EXPECT_EQ(plain.code, 0);
    EXPECT_EQ(Search("מִצְרַ֫יִם").output, plain.output);
    // Text outside verses carries its article; the scrolls their books.
    EXPECT_NE(Search("איך לקרוא").output.find("Article 2\t"), std::string::npos);
    EXPECT_EQ(Search("ויהי בימי אחשורוש").output.substr(0, 11), "Esther 1:1\t");
    EXPECT_EQ(Search("שיר השירים אשר לשלמה").output.substr(0, 18), "Song of Songs 1:1\t");
}

TEST(SearchCommand, ExitStatusesAsGrepGivesThem) {
    if (access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << "no program";
    const struct {
        const char* arguments;
        int code;
    } cases[] = {
        {"--search 'משה'", 0},
        {"--search 'זזזז'", 1},
        {"--search '*'", 2},
        {"--search '?*?'", 2},
        {"--search ''", 2},
        {"--search", 2},
        {"--whole-word", 2},  // an option of --search alone
        {"--search 'משה' --print 3", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shell(kProgram + " " + c.arguments + " >/dev/null 2>&1").code, c.code)
            << c.arguments;
}

}  // namespace
