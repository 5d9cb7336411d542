// SPDX-License-Identifier: MIT
// The real window as a user sees it, beside peers on the same display: the
// reader on its own X11 window and on SDL's, a bare Xlib program that puts
// full frames of the same size (peer_xlib), and `xterm -e less` of the
// same article in a face that has Hebrew.
//
// Every round starts each program afresh with the same settings and the
// same article, in a 480x640 window, and measures
//   - first page: from the exec until the screen equals the program's final
//     first picture (taken once beforehand, when drawing had stopped);
//   - page turn: from an XTest key press until the screen equals that
//     turn's final picture, the median of the round's turns;
//   - peak memory: VmHWM of the program and its children (less);
//   - exit: from SIGTERM to the end of the process.
// The screen is read back through shared memory only when DAMAGE reports
// drawing, so the measuring never polls the server. Every sample that does
// not reach its picture in time is counted as dropped and reported. Then
// the reader's cold start (no face or glyph cache) against a warm one, and
// 100 closes after a page turn (Ctrl+Q and the close button) with the worst.
//
// Run: build/bench/bench_window [ROUNDS] [--closes N] [--scale S] [--self-check]
// (needs Xvfb, xterm, less; 11 rounds by default, about two minutes).
// --scale S starts the reader at that scale (its window 480x640 screen
// pixels, S times as many device pixels) and sizes the peers' windows and
// the Xvfb to match.
// --self-check measures the bare peer alone and fails when the harness
// drops or misreads a sample: the benchmark's own test.
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "window_screen.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::Pixels;

constexpr int kWindowWidth = 480, kWindowHeight = 640;  // the reader's, in screen pixels

// The scale the reader is shown at (--scale), its window in device pixels
// (the peers' size) and the Xvfb around it.
struct Geometry {
    std::string scale = "1";
    int windowWidth = kWindowWidth, windowHeight = kWindowHeight;
    int screenWidth = 640, screenHeight = 720;
};
Geometry g_geometry;
constexpr int kTurns = 5;
constexpr int kArticle = 31;
constexpr auto kFirstPageLimit = std::chrono::seconds(5);
constexpr auto kTurnLimit = std::chrono::seconds(2);
constexpr auto kQuiet = std::chrono::milliseconds(400);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

long ReadKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Peak memory of a process and its direct children (xterm runs less).
long PeakKb(pid_t pid) {
    long kb = ReadKb(pid, "VmHWM:");
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child;
    while (in >> child) kb += ReadKb(child, "VmHWM:");
    return kb;
}

// Waits for a child's end without polling; the time it ended, or {} when
// it was still running at the deadline (it is then killed).
Clock::time_point WaitEnd(pid_t pid, Clock::duration limit) {
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    Clock::time_point ended{};
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(Ms(limit))) == 1) ended = Clock::now();
        close(fd);
    }
    if (ended == Clock::time_point{}) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ended;
}

// The median of the samples that came (a missing one is negative).
double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Samples {
    // One a round each; -1 where the round gave none.
    std::vector<double> first, turn, peak, exit;
    int dropped = 0;
    std::vector<std::string> drops;
};

struct Program {
    std::string name;
    std::vector<std::string> argv;
    unsigned long turnKey;
    Pixels firstPicture;
    std::vector<Pixels> turnPictures;
    Samples samples;
};

// The folders and the settings that every start of the reader begins from.
struct Home {
    std::string dir;
    // The reader's own path as it stores it: every start after the first
    // finds it there and writes nothing before its window.
    std::string programPath;

