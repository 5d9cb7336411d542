// SPDX-License-Identifier: MIT
// The real window as a user sees it (the backend a start chooses itself on
// X11, and the SDL backend beside it), beside two peers on the same display:
// a bare Xlib program that maps a window and draws one rectangle
// (peer_xlib) and `xterm -e less` of the same article's text.
//
// The benchmark starts its own Xvfb with a white root window and, in
// alternating rounds, starts each program and measures
//   - first frame: from the exec until the screen shows the page, found by
//     polling the root window's pixels until dark "ink" appears (a window
//     that is still black or blank does not count);
//   - page turn: from a synthetic key press (XTest) to the first change of
//     the screen's pixels, the median of several turns;
//   - peak memory: VmHWM of the program (and of its children: less);
//   - exit: from SIGTERM to the end of the process.
// One more run of the reader under strace counts the fsyncs of its exit.
// It prints the medians, each ratio and its goal.
//
// Run: build/bench/bench_window [ROUNDS]  (needs Xvfb, xterm, less, strace;
// the default is 9 rounds, about four minutes)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenW = 640, kScreenH = 720;
constexpr int kTurns = 7;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

// Starts Xvfb on a display it chooses; returns its pid and sets DISPLAY.
pid_t StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::string size = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
    std::vector<std::string> args = {"Xvfb",    "-displayfd", std::to_string(fds[1]),
                                     "-screen", "0",          size,
                                     "-wr",     "-nolisten",  "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) return -1;
    std::string display = ":" + std::string(buf, strcspn(buf, "\n"));
    setenv("DISPLAY", display.c_str(), 1);
    return pid;
}

struct RootView {
    Display* d = nullptr;
    Window root = 0;

    // The root window's pixels, 32 bits each.
    std::vector<uint32_t> Grab() const {
        std::vector<uint32_t> px;
        XImage* img = XGetImage(d, root, 0, 0, kScreenW, kScreenH, AllPlanes, ZPixmap);
        if (!img) return px;
        px.resize(static_cast<size_t>(kScreenW) * kScreenH);
        for (int y = 0; y < kScreenH; ++y)
            std::memcpy(&px[static_cast<size_t>(y) * kScreenW],
                        img->data + static_cast<size_t>(y) * img->bytes_per_line, kScreenW * 4);
        XDestroyImage(img);
        return px;
    }
};

// Dark pixels: text and drawn shapes on a white page.
size_t Ink(const std::vector<uint32_t>& px) {
    size_t n = 0;
    for (uint32_t p : px)
        if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) ++n;
    return n;
}

// A page is on the screen: some ink, but not a window that is all black.
bool ShowsPage(const std::vector<uint32_t>& px) {
    size_t ink = Ink(px);
    return ink >= 300 && ink <= px.size() / 5;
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

// Without a window manager nobody gives the new window the keyboard: the
// topmost child of the root gets the focus, and the pointer goes there.
void FocusTopWindow(const RootView& screen) {
    Window rootOut, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(screen.d, screen.root, &rootOut, &parent, &children, &count) && count) {
        for (unsigned i = count; i-- > 0;) {
            XWindowAttributes a;
            if (XGetWindowAttributes(screen.d, children[i], &a) && a.map_state == IsViewable &&
                a.c_class == InputOutput) {
                XSetInputFocus(screen.d, children[i], RevertToPointerRoot, CurrentTime);
                break;
            }
        }
    }
    if (children) XFree(children);
    XWarpPointer(screen.d, None, screen.root, 0, 0, 0, 0, kScreenW / 2, kScreenH / 2);
    XSync(screen.d, False);
}

