// The program's command line: every mistake ends with exit code 2 and a
// pointer to --help, before any window or settings file is touched.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct ProgramRun {
    int code = -1;
    std::string output;
};

// Runs the program with `arguments`, after `prefix` (an env(1) line, say).
ProgramRun RunProgram(const std::string& arguments, const std::string& prefix = "") {
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    ProgramRun run;
    if (access(program.c_str(), X_OK) != 0) return run;
    FILE* p = popen((prefix + " " + program + " " + arguments + " 2>&1").c_str(), "r");
    if (!p) return run;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) run.output.append(buffer, n);
    const int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CommandLine, MistakesEndWithCodeTwoAndPointToTheHelp) {
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--bogus", "unknown argument '--bogus'"},
        {"--backend", "needs a name"},
        {"--backend wayland", "unknown backend 'wayland'"},
        {"--print 0", "from 1 to 56"},
        {"--print 57", "from 1 to 56"},
        {"--print 3 --print 4", "'--print' given twice"},
        {"--print everything", "from 1 to 56 or 'all'"},
        {"--print all --print 2", "'--print' given twice"},
        {"--calendar", "needs a year"},
        {"--calendar 0", "invalid year"},
        {"--calendar 2026x", "invalid year"},
        {"--calendar 2026 --calendar 2027", "'--calendar' given twice"},
        {"--print 3 --calendar 2026", "give one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = RunProgram(c.arguments);
        ASSERT_NE(run.code, -1) << "the program did not run";
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Try 'velmora --help'"), std::string::npos) << run.output;
    }
}

TEST(CommandLine, HelpVersionAndTheCalendarSucceed) {
    EXPECT_EQ(RunProgram("--help").code, 0);
    const ProgramRun version = RunProgram("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.output.find("1.84a"), std::string::npos);
    const ProgramRun calendar = RunProgram("--calendar 2026");
    EXPECT_EQ(calendar.code, 0);
    EXPECT_NE(calendar.output.find("2026-01-03\t"), std::string::npos);
}

// The help follows the interface language: the locale, the stored choice
// and --lang, in the order --lang, stored, locale.
TEST(CommandLine, TheHelpSpeaksTheChosenLanguage) {
    const std::string settings = std::string(VELMORA_BINARY_DIR) + "/test-home/language.reg";
    FILE* f = fopen(settings.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n\"InterfaceLanguage\"=\"he\"\n",
        f);
    fclose(f);
    const std::string stored = "VELMORA_REGISTRY=" + settings + " ";
    const std::string none = "VELMORA_REGISTRY=" + settings + ".none ";
    const struct {
        std::string environment, arguments;
        bool hebrew;
    } cases[] = {
        {none + "LANG=he_IL.UTF-8", "--help", true},
        {none + "LANG=en_US.UTF-8 LANGUAGE=he", "--help", true},
        {none + "LC_ALL=C LANGUAGE=he", "--help", false},
        {none + "LANG=he_IL.UTF-8", "--lang en --help", false},
        {none + "LANG=C", "--help --lang he", true},
        {stored + "LANG=C", "--help", true},
        {stored + "LANG=he_IL.UTF-8", "--lang en --help", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment + " " + c.arguments);
        const ProgramRun run =
            RunProgram(c.arguments, "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE " + c.environment);
        ASSERT_EQ(run.code, 0) << run.output;
        EXPECT_EQ(run.output.find("Usage:") == std::string::npos, c.hebrew) << run.output;
        EXPECT_NE(run.output.find("--lang he|en"), std::string::npos);
    }
    EXPECT_EQ(RunProgram("--lang fr").code, 2);
}

}  // namespace