    void Make(const std::string& reader) {
        char resolved[PATH_MAX];
        programPath = realpath(reader.c_str(), resolved) ? resolved : reader;
        char pattern[] = "/tmp/velmora-window-XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp/velmora-window";
        for (const char* sub : {"/runtime", "/cache", "/config"}) mkdir((dir + sub).c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (dir + "/runtime").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("VELMORA_REGISTRY", (dir + "/registry.reg").c_str(), 1);
        unsetenv("VELMORA_BACKEND");
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("VELMORA_SCALE");
    }
    // The same article, font and window size before every start.
    void ResetSettings() const {
        char lesson[16], width[16], height[16];
        std::snprintf(lesson, sizeof lesson, "%08x", kArticle);
        std::snprintf(width, sizeof width, "%08x", kWindowWidth);
        std::snprintf(height, sizeof height, "%08x", kWindowHeight);
        std::ofstream((dir + "/registry.reg").c_str())
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
               "\"FontName\"=\"Miriam Mono CLM\"\n"
               "\"FontSize\"=dword:00000010\n"
               "\"FontAsciiBase\"=dword:000005d0\n"
               // The default flags with the article chosen by the reader
               // (0x4): without it a start opens this week's article.
               "\"Flags\"=dword:d1140044\n"
               "\"Program Path\"=\""
            << programPath << "\"\n\"Lesson\"=dword:" << lesson
            << "\n\"WindowWidth\"=dword:" << width << "\n\"WindowHeight\"=dword:" << height << "\n";
    }
    void ClearCache() const { std::system(("rm -rf '" + dir + "/cache'/*").c_str()); }
    ~Home() {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
};

// xterm sizes its window in character cells: the cells of its face that
// come closest to the others' window.
std::vector<std::string> XtermOfSize(bench::Screen& screen, const std::string& text) {
    const std::vector<std::string> face = {"xterm", "-fa", "Miriam Mono CLM", "-fs", "12"};
    std::vector<std::string> probe = face;
    probe.insert(probe.end(), {"-geometry", "80x24", "-e", "sleep", "5"});
    int columns = 53, rows = 33;
    pid_t pid = Spawn(probe);
    if (pid > 0) {
        screen.WaitForQuiet(kQuiet, Clock::now() + std::chrono::seconds(5));
        Display* d = screen.display();
        Window rootOut, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &rootOut, &parent, &children, &count) && count) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[count - 1], &a) && a.width > 0 && a.height > 0) {
                columns = std::max(20, g_geometry.windowWidth * 80 / a.width);
                rows = std::max(10, g_geometry.windowHeight * 24 / a.height);
            }
        }
        if (children) XFree(children);
        kill(pid, SIGTERM);
        WaitEnd(pid, std::chrono::seconds(2));
    }
    std::vector<std::string> argv = face;
    argv.insert(argv.end(), {"-geometry", std::to_string(columns) + "x" + std::to_string(rows),
                             "-e", "less", text});
    return argv;
}

// A run that is not measured: the program's final pictures, after the
// first page and after each turn, once drawing has stopped.
bool TakePictures(bench::Screen& screen, const Home& home, Program& p) {
    home.ResetSettings();
    const Pixels blank = screen.Read();
    pid_t pid = Spawn(p.argv);
    if (pid < 0) return false;
    p.firstPicture = screen.WaitForQuiet(kQuiet, Clock::now() + std::chrono::seconds(10));
    screen.FocusTopWindow();
    p.turnPictures.clear();
    for (int i = 0; i < kTurns; ++i) {
        screen.Key(p.turnKey);
        p.turnPictures.push_back(screen.WaitForQuiet(kQuiet, Clock::now() + kTurnLimit * 2));
    }
    kill(pid, SIGTERM);
    WaitEnd(pid, std::chrono::seconds(5));
    screen.WaitForQuiet(kQuiet, Clock::now() + std::chrono::seconds(2));
    // A program that showed nothing, or whose turns change nothing, cannot
    // be measured: say so instead of timing it.
    if (bench::Difference(blank, p.firstPicture) < 0.01) return false;
    for (const Pixels& turn : p.turnPictures)
        if (turn == p.firstPicture) return false;
    return true;
}

void Drop(Samples& s, const std::string& what) {
    ++s.dropped;
    s.drops.push_back(what);
}