struct Program {
    const char* name;
    std::vector<std::string> argv;
    KeySym turnKey;
    KeySym prelude;  // pressed once before the turns (0: none)
    std::vector<double> first, turn, exit;
    std::vector<long> peak;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One run: first frame, page turns, peak memory and exit.
void RunOnce(const RootView& screen, Program& p, bool stopChild = false) {
    // The previous program's window is gone: the screen is white again.
    Clock::time_point start = Clock::now();
    pid_t pid = Spawn(p.argv);
    if (pid < 0) return;
    std::vector<uint32_t> px;
    bool shown = false;
    while (Clock::now() - start < std::chrono::seconds(10)) {
        px = screen.Grab();
        if (ShowsPage(px)) {
            shown = true;
            break;
        }
    }
    if (shown) {
        p.first.push_back(Ms(Clock::now() - start));
        Sleep(400);  // let the start settle (fonts, a second paint)
        FocusTopWindow(screen);
        if (p.prelude) {
            KeyCode k = XKeysymToKeycode(screen.d, p.prelude);
            XTestFakeKeyEvent(screen.d, k, True, CurrentTime);
            XTestFakeKeyEvent(screen.d, k, False, CurrentTime);
            XSync(screen.d, False);
            Sleep(400);
        }
        KeyCode key = XKeysymToKeycode(screen.d, p.turnKey);
        std::vector<double> turns;
        for (int i = 0; i < kTurns; ++i) {
            std::vector<uint32_t> before = screen.Grab();
            Clock::time_point t0 = Clock::now();
            XTestFakeKeyEvent(screen.d, key, True, CurrentTime);
            XTestFakeKeyEvent(screen.d, key, False, CurrentTime);
            XFlush(screen.d);
            while (Clock::now() - t0 < std::chrono::seconds(1))
                if (screen.Grab() != before) {
                    turns.push_back(Ms(Clock::now() - t0));
                    break;
                }
            Sleep(150);
        }
        if (!turns.empty()) p.turn.push_back(Median(turns));
        p.peak.push_back(PeakKb(pid));
    }
    Clock::time_point t0 = Clock::now();
    // Under strace the reader is strace's child: it gets the signal.
    pid_t target = pid;
    if (stopChild) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
        in >> target;
    }
    kill(target, SIGTERM);
    int status;
    bool ended = false;
    while (Clock::now() - t0 < std::chrono::seconds(5))
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        } else {
            Sleep(0);
        }
    if (ended) {
        p.exit.push_back(Ms(Clock::now() - t0));
    } else {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    Sleep(200);
}

// The fsyncs of one reader run that turned a few pages and was stopped.
int CountExitFsyncs(const RootView& screen, const Program& reader, const std::string& dir) {
    std::string trace = dir + "/strace.txt";
    std::vector<std::string> argv = {"strace", "-f", "-qq", "-e", "trace=fsync,fdatasync",
                                     "-o",     trace};
    argv.insert(argv.end(), reader.argv.begin(), reader.argv.end());
    Program traced{reader.name, argv, reader.turnKey, reader.prelude, {}, {}, {}, {}};
    RunOnce(screen, traced, true);
    std::ifstream in(trace);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line.find("fsync(") != std::string::npos) ++n;
    return n;
}

// The reader's own peak without a window: the headless backend reading the
// same article (Right, then pages down), from wait4's maximum resident size.
long HeadlessPeakKb(const std::string& reader, const std::string& dir) {
    std::string script = dir + "/steps.txt";
    std::ofstream(script.c_str()) << "key RIGHT\nkey PGDN\nkey PGDN\nkey PGDN\n";
    pid_t pid = Spawn({reader, "--backend", "headless", "--script", script});
    if (pid < 0) return 0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 0;
    return usage.ru_maxrss;
}

void Ratio(const char* what, double ours, double peer, const char* goal) {
    std::printf("  %-44s %6.2fx   goal: %s\n", what, peer > 0 ? ours / peer : 0.0, goal);
}

}  // namespace

