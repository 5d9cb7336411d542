// Cold start of the reader to its first painted page in the headless
// backend, beside starting a trivial program (/bin/true), in one run. The
// reader runs with an empty script: it starts, lays out and paints the
// current article, and closes when the script is done.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string WorkDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/velmora-bench-XXXXXX";
        std::string d = mkdtemp(pattern) ? pattern : "/tmp";
        mkdir((d + "/runtime").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (d + "/runtime").c_str(), 1);
        setenv("VELMORA_REGISTRY", (d + "/registry.reg").c_str(), 1);
        // A stored face name: no first-run font dialog.
        std::ofstream(d + "/registry.reg") << "Windows Registry Editor Version 5.00\n\n"
                                              "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
                                              "\"FontName\"=\"DejaVu Sans\"\n";
        std::ofstream(d + "/empty.script") << "";
        return d;
    }();
    return dir;
}

void RunToEnd(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

void BM_StartTrivialProgram(benchmark::State& state) { RunToEnd(state, {"/bin/true"}); }

void BM_StartReaderToFirstPage(benchmark::State& state) {
    const std::string dir = WorkDir();
    RunToEnd(state, {std::string(VELMORA_BINARY_DIR) + "/velmora", "--backend", "headless", "--script",
                     dir + "/empty.script"});
}

BENCHMARK(BM_StartTrivialProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartReaderToFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