// One measured run.
void RunOnce(bench::Screen& screen, const Home& home, Program& p, int round) {
    home.ResetSettings();
    Samples& s = p.samples;
    const std::string at = p.name + ", round " + std::to_string(round + 1);
    bool complete = true;
    screen.Settle();
    const Clock::time_point start = Clock::now();
    pid_t pid = Spawn(p.argv);
    if (pid < 0) {
        Drop(s, at + ": did not start");
        for (auto* v : {&s.first, &s.turn, &s.peak, &s.exit}) v->push_back(-1);
        return;
    }
    const Clock::time_point shown = screen.WaitFor(p.firstPicture, start + kFirstPageLimit);
    if (shown == Clock::time_point{}) {
        Drop(s, at + ": first page never matched its picture");
        complete = false;
    }
    s.first.push_back(complete ? Ms(shown - start) : -1);
    screen.WaitForQuiet(std::chrono::milliseconds(150), Clock::now() + std::chrono::seconds(2));
    screen.FocusTopWindow();
    std::vector<double> turns;
    for (int i = 0; i < kTurns && complete; ++i) {
        screen.Settle();
        const Clock::time_point t0 = Clock::now();
        screen.Key(p.turnKey);
        const Clock::time_point t1 = screen.WaitFor(p.turnPictures[i], t0 + kTurnLimit);
        if (t1 == Clock::time_point{}) {
            Drop(s, at + ": turn " + std::to_string(i + 1) + " never matched its picture");
            complete = false;
            break;
        }
        turns.push_back(Ms(t1 - t0));
        screen.WaitForQuiet(std::chrono::milliseconds(60), Clock::now() + std::chrono::seconds(1));
    }
    s.turn.push_back(complete ? Median(turns) : -1);
    s.peak.push_back(static_cast<double>(PeakKb(pid)));
    const Clock::time_point t0 = Clock::now();
    kill(pid, SIGTERM);
    const Clock::time_point ended = WaitEnd(pid, std::chrono::seconds(5));
    if (ended == Clock::time_point{}) Drop(s, at + ": did not end within 5 s of SIGTERM");
    s.exit.push_back(ended == Clock::time_point{} ? -1 : Ms(ended - t0));
    screen.WaitForQuiet(std::chrono::milliseconds(100), Clock::now() + std::chrono::seconds(2));
}

// Per-round ratios of two programs' samples (rounds where both came).
std::vector<double> RoundRatios(const std::vector<double>& ours, const std::vector<double>& peer) {
    std::vector<double> r;
    for (size_t i = 0; i < ours.size() && i < peer.size(); ++i)
        if (ours[i] >= 0 && peer[i] > 0) r.push_back(ours[i] / peer[i]);
    return r;
}

void PrintRatios(const char* what, std::vector<double> r, double goal) {
    if (r.empty()) {
        std::printf("  %-40s    (no complete rounds)\n", what);
        return;
    }
    std::sort(r.begin(), r.end());
    const double median = r[r.size() / 2];
    std::printf("  %-40s %6.2fx (min %.2f, max %.2f)", what, median, r.front(), r.back());
    if (goal > 0) std::printf("  goal <= %.1f  %s", goal, median <= goal ? "met" : "NOT MET");
    std::printf("\n");
}

void PrintRatio(const char* what, double ours, double peer, double goal) {
    const double r = peer > 0 ? ours / peer : 0;
    if (goal > 0)
        std::printf("  %-40s %6.2fx  goal <= %.1f  %s\n", what, r, goal,
                    r <= goal ? "met" : "NOT MET");
    else
        std::printf("  %-40s %6.2fx\n", what, r);
}

// The reader started cold (no face or glyph cache) and warm, alternately.
void ColdAndWarm(bench::Screen& screen, const Home& home, const Program& reader, int rounds) {
    Program cold = reader, warm = reader;
    cold.samples = warm.samples = Samples{};
    cold.name = reader.name + " cold";
    for (int r = 0; r < rounds; ++r) {
        home.ClearCache();
        RunOnce(screen, home, cold, r);
        RunOnce(screen, home, warm, r);
    }
    std::printf("\ncold start (no face or glyph cache) against warm, %d rounds each:\n", rounds);
    std::printf("  first page cold %.1f ms, warm %.1f ms\n", Median(cold.samples.first),
                Median(warm.samples.first));
    PrintRatios("first page: cold / warm", RoundRatios(cold.samples.first, warm.samples.first),
                1.2);
    for (const std::string& d : cold.samples.drops) std::printf("  dropped: %s\n", d.c_str());
}

