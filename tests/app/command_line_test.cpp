// SPDX-License-Identifier: MIT
// The program's command line: every mistake ends with exit code 2 and a
// pointer to --help, before any window or settings file is touched.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "velmora_version.h"

namespace {

struct ProgramRun {
    int code = -1;
    std::string output;
};

// Runs the program with `arguments`; `environment` ("NAME=value ...") goes
// in front of it in the shell.
ProgramRun RunProgram(const std::string& arguments, const std::string& environment = "") {
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    ProgramRun run;
    if (access(program.c_str(), X_OK) != 0) return run;
    FILE* p = popen((environment + " " + program + " " + arguments + " 2>&1").c_str(), "r");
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
    const ProgramRun help = RunProgram("--help");
    EXPECT_EQ(help.code, 0);
    const std::string reportLine = "Report problems at <" VELMORA_BUG_URL ">.\n";
    ASSERT_GE(help.output.size(), reportLine.size());
    EXPECT_EQ(help.output.substr(help.output.size() - reportLine.size()), reportLine)
        << "the help ends with where to report problems";
    // The GNU form: "NAME VERSION" first, then the copyright and the licence.
    const ProgramRun version = RunProgram("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output.substr(0, version.output.find('\n')), "velmora " VELMORA_VERSION);
    EXPECT_NE(version.output.find("\nCopyright (C) "), std::string::npos) << version.output;
    EXPECT_NE(version.output.find("\nLicense MIT"), std::string::npos) << version.output;
    const ProgramRun calendar = RunProgram("--calendar 2026");
    EXPECT_EQ(calendar.code, 0);
    EXPECT_NE(calendar.output.find("2026-01-03\t"), std::string::npos);
}

// The SDL backend that cannot start says SDL's own reason and still points
// to the headless one: for a video driver SDL does not have, and for a
// display nobody serves (SDL would settle on its offscreen driver, which is
// refused; the reasons of the drivers that show windows are given instead,
// or SDL's "No available video device" where it has no such fallback).
TEST(CommandLine, AFailedSdlStartShowsSdlsReasonAndTheWayOut) {
    const struct {
        const char* environment;
        std::vector<std::string> saysOneOf;
    } cases[] = {
        {"DISPLAY=:0 SDL_VIDEODRIVER=velmora-no-such-driver", {"velmora-no-such-driver"}},
        {"env -u SDL_VIDEODRIVER DISPLAY=:9999 WAYLAND_DISPLAY=velmora-no-such-display",
         {"x11 not available", "No available video device"}},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram("--backend sdl", c.environment);
        EXPECT_EQ(run.code, 1) << run.output;
        EXPECT_NE(run.output.find("cannot start the sdl backend: "), std::string::npos)
            << run.output;
        bool said = false;
        for (const std::string& text : c.saysOneOf)
            said |= run.output.find(text) != std::string::npos;
        EXPECT_TRUE(said) << "SDL's own reason is missing: " << run.output;
        EXPECT_NE(run.output.find("--backend headless"), std::string::npos) << run.output;
    }
}

}  // namespace
