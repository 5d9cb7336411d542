// The velmora program: the Linux command line around AppMain.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calendar/calendar_cli.h"
#include "content/book.h"
#include "content/records.h"
#include "platform/api/windows.h"
#include "platform/backend/start.h"
#include "platform/res/restable.h"
#include "shell/app.h"
#include "shell/print.h"

namespace {

const char kUsageRest[] =
    "      --print N          write article N (1 to 56) to standard output as UTF-8 text\n"
    "      --print all        write every article in order, each after a blank line\n"
    "      --calendar YEAR    list the weekly readings of every Saturday of YEAR\n"
    "      --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Settings live in $XDG_CONFIG_HOME/velmora/registry.reg (VELMORA_REGISTRY overrides).\n";

// The help text; the backends' lines come from the backend table.
std::string Usage() {
    const std::string offscreen = PlatBackendNameWithRoles(kBackendOffscreen);
    return "Usage: velmora [OPTION]... [/today]\n"
           "An offline reader for one volume of Hebrew texts.\n"
           "\n"
           "  /today, --today        open this week's article instead of the last one read\n"
           "      --backend NAME     " +
           PlatBackendSummaries() +
           "\n"
           "      --script FILE      " +
           offscreen +
           ": run the taps, keys and commands in FILE\n"
           "      --screenshot FILE  " +
           offscreen + ": save the screen as PNG when the script is done\n" + kUsageRest;
}

const char kVersion[] = "velmora Version 1.84a\n";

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

}  // namespace

int main(int argc, char** argv) {
    const char* program = "velmora";
    const char* backend = nullptr;
    BackendOptions options;
    const char* screenshot = nullptr;
    bool today = false;
    long printArticle = 0;
    const char* calendarYear = nullptr;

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
        } else if (EqualsIgnoringCase(arg, "/today") || !strcmp(arg, "--today")) {
            today = true;
        } else {
            return Fail(program, std::string("unknown argument '") + arg + "'");
        }
    }

    if (calendarYear && printArticle)
        return Fail(program, "'--print' and '--calendar' do different jobs: give one");
    if (calendarYear) {
        const int code = RunCalendarCommand(calendarYear, stdout, stderr);
        // A bad year is the caller's mistake: point to the help as for
        // every other bad argument.
        if (code == 2) fprintf(stderr, "Try '%s --help' for more information.\n", program);
        return code;
    }

    VelmoraRegisterBuiltinResources();
    if (printArticle == kPrintAll) return PrintAllArticles(stdout, stderr);
    if (printArticle) return PrintArticle(static_cast<uint16_t>(printArticle), stdout, stderr);

    const char* offscreen = PlatBackendNameWithRoles(kBackendOffscreen);
    if ((options.script || screenshot) && backend &&
        !(PlatFindBackend(backend)->roles & kBackendOffscreen))
        return Fail(program, std::string("--script and --screenshot work with --backend ") +
                                 offscreen + " only");
    if ((options.script || screenshot) && !backend) backend = offscreen;
    options.screenshot = screenshot;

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
    const int code = AppMain(GetModuleHandleW(nullptr), nullptr, today ? u"/today" : u"", SW_SHOW);
    const int status = PlatStopBackend();
    return status ? status : code;
}
