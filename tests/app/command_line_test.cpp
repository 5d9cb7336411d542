// SPDX-License-Identifier: MIT
// The program's command line: every mistake ends with exit code 2 and a
// pointer to --help, before any window or settings file is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/shell_run.h"
#include "velmora_version.h"

namespace {

// Runs the program with `arguments`, after `prefix` (an env(1) line, say).
ShellRun RunProgram(const std::string& arguments, const std::string& prefix = "") {
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    if (access(program.c_str(), X_OK) != 0) return ShellRun{};
    return RunShell(prefix + " " + program + " " + arguments + " 2>&1");
}

// The code points of a UTF-8 text.
std::u32string Decode(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = extra ? b & (0x3F >> extra) : b;
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += 1 + extra;
    }
    return out;
}

// The lines of `output` that break the isolate rule: after a line's first
// Hebrew letter every Latin letter stands inside a left-to-right isolate
// (U+2066 ... U+2069), and every isolate a line opens it closes.
std::vector<std::string> LinesBreakingTheIsolateRule(const std::string& output) {
    std::vector<std::string> broken;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = std::min(output.find('\n', start), output.size());
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        std::vector<char32_t> open;  // the isolates open at this point
        bool hebrewSeen = false, ok = true;
        for (char32_t c : Decode(line)) {
            if (c >= 0x2066 && c <= 0x2068) {
                open.push_back(c);
            } else if (c == 0x2069) {
                ok &= !open.empty();
                if (!open.empty()) open.pop_back();
            } else if (c >= 0x05D0 && c <= 0x05EA) {
                hebrewSeen = true;
            } else if (((c | 0x20) >= U'a' && (c | 0x20) <= U'z') && hebrewSeen) {
                ok &= std::find(open.begin(), open.end(), char32_t{0x2066}) != open.end();
            }
        }
        if (!ok || !open.empty()) broken.push_back(line);
    }
    return broken;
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
        {"--print everything", "no such book"},
        {"--print 12x", "from 1 to 56"},
        {"--print all --print 2", "'--print' given twice"},
        {"--calendar", "needs a year"},
        {"--calendar 0", "invalid year"},
        {"--calendar 2026x", "invalid year"},
        {"--calendar 2026 --calendar 2027", "'--calendar' given twice"},
        {"--print 3 --calendar 2026", "give one"},
        {"--israel", "works with --calendar or --readings only"},
        {"--readings", "needs a year"},
        {"--readings 10000", "invalid year"},
        {"--readings 2027 --calendar 2027", "give one"},
        {"--readings 2027 --diaspora --israel", "give one"},
        {"--scale 9", "from 1 to 8, not '9'"},
        {"--scale ' 2'", "from 1 to 8, not ' 2'"},  // as VELMORA_SCALE=' 2' is refused
        {"--scale +2", "from 1 to 8, not '+2'"},
        {"--print ' 3'", "' 3'"},
        {"--scale 1.333", "from 1 to 8, not '1.333'"},
        {"--scale", "'--scale' needs a number"},
        {"--calendar 2026 --israel --diaspora", "give one"},
        {"--marks", "'--marks' needs none, points or all"},
        {"--print 45 --marks most", "needs none, points or all, not 'most'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ShellRun run = RunProgram(c.arguments);
        ASSERT_NE(run.code, -1) << "the program did not run";
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Try 'velmora --help'"), std::string::npos) << run.output;
    }
}