int main(int argc, char** argv) {
    // The one argument it takes is the number of rounds; the Google
    // Benchmark options that scripts/bench gives every program are ignored.
    int rounds = 9;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') rounds = std::max(1, std::atoi(argv[i]));
    char pattern[] = "/tmp/velmora-window-XXXXXX";
    std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    for (const char* sub : {"/runtime", "/cache", "/config"}) mkdir((dir + sub).c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (dir + "/runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("VELMORA_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    unsetenv("VELMORA_BACKEND");
    unsetenv("SDL_VIDEODRIVER");

    // The reader opens with a font chosen (a first start asks for one in a
    // dialog) and goes on to the next article (Right) before it turns
    // pages; less shows that article's text.
    std::ofstream((dir + "/registry.reg").c_str())
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
           "\"FontName\"=\"Miriam Mono CLM\"\n"
           "\"FontSize\"=dword:00000010\n"
           "\"FontAsciiBase\"=dword:000005d0\n";
    std::string reader = VELMORA_BINARY_DIR "/velmora";
    std::string text = dir + "/article.txt";
    std::system((reader + " --print 2 > " + text).c_str());

    pid_t xvfb = StartXvfb();
    if (xvfb < 0) {
        std::fprintf(stderr, "bench_window: Xvfb did not start\n");
        return 1;
    }
    RootView screen;
    for (int i = 0; i < 100 && !screen.d; ++i, Sleep(20)) screen.d = XOpenDisplay(nullptr);
    if (!screen.d) {
        std::fprintf(stderr, "bench_window: cannot open %s\n", std::getenv("DISPLAY"));
        kill(xvfb, SIGTERM);
        return 1;
    }
    screen.root = DefaultRootWindow(screen.d);

    std::vector<Program> programs = {
        {"velmora", {reader}, XK_Next, XK_Right, {}, {}, {}, {}},
        {"velmora sdl", {reader, "--backend", "sdl"}, XK_Next, XK_Right, {}, {}, {}, {}},
        {"peer_xlib", {VELMORA_BINARY_DIR "/bench/peer_xlib"}, XK_space, 0, {}, {}, {}, {}},
        {"xterm -e less", {"xterm", "-e", "less", text}, XK_space, 0, {}, {}, {}, {}},
    };
    // A first run of each fills the caches (fonts, glyphs) as a user's
    // earlier starts would have.
    for (Program& p : programs) {
        Program warm{p.name, p.argv, p.turnKey, p.prelude, {}, {}, {}, {}};
        RunOnce(screen, warm);
    }
    for (int r = 0; r < rounds; ++r)
        for (Program& p : programs) RunOnce(screen, p);
    int fsyncs = CountExitFsyncs(screen, programs[0], dir);
    const long ownKb = HeadlessPeakKb(reader, dir);

    std::printf("%d rounds, alternating, on a %dx%d Xvfb\n", rounds, kScreenW, kScreenH);
    std::printf("  %-16s %12s %12s %12s %10s\n", "program", "first ms", "turn ms", "peak MB",
                "exit ms");
    for (Program& p : programs) {
        std::vector<double> peaks(p.peak.begin(), p.peak.end());
        std::printf("  %-16s %12.1f %12.2f %12.1f %10.1f\n", p.name, Median(p.first),
                    Median(p.turn), Median(peaks) / 1024.0, Median(p.exit));
    }
    const Program &ours = programs[0], &sdl = programs[1], &bare = programs[2], &less = programs[3];
    auto peakOf = [](const Program& p) {
        return Median(std::vector<double>(p.peak.begin(), p.peak.end()));
    };
    Ratio("first frame: velmora / xterm -e less", Median(ours.first), Median(less.first),
          "< 1 (ahead of every peer)");
    Ratio("first frame: velmora / peer_xlib", Median(ours.first), Median(bare.first), "<= 3");
    Ratio("first frame: velmora sdl / peer_xlib", Median(sdl.first), Median(bare.first),
          "(the SDL backend, for comparison)");
    std::printf("  the reader without a window (headless) peaks at %.1f MB\n", ownKb / 1024.0);
    Ratio("peak memory: velmora / peer_xlib", peakOf(ours), peakOf(bare), "(for the next line)");
    Ratio("peak memory: velmora / (peer_xlib + headless)", peakOf(ours),
          peakOf(bare) + static_cast<double>(ownKb), "<= 2");
    Ratio("page turn: velmora / peer_xlib key-to-redraw", Median(ours.turn), Median(bare.turn),
          "<= 2");
    Ratio("page turn: velmora sdl / peer_xlib", Median(sdl.turn), Median(bare.turn),
          "(the SDL backend, for comparison)");
    std::printf("  %-44s %6.1f ms  goal: quick (no idle-poll wait)\n", "exit: SIGTERM to end",
                Median(ours.exit));
    std::printf("  %-44s %6d     goal: one durable rewrite (file + folder)\n",
                "exit: fsyncs of a run that turned pages", fsyncs);

    XCloseDisplay(screen.d);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
