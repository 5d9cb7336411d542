// SPDX-License-Identifier: MIT
// The velmora program: the Linux command line around AppMain.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "app/comfort.h"
#include "app/marks.h"
#include "app/stop.h"
#include "app/uistring.h"
#include "calendar/calendar_cli.h"
#include "calendar/readings_cli.h"
#include "content/book.h"
#include "content/records.h"
#include "content/reference.h"
#include "index/navigation.h"
#include "platform/api/windows.h"
#include "platform/backend/desktop_size.h"
#include "platform/backend/start.h"
#include "platform/res/restable.h"
#include "platform/sys/memory.h"
#include "platform/sys/utf.h"
#include "search/query.h"
#include "shell/app.h"
#include "shell/language.h"
#include "shell/print.h"
#include "shell/readingface.h"
#include "shell/search_cli.h"
#include "velmora_version.h"

namespace {

// Unicode isolates: a left-to-right one for Latin tokens inside Hebrew, a
// right-to-left one for a Hebrew line, so that a terminal that lays lines
// out left to right still shows it in order.
constexpr char kLtrIsolate[] = "\u2066";
constexpr char kRtlIsolate[] = "\u2067";
constexpr char kEndIsolate[] = "\u2069";

// String `id` of the resources in UTF-8 (the help goes to a terminal), with
// "%1", "%2", ... replaced by `values`; in Hebrew each value is a
// left-to-right isolate.
std::string Text(UINT id, const char16_t* english, std::initializer_list<std::string> values = {}) {
    const std::string text = PlatWideToUtf8(LoadUiString(id, english).text);
    const bool hebrew = HebrewInterface();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t k =
            i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : values.size();
        if (text[i] == '%' && k < values.size()) {
            const std::string& value = values.begin()[k];
            out += hebrew ? kLtrIsolate + value + kEndIsolate : value;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A description of the help, a message line: in Hebrew a right-to-left
// isolate, after an optional left-to-right `lead` (the backend it needs).
std::string Line(const std::string& text, const std::string& lead = "") {
    if (!HebrewInterface()) return lead.empty() ? text : lead + ": " + text;
    return kRtlIsolate + (lead.empty() ? "" : kLtrIsolate + lead + kEndIsolate + ": ") + text +
           kEndIsolate;
}

// The help text in the interface language; the backends' lines come from
// the backend table.
std::string Usage() {
    const std::string offscreen = PlatBackendNameWithRoles(kBackendOffscreen);
    const std::string report =
        HebrewInterface() ? std::string(" ") + kLtrIsolate + VELMORA_BUG_URL + kEndIsolate + "."
                          : std::string(" <" VELMORA_BUG_URL ">.");
    return Line(Text(IDS_HELP_USAGE, u"Usage: velmora [OPTION]... [/today]")) + "\n" +
           Line(Text(IDS_HELP_SUMMARY, u"An offline reader for one volume of Hebrew texts.")) +
           "\n"
           "\n"
           "  /today, --today        " +
           Line(Text(IDS_HELP_TODAY, u"open this week's article instead of the last one read")) +
           "\n"
           "      --backend NAME     " +
           (HebrewInterface() ? Line(PlatBackendSummaries(BackendTextLanguage::Hebrew))
                              : PlatBackendSummaries()) +
           "\n"
           "      --script FILE      " +
           Line(Text(IDS_HELP_SCRIPT, u"run the taps, keys and commands in FILE"), offscreen) +
           "\n"
           "      --screenshot FILE  " +
           Line(Text(IDS_HELP_SCREENSHOT, u"save the screen as PNG when the script is done"),
                offscreen) +
           "\n"
           "      --print N          " +
           Line(Text(IDS_HELP_PRINT,
                     u"write article N (1 to 56) to standard output as UTF-8 text")) +
           "\n"
           "      --print all        " +
           Line(
               Text(IDS_HELP_PRINT_ALL, u"write every article in order, each after a blank line")) +
           "\n"
           "      --print REF        " +
           Line(Text(IDS_HELP_PRINT_REF,
                     u"write the verses of REF (\"Exodus 20:2-3\") and their citation line")) +
           "\n"
           "      --marks WHICH      " +
           Line(Text(IDS_HELP_MARKS,
                     u"the marks of the page for this run: none (the consonants), points, or "
                     u"all (points and accents)")) +
           "\n"
           "      --search PATTERN   " +
           Line(Text(IDS_HELP_SEARCH,
                     u"print each verse (or paragraph) that PATTERN occurs in, with its "
                     u"reference; exit status 0 found, 1 none, 2 a bad pattern")) +
           "\n"
           "      --whole-word, --prefixes, --finals, --maqaf-space  " +
           Line(Text(IDS_HELP_SEARCH_OPTIONS,
                     u"with --search: whole words only; also after the prefixes; final and "
                     u"non-final letters alike; maqaf as a space")) +
           "\n"
           "      --calendar YEAR    " +
           Line(Text(IDS_HELP_CALENDAR, u"list the weekly readings of every Saturday of YEAR")) +
           "\n"
           "      --readings YEAR    " +
           Line(Text(IDS_HELP_READINGS,
                     u"list every day of YEAR with a reading from the volume, and its verses")) +
           "\n"
           "      --israel, --diaspora  " +
           Line(Text(IDS_HELP_SCHEDULE,
                     u"with --calendar or --readings: use that schedule "
                     u"(default: the Go menu's choice, else by time zone)")) +
           "\n"
           "      --scale N          " +
           Line(Text(IDS_HELP_SCALE,
                     u"show the window at N times its size (1 to 8, fractions such as 1.5 "
                     u"too; default: from the "
                     u"desktop's DPI or Xft.dpi; VELMORA_SCALE=N does the same)")) +
           "\n"
           "      --lang he|en       " +
           Line(Text(IDS_HELP_LANG,
                     u"the language of the menus and dialogs: he (Hebrew) or en (English)")) +
           "\n"
           "  -h, --help             " +
           Line(Text(IDS_HELP_HELP, u"show this help and exit")) +
           "\n"
           "      --version          " +
           Line(Text(IDS_HELP_VERSION, u"show the version and exit")) +
           "\n"
           "\n" +
           Line(Text(IDS_HELP_SETTINGS,
                     u"Settings live in $XDG_CONFIG_HOME/velmora/registry.reg "
                     u"(VELMORA_REGISTRY overrides).")) +
           "\n\n" + Line(Text(IDS_HELP_REPORT, u"Report problems at") + report) + "\n";
}

// The GNU form: name and version, then copyright, licence and warranty in
// the interface language.
std::string VersionText() {
    std::string notice =
        Text(IDS_VERSION_NOTICE,
             u"Copyright (C) 2026 the Velmora developers\n"
             u"License MIT: <https://spdx.org/licenses/MIT.html>.\n"
             u"This is free software: you are free to change and redistribute it.\n"
             u"There is NO WARRANTY, to the extent permitted by law.");
    std::string out = "velmora " VELMORA_VERSION "\n";
    for (size_t start = 0; start <= notice.size();) {
        const size_t end = std::min(notice.find('\n', start), notice.size());
        out += Line(notice.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return out;
}

// What --lang asked for, once read: mistakes are told in that language.
LanguageChoice g_language = LanguageChoice::Desktop;

// Settles the interface language (and the texts) for what is printed.
void ChooseTextLanguage() {
    VelmoraRegisterBuiltinResources();
    ChooseInterfaceLanguage(g_language);
}

void TellTryHelp(const char* program) {
    fprintf(stderr, "%s\n",
            Line(Text(IDS_TRY_HELP, u"Try '%1 --help' for more information.", {program})).c_str());
}

// The values of printArticle that ask for every article and for verses.
constexpr long kPrintAll = -1;
constexpr long kPrintVerses = -2;

// Folds only A to Z; other bytes must match exactly. RunProgram uses it for "/today", so "/TODAY"
// works too, while "--today" is compared case by case.
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    // The loop stops at the end of the shorter string, so the strings are equal only when both
    // ended there: "/today" against "/todays" compares 0 with 's' and fails.
    return *a == *b;
}

// Parses a whole decimal number in [low, high]; false for anything else.
bool ParseNumber(const char* text, long low, long high, long* value) {
    // Digits only: strtol alone would also take leading blanks and a sign.
    if (!text || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (*end != 0 || v < low || v > high) return false;
    *value = v;
    return true;
}

// The matching option a --search flag asks for, or 0.
uint32_t SearchFlagOption(const char* arg) {
    static const struct {
        const char* name;
        uint32_t flag;
    } kFlags[] = {
        {"--whole-word", kMatchWholeWord},
        {"--prefixes", kMatchPrefixes},
        {"--finals", kMatchFinals},
        {"--maqaf-space", kMatchMaqafSpace},
    };
    for (const auto& f : kFlags)
        if (!strcmp(arg, f.name)) return f.flag;
    return 0;
}

// A mistake on the command line: the message, then the pointer to --help.
int Fail(const char* program, const std::string& message) {
    fprintf(stderr, "%s: %s\n", program, Line(message).c_str());
    TellTryHelp(program);
    return 2;
}

// ", not 'VALUE'" after a message, when a value was given.
std::string NotValue(const char* value) {
    return value ? Text(IDS_ERR_NOT_VALUE, u", not '%1'", {value}) : std::string();
}

// A desktop window takes its scale from --scale, VELMORA_SCALE or the
// display, and opens at the last window's size (or one fitted to the work
// area); its size is kept for the next start. The headless screen keeps
// its 480 x 640 at scale 1.
void FitDesktopWindow(const char* backend, bool scaleGiven, BackendOptions* options) {
    if (!scaleGiven) {
        const char* env = getenv("VELMORA_SCALE");
        if (const double scale = ScaleFromText(env)) {
            options->scale = scale;
            scaleGiven = true;
        } else if (env && *env) {
            fprintf(stderr, "velmora: %s\n",
                    Line(Text(IDS_SCALE_IGNORED,
                              u"VELMORA_SCALE=%1 is not a number from 1 to 8; ignored", {env}))
                        .c_str());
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
    options->lastPlace.known = Comfort.WindowPlaced != 0;
    options->lastPlace.x = Comfort.WindowLeft;
    options->lastPlace.y = Comfort.WindowTop;
    options->lastPlace.maximized = Comfort.WindowMaximized != 0;
    options->lastPlace.fullScreen = Comfort.WindowFullScreen != 0;
    options->readingWidth = ReadingWindowWidth;
    // The smallest screen the bar (its menu and seven buttons in one row)
    // and a page of text were laid out for.
    options->minWidth = 240;
    options->minHeight = 320;
    RememberWindowSize = 1;
}

// What the command line asks for.
struct CommandLine {
    const char* backend = nullptr;
    BackendOptions options;
    const char* screenshot = nullptr;
    bool today = false;
    long printArticle = 0;
    ReferenceRange printRange{};
    const char* calendarYear = nullptr;
    const char* readingsYear = nullptr;
    const char* place = nullptr;  // --israel or --diaspora
    const char* searchPattern = nullptr;
    uint32_t searchMatch = 0;            // SearchMatchFlag bits of --search
    const char* searchOption = nullptr;  // the first of them given
    bool scaleGiven = false;
};

constexpr char kProgram[] = "velmora";

// The steps of the command line below return the program's exit code when
// it ends there (after --help, or at a mistake), and nothing when it goes
// on.
using ExitCode = std::optional<int>;

// The interface language: --lang first, so that the help and the mistakes
// are told in the language it asks for.
ExitCode ChooseLanguage(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--lang")) continue;
        if (!ParseLanguageOption(i + 1 < argc ? argv[i + 1] : nullptr, &g_language)) {
            ChooseTextLanguage();
            return Fail(kProgram, Text(IDS_ERR_LANG, u"option '--lang' needs 'he' or 'en'") +
                                      NotValue(i + 1 < argc ? argv[i + 1] : nullptr));
        }
        ++i;
    }
    ChooseTextLanguage();
    return std::nullopt;
}

// The value of --print: an article's number, "all" or a verse reference.
ExitCode ReadPrintValue(const char* n, CommandLine* line) {
    if (n && !strcmp(n, "all")) {
        line->printArticle = kPrintAll;
    } else if (n && *n && (*n < '0' || *n > '9')) {
        // A verse reference, such as "Exodus 20:2-3".
        const ReferenceError error = ParseReferenceUtf8(n, &line->printRange);
        if (error != kReferenceOk)
            return Fail(kProgram,
                        std::string("'") + n + "': " +
                            PlatWideToUtf8(ReferenceErrorText(
                                error, HebrewInterface() ? kReferenceHebrew : kReferenceEnglish)));
        line->printArticle = kPrintVerses;
    } else if (!ParseNumber(n, kFirstArticle, kArticleCount, &line->printArticle)) {
        return Fail(
            kProgram,
            Text(IDS_ERR_PRINT, u"option '--print' needs an article number from %1 to %2 or 'all'",
                 {std::to_string(kFirstArticle), std::to_string(kArticleCount)}) +
                NotValue(n));
    }
    return std::nullopt;
}

// Every argument after the language's.
ExitCode ReadArguments(int argc, char** argv, CommandLine* line) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)option;
            return argv[++i];
        };
        if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
            fputs(Usage().c_str(), stdout);
            return 0;
        } else if (!strcmp(arg, "--lang")) {
            ++i;  // read above
        } else if (!strcmp(arg, "--version")) {
            fputs(VersionText().c_str(), stdout);
            return 0;
        } else if (!strcmp(arg, "--backend")) {
            line->backend = value(arg);
            if (!line->backend)
                return Fail(kProgram,
                            Text(IDS_ERR_BACKEND_MISSING, u"option '--backend' needs a name (%1)",
                                 {PlatBackendNames(", ", " or ")}));
            if (!PlatFindBackend(line->backend))
                return Fail(kProgram,
                            Text(IDS_ERR_BACKEND_UNKNOWN, u"unknown backend '%1' (use %2)",
                                 {line->backend, PlatBackendNames(", ", " or ")}));
        } else if (!strcmp(arg, "--script")) {
            line->options.script = value(arg);
            if (!line->options.script)
                return Fail(kProgram, Text(IDS_ERR_NEEDS_FILE, u"option '%1' needs a file", {arg}));
        } else if (!strcmp(arg, "--screenshot")) {
            line->screenshot = value(arg);
            if (!line->screenshot)
                return Fail(kProgram, Text(IDS_ERR_NEEDS_FILE, u"option '%1' needs a file", {arg}));
        } else if (!strcmp(arg, "--scale")) {
            // The same rule as VELMORA_SCALE's.
            const char* n = value(arg);
            const double scale = ScaleFromText(n);
            if (!scale)
                return Fail(kProgram,
                            Text(IDS_ERR_SCALE, u"option '--scale' needs a number from 1 to 8") +
                                NotValue(n));
            line->options.scale = scale;
            line->scaleGiven = true;
        } else if (!strcmp(arg, "--print")) {
            if (line->printArticle)
                return Fail(kProgram, Text(IDS_ERR_TWICE, u"option '%1' given twice", {arg}));
            if (auto code = ReadPrintValue(value(arg), line)) return code;
        } else if (!strcmp(arg, "--marks")) {
            const char* word = value(arg);
            MarksMode mode;
            if (!ParseMarksMode(word, &mode))
                return Fail(kProgram,
                            Text(IDS_ERR_MARKS, u"option '--marks' needs none, points or all") +
                                NotValue(word));
            SetMarksForRun(mode);
        } else if (!strcmp(arg, "--search")) {
            if (line->searchPattern)
                return Fail(kProgram, Text(IDS_ERR_TWICE, u"option '%1' given twice", {arg}));
            line->searchPattern = value(arg);
            if (!line->searchPattern)
                return Fail(kProgram,
                            Text(IDS_ERR_SEARCH_PATTERN, u"option '--search' needs a pattern"));
        } else if (const uint32_t flag = SearchFlagOption(arg)) {
            line->searchMatch |= flag;
            if (!line->searchOption) line->searchOption = arg;
        } else if (!strcmp(arg, "--calendar") || !strcmp(arg, "--readings")) {
            const char*& year =
                !strcmp(arg, "--calendar") ? line->calendarYear : line->readingsYear;
            if (year) return Fail(kProgram, Text(IDS_ERR_TWICE, u"option '%1' given twice", {arg}));
            year = value(arg);
            if (!year)
                return Fail(kProgram,
                            Text(IDS_ERR_CALENDAR_YEAR, u"option '%1' needs a year", {arg}));
        } else if (!strcmp(arg, "--israel") || !strcmp(arg, "--diaspora")) {
            if (line->place && strcmp(line->place, arg))
                return Fail(kProgram,
                            Text(IDS_ERR_ONE_SCHEDULE,
                                 u"'--israel' and '--diaspora' choose one schedule: give one"));
            line->place = arg;
        } else if (EqualsIgnoringCase(arg, "/today") || !strcmp(arg, "--today")) {
            line->today = true;
        } else {
            return Fail(kProgram, Text(IDS_ERR_UNKNOWN_ARGUMENT, u"unknown argument '%1'", {arg}));
        }
    }
    return std::nullopt;
}

// The options that do not go together.
ExitCode RefuseMixedJobs(const CommandLine& line) {
    if (line.searchOption && !line.searchPattern)
        return Fail(kProgram, Text(IDS_ERR_SEARCH_ONLY, u"option '%1' works with --search only",
                                   {line.searchOption}));
    if (line.searchPattern && (line.printArticle || line.calendarYear || line.readingsYear))
        return Fail(kProgram, Text(IDS_ERR_SEARCH_ALONE,
                                   u"'--search' does a job of its own: give it without '--print', "
                                   u"'--calendar' and '--readings'"));
    if ((line.calendarYear != nullptr) + (line.readingsYear != nullptr) + (line.printArticle != 0) >
        1)
        return Fail(kProgram,
                    Text(IDS_ERR_PRINT_OR_CALENDAR,
                         u"'--print', '--calendar' and '--readings' do different jobs: give one"));
    if (line.place && !line.calendarYear && !line.readingsYear)
        return Fail(kProgram,
                    Text(IDS_ERR_CALENDAR_ONLY,
                         u"option '%1' works with --calendar or --readings only", {line.place}));
    return std::nullopt;
}

// --calendar and --readings.
int RunCalendarJob(const CommandLine& line) {
    bool israel;
    if (line.place) {
        israel = !strcmp(line.place, "--israel");
    } else {
        LoadComfortSettings();
        israel = IsInIsrael();
    }
    const CalendarLanguage language =
        HebrewInterface() ? CalendarLanguage::Hebrew : CalendarLanguage::English;
    const int code = line.calendarYear
                         ? RunCalendarCommand(line.calendarYear,
                                              {israel, language, ArticleTitleUtf8}, stdout, stderr)
                         : RunReadingsCommand(line.readingsYear,
                                              israel ? Schedule::Israel : Schedule::OutsideIsrael,
                                              stdout, stderr);
    // A bad year is the caller's mistake: point to the help as for every
    // other bad argument.
    if (code == 2) TellTryHelp(kProgram);
    return code;
}

// --search.
int RunSearchJob(const CommandLine& line) {
    if (!PlatIsValidUtf8(line.searchPattern))
        return Fail(kProgram, Text(IDS_ERR_SEARCH_UTF8, u"the search pattern is not valid UTF-8"));
    const int code =
        RunSearchCommand(PlatUtf8ToWide(line.searchPattern), line.searchMatch, stdout, stderr);
    if (code == kSearchBadPattern && ferror(stdout) == 0) TellTryHelp(kProgram);
    return code;
}

// --print.
int RunPrintJob(const CommandLine& line) {
    LoadMarksSettings();  // the stored mode, unless --marks chose one
    if (line.printArticle == kPrintAll) return PrintAllArticles(stdout, stderr);
    if (line.printArticle == kPrintVerses) return PrintVerses(line.printRange, stdout, stderr);
    return PrintArticle(static_cast<uint16_t>(line.printArticle), stdout, stderr);
}

// The reader itself, in the backend chosen.
int RunReader(CommandLine* line) {
    const char* offscreen = PlatBackendNameWithRoles(kBackendOffscreen);
    if ((line->options.script || line->screenshot) && line->backend &&
        !(PlatFindBackend(line->backend)->roles & kBackendOffscreen))
        return Fail(kProgram,
                    Text(IDS_ERR_OFFSCREEN_ONLY,
                         u"--script and --screenshot work with --backend %1 only", {offscreen}));
    if ((line->options.script || line->screenshot) && !line->backend) line->backend = offscreen;
    line->options.screenshot = line->screenshot;
    FitDesktopWindow(line->backend, line->scaleGiven, &line->options);

    std::string error;
    if (!PlatStartBackend(line->backend, line->options, &error)) {
        fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        // The line before names each backend tried and why it failed; this
        // one says "without a display" only when none is named.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const bool displayNamed = (x11 && *x11) || (wayland && *wayland);
        if (!line->backend || (PlatFindBackend(line->backend)->roles & kBackendDesktop))
            fprintf(stderr, "%s: %s\n", kProgram,
                    Line(displayNamed ? Text(IDS_NO_USABLE_DISPLAY,
                                             u"where no display can be used, run for example: %1 "
                                             u"--backend %2 --screenshot page.png",
                                             {kProgram, offscreen})
                                      : Text(IDS_NO_DISPLAY,
                                             u"without a display, run for example: %1 --backend %2 "
                                             u"--screenshot page.png",
                                             {kProgram, offscreen}))
                        .c_str());
        return 1;
    }
    PlatSetOutOfMemoryHandler(QuitForLackOfMemory);
    PlatInstallMemoryReserve();
    int code = 1;
    try {
        code = AppMain(GetModuleHandleW(nullptr), nullptr, line->today ? u"/today" : u"", SW_SHOW);
    } catch (const std::bad_alloc&) {
        // Outside any message loop (while starting up): the same stop.
        QuitForLackOfMemory();
    }
    const int status = PlatStopBackend();
    return status ? status : code;
}

}  // namespace

static int RunProgram(int argc, char** argv) {
    if (const ExitCode code = ChooseLanguage(argc, argv)) return *code;
    CommandLine line;
    if (const ExitCode code = ReadArguments(argc, argv, &line)) return *code;
    if (const ExitCode code = RefuseMixedJobs(line)) return *code;
    if (line.calendarYear || line.readingsYear) return RunCalendarJob(line);
    if (line.searchPattern) return RunSearchJob(line);
    if (line.printArticle) return RunPrintJob(line);
    return RunReader(&line);
}

int main(int argc, char** argv) {
    PlatWatchForLackOfMemory();
    try {
        return RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        // Before the first window or after the last one: nothing to save,
        // and no window to show the message in.
        fputs("velmora: There is not enough memory, aborting\n", stderr);
        return 1;
    }
}
