// SPDX-License-Identifier: MIT
// The velmora program: the Linux command line around AppMain.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/comfort.h"
#include "app/stop.h"
#include "app/uistring.h"
#include "calendar/calendar_cli.h"
#include "content/book.h"
#include "content/records.h"
#include "index/navigation.h"
#include "platform/api/windows.h"
#include "platform/backend/desktop_size.h"
#include "platform/backend/start.h"
#include "platform/res/restable.h"
#include "platform/sys/memory.h"
#include "platform/sys/utf.h"
#include "shell/app.h"
#include "shell/language.h"
#include "shell/print.h"
#include "velmora_version.h"

namespace {

// String `id` of the resources in UTF-8 (the help goes to a terminal).
std::string Text(UINT id, const char16_t* english) {
    return PlatWideToUtf8(LoadUiString(id, english).text);
}

// The help text in the interface language; the backends' lines come from
// the backend table.
std::string Usage() {
    const std::string offscreen = PlatBackendNameWithRoles(kBackendOffscreen);
    return Text(IDS_HELP_USAGE, u"Usage: velmora [OPTION]... [/today]") + "\n" +
           Text(IDS_HELP_SUMMARY, u"An offline reader for one volume of Hebrew texts.") +
           "\n"
           "\n"
           "  /today, --today        " +
           Text(IDS_HELP_TODAY, u"open this week's article instead of the last one read") +
           "\n"
           "      --backend NAME     " +
           PlatBackendSummaries() +
           "\n"
           "      --script FILE      " +
           offscreen + ": " + Text(IDS_HELP_SCRIPT, u"run the taps, keys and commands in FILE") +
           "\n"
           "      --screenshot FILE  " +
           offscreen + ": " +
           Text(IDS_HELP_SCREENSHOT, u"save the screen as PNG when the script is done") +
           "\n"
           "      --print N          " +
           Text(IDS_HELP_PRINT, u"write article N (1 to 56) to standard output as UTF-8 text") +
           "\n"
           "      --print all        " +
           Text(IDS_HELP_PRINT_ALL, u"write every article in order, each after a blank line") +
           "\n"
           "      --calendar YEAR    " +
           Text(IDS_HELP_CALENDAR, u"list the weekly readings of every Saturday of YEAR") +
           "\n"
           "      --israel, --diaspora  " +
           Text(IDS_HELP_SCHEDULE,
                u"with --calendar: name the readings by that schedule "
                u"(default: the Go menu's choice, else by time zone)") +
           "\n"
           "      --scale N          " +
           Text(IDS_HELP_SCALE,
                u"show the window at N times its size (1 to 8; default: from the "
                u"desktop's DPI or Xft.dpi; VELMORA_SCALE=N does the same)") +
           "\n"
           "      --lang he|en       " +
           Text(IDS_HELP_LANG,
                u"the language of the menus and dialogs: he (Hebrew) or en (English)") +
           "\n"
           "  -h, --help             " +
           Text(IDS_HELP_HELP, u"show this help and exit") +
           "\n"
           "      --version          " +
           Text(IDS_HELP_VERSION, u"show the version and exit") +
           "\n"
           "\n" +
           Text(IDS_HELP_SETTINGS,
                u"Settings live in $XDG_CONFIG_HOME/velmora/registry.reg "
                u"(VELMORA_REGISTRY overrides).") +
           "\n\n" + Text(IDS_HELP_REPORT, u"Report problems at") + " <" VELMORA_BUG_URL ">.\n";
}

// The GNU form: name and version, copyright, licence, warranty.
const char kVersion[] = "velmora " VELMORA_VERSION
                        "\n"
                        "Copyright (C) 2026 the Velmora developers\n"
                        "License MIT: <https://spdx.org/licenses/MIT.html>.\n"
                        "This is free software: you are free to change and redistribute it.\n"
                        "There is NO WARRANTY, to the extent permitted by law.\n";

// The value of printArticle that asks for every article.
constexpr long kPrintAll = -1;

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// Parses a whole decimal number in [low, high]; false for anything else.
bool ParseNumber(const char* text, long low, long high, long* value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (*end != 0 || v < low || v > high) return false;
    *value = v;
    return true;
}

int Fail(const char* program, const std::string& message) {
    fprintf(stderr, "%s: %s\n", program, message.c_str());
    fprintf(stderr, "Try '%s --help' for more information.\n", program);
    return 2;
}

// A desktop window takes its scale from --scale, VELMORA_SCALE or the
// display, and opens at the last window's size (or one fitted to the work
// area); its size is kept for the next start. The headless screen keeps
// its 480 x 640 at scale 1.
void FitDesktopWindow(const char* backend, bool scaleGiven, BackendOptions* options) {
    if (!scaleGiven) {
        const char* env = getenv("VELMORA_SCALE");
        if (const int scale = ScaleFromText(env)) {
            options->scale = scale;
            scaleGiven = true;
        } else if (env && *env) {
            fprintf(stderr,
                    "velmora: VELMORA_SCALE=%s is not a whole number from 1 to 8; ignored\n", env);
        }
    }
    std::string asked;
    const std::vector<const BackendEntry*> rows = PlatBackendsToTry(backend, &asked);
    if (rows.empty() || !(rows.front()->roles & kBackendDesktop)) return;
    options->desktopScale = !scaleGiven;
    options->desktopSize = true;
    LoadComfortSettings();
    options->lastWidth = Comfort.WindowWidth;
    options->lastHeight = Comfort.WindowHeight;
    RememberWindowSize = 1;
}

}  // namespace