TEST(CommandLine, HelpVersionAndTheCalendarSucceed) {
    // The help ends with where to report problems, in either language.
    const struct {
        const char* arguments;
        std::string lastLine;
    } helps[] = {{"--lang en --help", "Report problems at <" VELMORA_BUG_URL ">.\n"},
                 {"--lang he --help", " \u2066" VELMORA_BUG_URL "\u2069.\u2069\n"}};
    for (const auto& h : helps) {
        const ShellRun help = RunProgram(h.arguments);
        EXPECT_EQ(help.code, 0);
        ASSERT_GE(help.output.size(), h.lastLine.size()) << help.output;
        EXPECT_EQ(help.output.substr(help.output.size() - h.lastLine.size()), h.lastLine)
            << h.arguments;
    }
    // The GNU form: "NAME VERSION" first, then the copyright and the licence.
    const ShellRun version = RunProgram("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output.substr(0, version.output.find('\n')), "velmora " VELMORA_VERSION);
    EXPECT_NE(version.output.find("\nCopyright (C) "), std::string::npos) << version.output;
    EXPECT_NE(version.output.find("\nLicense MIT"), std::string::npos) << version.output;
    const ShellRun calendar = RunProgram("--calendar 2026");
    EXPECT_EQ(calendar.code, 0);
    EXPECT_NE(calendar.output.find("\n2026-01-10\t21 Teveth 5786\tShemot\tפרשת שמות א\n"),
              std::string::npos)
        << calendar.output.substr(0, 300);
    const ShellRun readings = RunProgram("--readings 2027 --diaspora");
    EXPECT_EQ(readings.code, 0);
    EXPECT_NE(readings.output.find("\n2027-06-12\tShavuot II\tRuth 1:1-4:22\t45\n"),
              std::string::npos);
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
        const ShellRun run = RunProgram("--backend sdl", c.environment);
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

// Without a backend named, a start on an X display tries our own X11
// window first and SDL's next; when neither can start, the message gives
// each one's reason and the way out.
TEST(CommandLine, WithoutABackendNamedEachDesktopBackendIsTriedInTurn) {
    const ShellRun run = RunProgram(
        "", "env -u VELMORA_BACKEND -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9999");
    EXPECT_EQ(run.code, 1) << run.output;
    const size_t x11 = run.output.find("cannot start the x11 backend: cannot open the X display");
    const size_t sdl = run.output.find("cannot start the sdl backend: ");
    ASSERT_NE(x11, std::string::npos) << run.output;
    ASSERT_NE(sdl, std::string::npos) << run.output;
    EXPECT_LT(x11, sdl) << run.output;
    EXPECT_NE(run.output.find("--backend headless"), std::string::npos) << run.output;
    // A display was named: the way out does not claim there is none.
    EXPECT_EQ(run.output.find("without a display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("where no display can be used"), std::string::npos) << run.output;

    // Under Wayland the X11 window is not tried: SDL's is the desktop's own.
    const ShellRun wayland =
        RunProgram("",
                   "env -u VELMORA_BACKEND SDL_VIDEODRIVER=velmora-no-such-driver DISPLAY=:9999 "
                   "WAYLAND_DISPLAY=velmora-no-such-display");
    EXPECT_EQ(wayland.code, 1) << wayland.output;
    EXPECT_EQ(wayland.output.find("x11 backend"), std::string::npos) << wayland.output;
    EXPECT_NE(wayland.output.find("cannot start the sdl backend: "), std::string::npos)
        << wayland.output;
}

// The listing names its readings by the Go menu's stored schedule unless an
// option says otherwise; the time zone is not Israel's here.
TEST(CommandLine, TheCalendarFollowsTheStoredScheduleAndItsOptions) {
    char folder[] = "/tmp/velmora-calendar-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/registry.reg";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n\"Schedule\"=dword:00000001\n",
        f);
    fclose(f);
    const std::string env = "TZ=America/New_York VELMORA_REGISTRY=" + file + " ";
    const struct {
        const char* options;
        const char* schedule;
    } cases[] = {
        {"", "Israel schedule"},
        {"--diaspora", "diaspora schedule"},
        {"--israel", "Israel schedule"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ShellRun run = RunProgram("--calendar 2026 " + std::string(c.options), env);
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_NE(run.output.substr(0, run.output.find('\n')).find(c.schedule), std::string::npos)
            << run.output.substr(0, 200);
    }
    const ShellRun plain =
        RunProgram("--calendar 2026",
                   "TZ=America/New_York VELMORA_REGISTRY=" + std::string(folder) + "/none.reg ");
    EXPECT_NE(plain.output.find("diaspora schedule"), std::string::npos);
    unlink(file.c_str());
    rmdir(folder);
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
        const ShellRun run =
            RunProgram(c.arguments, "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE " + c.environment);
        ASSERT_EQ(run.code, 0) << run.output;
        EXPECT_EQ(run.output.find("Usage:") == std::string::npos, c.hebrew) << run.output;
        EXPECT_NE(run.output.find("--lang he|en"), std::string::npos);
    }
    EXPECT_EQ(RunProgram("--lang fr").code, 2);
}

// Under the Hebrew interface the help, the version notice and the mistakes
// are Hebrew, and a terminal that lays lines out left to right still shows
// them in order: Latin tokens after Hebrew are left-to-right isolates.
TEST(CommandLine, HebrewOutputKeepsLatinTokensInIsolates) {
    const struct {
        const char* arguments;
        int code;
        const char* says;
    } cases[] = {
        {"--lang he --help", 0, "ביצוע ההקשות"},
        {"--lang he --help", 0, "\u2066headless\u2069 (ללא חלון)"},  // the backend table's line
        {"--lang he --version", 0, "תוכנה חופשית"},
        {"--lang he --bogus", 2, "ארגומנט לא מוכר"},
        {"--lang he --print 57", 2, "\u2066all\u2069"},
        {"--lang he --scale 9", 2, "ולא \u20669\u2069"},
        {"--lang he --backend wayland", 2, "\u2066wayland\u2069"},
        {"--lang he --israel", 2, "\u2066--calendar\u2069"},
        {"--lang fr", 2, "'--lang'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ShellRun run = RunProgram(c.arguments, "env LANG=C");
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        for (const std::string& line : LinesBreakingTheIsolateRule(run.output))
            ADD_FAILURE() << "outside an isolate: " << line;
    }
    // The rule itself: a bare Latin word after Hebrew, and an isolate left
    // open, break it; Latin before the first Hebrew letter does not.
    EXPECT_EQ(LinesBreakingTheIsolateRule("  --print N  \u2067כתיבת מאמר N\u2069\n").size(), 1u);
    EXPECT_EQ(LinesBreakingTheIsolateRule("\u2066--print\u2069 כתיבת \u2066N\n").size(), 1u);
    EXPECT_TRUE(LinesBreakingTheIsolateRule("  --print N  כתיבת \u2066N\u2069\n").empty());
    // The version's first line stays in the GNU form.
    const std::string version = RunProgram("--lang he --version").output;
    EXPECT_EQ(version.substr(0, version.find('\n')), "velmora " VELMORA_VERSION);
}

}  // namespace