// Closes after a page turn (so the exit has a place to save), by Ctrl+Q and
// by the close button in turn: each from the request to the end of the
// process.
void Closes(bench::Screen& screen, const Home& home, const Program& reader, int count) {
    std::vector<double> times;
    int lost = 0;
    for (int i = 0; i < count; ++i) {
        home.ResetSettings();
        screen.Settle();
        pid_t pid = Spawn(reader.argv);
        if (pid < 0 || screen.WaitFor(reader.firstPicture, Clock::now() + kFirstPageLimit) ==
                           Clock::time_point{}) {
            ++lost;
            if (pid > 0) WaitEnd(pid, std::chrono::milliseconds(0));
            continue;
        }
        screen.FocusTopWindow();
        screen.Settle();
        screen.Key(reader.turnKey);
        screen.WaitFor(reader.turnPictures[0], Clock::now() + kTurnLimit);
        const Clock::time_point t0 = Clock::now();
        if (i % 2)
            screen.CloseTopWindow();
        else
            screen.Key(XK_q, true);
        const Clock::time_point ended = WaitEnd(pid, std::chrono::seconds(5));
        if (ended == Clock::time_point{}) {
            ++lost;
        } else {
            times.push_back(Ms(ended - t0));
            if (times.back() > 10)
                std::printf("  slow close %d (%s): %.1f ms\n", i + 1,
                            i % 2 ? "close button" : "Ctrl+Q", times.back());
        }
        screen.WaitForQuiet(std::chrono::milliseconds(50), Clock::now() + std::chrono::seconds(1));
    }
    const long quick = std::count_if(times.begin(), times.end(), [](double t) { return t <= 10; });
    const double worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    std::printf(
        "\n%d closes after a turn (Ctrl+Q, close button): median %.1f ms, worst %.1f ms, %ld of "
        "%d within 10 ms (goal: all)%s\n",
        count, Median(times), worst, quick, count,
        lost ? (", " + std::to_string(lost) + " not measured").c_str() : "");
}

void PrintTable(const std::vector<Program>& programs, int rounds) {
    std::printf("%d rounds, alternating, a %dx%d window (scale %s) on a %dx%d Xvfb, article %d\n",
                rounds, g_geometry.windowWidth, g_geometry.windowHeight, g_geometry.scale.c_str(),
                g_geometry.screenWidth, g_geometry.screenHeight, kArticle);
    std::printf("  %-16s %10s %10s %10s %10s %8s\n", "program", "first ms", "turn ms", "peak MB",
                "exit ms", "dropped");
    for (const Program& p : programs)
        std::printf("  %-16s %10.1f %10.2f %10.1f %10.1f %8d\n", p.name.c_str(),
                    Median(p.samples.first), Median(p.samples.turn),
                    Median(p.samples.peak) / 1024.0, Median(p.samples.exit), p.samples.dropped);
    for (const Program& p : programs)
        for (const std::string& d : p.samples.drops) std::printf("  dropped: %s\n", d.c_str());
}