static int RunProgram(int argc, char** argv) {
    const char* program = "velmora";
    const char* backend = nullptr;
    BackendOptions options;
    const char* screenshot = nullptr;
    bool today = false;
    long printArticle = 0;
    const char* calendarYear = nullptr;
    const char* place = nullptr;  // --israel or --diaspora
    bool scaleGiven = false;
    LanguageChoice language = LanguageChoice::Desktop;

    // --lang first: the help is shown in the language it asks for.
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--lang")) continue;
        if (!ParseLanguageOption(i + 1 < argc ? argv[i + 1] : nullptr, &language))
            return Fail(program, "option '--lang' needs 'he' or 'en'" +
                                     (i + 1 < argc ? std::string(", not '") + argv[i + 1] + "'"
                                                   : std::string()));
        ++i;
    }

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)option;
            return argv[++i];
        };
        if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
            VelmoraRegisterBuiltinResources();
            ChooseInterfaceLanguage(language);
            fputs(Usage().c_str(), stdout);
            return 0;
        } else if (!strcmp(arg, "--lang")) {
            ++i;  // read above
        } else if (!strcmp(arg, "--version")) {
            fputs(kVersion, stdout);
            return 0;
        } else if (!strcmp(arg, "--backend")) {
            backend = value(arg);
            if (!backend)
                return Fail(program, "option '--backend' needs a name (" +
                                         PlatBackendNames(", ", " or ") + ")");
            if (!PlatFindBackend(backend))
                return Fail(program, std::string("unknown backend '") + backend + "' (use " +
                                         PlatBackendNames(", ", " or ") + ")");
        } else if (!strcmp(arg, "--script")) {
            options.script = value(arg);
            if (!options.script) return Fail(program, "option '--script' needs a file");
        } else if (!strcmp(arg, "--screenshot")) {
            screenshot = value(arg);
            if (!screenshot) return Fail(program, "option '--screenshot' needs a file");
        } else if (!strcmp(arg, "--scale")) {
            const char* n = value(arg);
            long scale = 0;
            if (!ParseNumber(n, 1, 8, &scale))
                return Fail(program,
                            std::string("option '--scale' needs a whole number from 1 to 8") +
                                (n ? std::string(", not '") + n + "'" : std::string()));
            options.scale = static_cast<int>(scale);
            scaleGiven = true;
        } else if (!strcmp(arg, "--print")) {
            if (printArticle) return Fail(program, "option '--print' given twice");
            const char* n = value(arg);
            if (n && !strcmp(n, "all"))
                printArticle = kPrintAll;
            else if (!ParseNumber(n, kFirstArticle, kArticleCount, &printArticle))
                return Fail(program, "option '--print' needs an article number from " +
                                         std::to_string(kFirstArticle) + " to " +
                                         std::to_string(kArticleCount) + " or 'all'" +
                                         (n ? std::string(", not '") + n + "'" : std::string()));
        } else if (!strcmp(arg, "--calendar")) {
            if (calendarYear) return Fail(program, "option '--calendar' given twice");
            calendarYear = value(arg);
            if (!calendarYear) return Fail(program, "option '--calendar' needs a year");
        } else if (!strcmp(arg, "--israel") || !strcmp(arg, "--diaspora")) {
            if (place && strcmp(place, arg))
                return Fail(program, "'--israel' and '--diaspora' choose one schedule: give one");
            place = arg;
        } else if (EqualsIgnoringCase(arg, "/today") || !strcmp(arg, "--today")) {
            today = true;
        } else {
            return Fail(program, std::string("unknown argument '") + arg + "'");
        }
    }

    if (calendarYear && printArticle)
        return Fail(program, "'--print' and '--calendar' do different jobs: give one");
    if (place && !calendarYear)
        return Fail(program, std::string("option '") + place + "' works with --calendar only");
    if (calendarYear) {
        bool israel;
        if (place) {
            israel = !strcmp(place, "--israel");
        } else {
            LoadComfortSettings();
            israel = IsInIsrael();
        }
        const int code = RunCalendarCommand(calendarYear, israel, stdout, stderr);
        // A bad year is the caller's mistake: point to the help as for
        // every other bad argument.
        if (code == 2) fprintf(stderr, "Try '%s --help' for more information.\n", program);
        return code;
    }

    VelmoraRegisterBuiltinResources();
    ChooseInterfaceLanguage(language);
    if (printArticle == kPrintAll) return PrintAllArticles(stdout, stderr);
    if (printArticle) return PrintArticle(static_cast<uint16_t>(printArticle), stdout, stderr);

    const char* offscreen = PlatBackendNameWithRoles(kBackendOffscreen);
    if ((options.script || screenshot) && backend &&
        !(PlatFindBackend(backend)->roles & kBackendOffscreen))
        return Fail(program, std::string("--script and --screenshot work with --backend ") +
                                 offscreen + " only");
    if ((options.script || screenshot) && !backend) backend = offscreen;
    options.screenshot = screenshot;
    FitDesktopWindow(backend, scaleGiven, &options);

    std::string error;
    if (!PlatStartBackend(backend, options, &error)) {
        fprintf(stderr, "%s: %s\n", program, error.c_str());
        if (!backend || (PlatFindBackend(backend)->roles & kBackendDesktop))
            fprintf(stderr,
                    "%s: without a display, run for example: %s --backend %s --screenshot "
                    "page.png\n",
                    program, program, offscreen);
        return 1;
    }
    PlatSetOutOfMemoryHandler(QuitForLackOfMemory);
    PlatInstallMemoryReserve();
    int code = 1;
    try {
        code = AppMain(GetModuleHandleW(nullptr), nullptr, today ? u"/today" : u"", SW_SHOW);
    } catch (const std::bad_alloc&) {
        // Outside any message loop (while starting up): the same stop.
        QuitForLackOfMemory();
    }
    const int status = PlatStopBackend();
    return status ? status : code;
}

int main(int argc, char** argv) {
    try {
        return RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        // Before the first window or after the last one: nothing to save,
        // and no window to show the message in.
        fputs("velmora: There is not enough memory, aborting\n", stderr);
        return 1;
    }
}
