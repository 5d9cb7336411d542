// SPDX-License-Identifier: MIT
// Cold start of the reader to its first painted page in the headless
// backend, beside starting a trivial program (/bin/true), in one run.
//
// The reader runs a script whose only step saves a screenshot into a FIFO.
// Steps run once the program is idle with the page painted and the screen
// composed, and the screenshot step opens its file before it encodes
// anything, so the moment the FIFO opens marks the first painted page. The
// time until the first byte of the PNG arrives (the encoder's first output)
// is reported beside it as png_first_byte_ms. The reader is then stopped
// with SIGKILL: its exit (which writes the settings) is not part of
// starting, and the settings file stays the same for every round.
//
// The workspace has its own cache folder, filled by one start that runs to
// its end before the rounds: every start of a user's after the first finds
// the faces and glyph images of the one before.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Workspace {
    std::string dir, fifo, script, warmUp;
};

const Workspace& Work() {
    static Workspace w = [] {
        Workspace s;
        char pattern[] = "/tmp/velmora-bench-XXXXXX";
        s.dir = mkdtemp(pattern) ? pattern : "/tmp";
        mkdir((s.dir + "/runtime").c_str(), 0700);
        mkdir((s.dir + "/cache").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (s.dir + "/runtime").c_str(), 1);
        setenv("XDG_CACHE_HOME", (s.dir + "/cache").c_str(), 1);
        setenv("VELMORA_REGISTRY", (s.dir + "/registry.reg").c_str(), 1);
        // A stored face name: no first-run font dialog.
        std::ofstream(s.dir + "/registry.reg")
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
               "\"FontName\"=\"DejaVu Sans\"\n";
        s.fifo = s.dir + "/first-page";
        mkfifo(s.fifo.c_str(), 0600);
        s.script = s.dir + "/first-page.script";
        std::ofstream(s.script) << "screenshot " << s.fifo << "\n";
        s.warmUp = s.dir + "/warm-up.script";
        std::ofstream(s.warmUp) << "screenshot " << s.dir << "/warm-up.png\n";
        // Removed at exit (through a copy: the workspace itself is gone by then).
        static char removeAtExit[256];
        std::snprintf(removeAtExit, sizeof removeAtExit, "%s", s.dir.c_str());
        std::atexit([] {
            std::error_code ignored;
            if (removeAtExit[0] == '/' && std::string(removeAtExit) != "/tmp")
                std::filesystem::remove_all(removeAtExit, ignored);
        });
        return s;
    }();
    return w;
}

pid_t Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

void BM_StartTrivialProgram(benchmark::State& state) {
    for (auto _ : state) {
        const auto begin = Clock::now();
        pid_t pid = Start({"/bin/true"});
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            state.SkipWithError("cannot run /bin/true");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

void BM_StartReaderToFirstPage(benchmark::State& state) {
    const Workspace& w = Work();
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    // The first start of all, to its end.
    if (pid_t first = Start({program, "--backend", "headless", "--script", w.warmUp}); first > 0) {
        int status = 0;
        waitpid(first, &status, 0);
    }
    double pngFirstByte = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        pid_t pid = Start({program, "--backend", "headless", "--script", w.script});
        if (pid <= 0) {
            state.SkipWithError("cannot start the reader");
            return;
        }
        int fd = open(w.fifo.c_str(), O_RDONLY);
        const auto painted = Clock::now();
        char byte = 0;
        const bool written = fd >= 0 && read(fd, &byte, 1) == 1;
        const auto firstByte = Clock::now();
        if (fd >= 0) close(fd);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!written) {
            state.SkipWithError("the reader painted no page");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(painted - begin).count());
        pngFirstByte += std::chrono::duration<double, std::milli>(firstByte - begin).count();
    }
    state.counters["png_first_byte_ms"] =
        benchmark::Counter(pngFirstByte, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_StartTrivialProgram)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartReaderToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