int SelfCheck(bench::Screen& screen, const Home& home, Program& bare) {
    const int rounds = 2;
    for (int r = 0; r < rounds; ++r) RunOnce(screen, home, bare, r);
    PrintTable({bare}, rounds);
    const Samples& s = bare.samples;
    bool ok = s.dropped == 0 && s.first.size() == rounds && s.turn.size() == rounds;
    for (double t : s.first) ok = ok && t > 0 && t < 2000;
    for (double t : s.turn) ok = ok && t > 0 && t < 2000;
    // A picture the screen never shows must come back as a miss in time,
    // not as a sample.
    Pixels never = bare.firstPicture;
    never[0] ^= 0x00FFFFFFu;
    const Clock::time_point start = Clock::now();
    const bool missed =
        screen.WaitFor(never, start + std::chrono::milliseconds(300)) == Clock::time_point{};
    ok = ok && missed && Clock::now() - start < std::chrono::seconds(2);
    std::printf("self-check: %s\n", ok ? "the harness measured the bare peer"
                                       : "the harness dropped or misread a sample");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Google Benchmark's options, which scripts/bench gives every program,
    // are ignored.
    int rounds = 11, closes = 100;
    bool selfCheck = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--self-check") == 0)
            selfCheck = true;
        else if (std::strcmp(argv[i], "--closes") == 0 && i + 1 < argc)
            closes = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            g_geometry.scale = argv[++i];
        else if (argv[i][0] != '-')
            rounds = std::max(1, std::atoi(argv[i]));
    }
    const std::string reader = VELMORA_BINARY_DIR "/velmora";
    Home home;
    home.Make(reader);
    const double scale = std::clamp(std::atof(g_geometry.scale.c_str()), 1.0, 8.0);
    const bool scaled = scale != 1;
    g_geometry.windowWidth = static_cast<int>(std::lround(kWindowWidth * scale));
    g_geometry.windowHeight = static_cast<int>(std::lround(kWindowHeight * scale));
    g_geometry.screenWidth = g_geometry.windowWidth + 160;
    g_geometry.screenHeight = g_geometry.windowHeight + 80;
    bench::Screen screen(g_geometry.screenWidth, g_geometry.screenHeight);
    if (!screen.Start()) {
        std::fprintf(stderr, "bench_window: %s\n", screen.error().c_str());
        return 1;
    }
    const std::string size[] = {std::to_string(g_geometry.windowWidth),
                                std::to_string(g_geometry.windowHeight)};
    Program bare{"peer_xlib", {VELMORA_BINARY_DIR "/bench/peer_xlib", size[0], size[1]},
                 XK_space,    {},
                 {},          {}};
    if (selfCheck) {
        if (!TakePictures(screen, home, bare)) {
            std::fprintf(stderr, "bench_window: the bare peer showed nothing\n");
            return 1;
        }
        return SelfCheck(screen, home, bare);
    }
    const std::string text = home.dir + "/article.txt";
    std::system((reader + " --print " + std::to_string(kArticle) + " > " + text).c_str());
    std::vector<Program> programs = {
        {"velmora x11",
         {reader, "--backend", "x11", "--scale", g_geometry.scale},
         XK_Next,
         {},
         {},
         {}},
        {"velmora sdl",
         {reader, "--backend", "sdl", "--scale", g_geometry.scale},
         XK_Next,
         {},
         {},
         {}},
        bare,
        {"xterm -e less", XtermOfSize(screen, text), XK_space, {}, {}, {}},
    };
    // The pictures runs also fill the caches, as a user's earlier starts would.
    for (Program& p : programs)
        if (!TakePictures(screen, home, p) && !TakePictures(screen, home, p)) {
            std::fprintf(stderr, "bench_window: %s showed no page or turned none\n",
                         p.name.c_str());
            return 1;
        }
    for (int r = 0; r < rounds; ++r)
        for (Program& p : programs) RunOnce(screen, home, p, r);

    PrintTable(programs, rounds);
    const Program &ours = programs[0], &sdl = programs[1], &peer = programs[2], &less = programs[3];
    std::printf("\nratios (per round: median, min, max):\n");
    // Scaled, the goals are those of drawing at device pixels: the page
    // within 1.2x of a bare window putting a frame of the same size, a turn
    // within 1.5x of its full redraw.
    PrintRatios("first page: velmora x11 / peer_xlib",
                RoundRatios(ours.samples.first, peer.samples.first), scaled ? 1.2 : 1.5);
    PrintRatios("first page: velmora sdl / peer_xlib",
                RoundRatios(sdl.samples.first, peer.samples.first), 0);
    PrintRatios("first page: velmora x11 / xterm -e less",
                RoundRatios(ours.samples.first, less.samples.first), 1);
    PrintRatio("peak memory: velmora x11 / peer_xlib", Median(ours.samples.peak),
               Median(peer.samples.peak), 2);
    PrintRatio("peak memory: velmora sdl / peer_xlib", Median(sdl.samples.peak),
               Median(peer.samples.peak), 0);
    PrintRatios("page turn: velmora x11 / peer_xlib",
                RoundRatios(ours.samples.turn, peer.samples.turn), scaled ? 1.5 : 2);
    PrintRatios("page turn: velmora sdl / peer_xlib",
                RoundRatios(sdl.samples.turn, peer.samples.turn), 0);
    ColdAndWarm(screen, home, ours, std::max(3, rounds / 2));
    Closes(screen, home, ours, closes);
    return 0;
}
