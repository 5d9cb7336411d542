// SPDX-License-Identifier: MIT
// The helpers of the end-to-end tests' fixture.
#include "tests/e2e/reader_fixture.h"

#include <cstdio>
#include <sstream>

namespace e2e {

bool OnPath(const char* tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    // The shell exits with 0 only when it finds the tool.
    return system(command.c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // These pointers borrow the strings in args, which must stay alive and unchanged until the
    // spawn returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // argv[0] is the name looked up, so args needs at least one entry.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

std::string Capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    // The exit status is dropped: a failed command that prints nothing gives "" just as a silent
    // success does.
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

bool WaitFor(pid_t pid, int* status, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // WNOHANG returns 0 while the child runs; a match reaps it, so its pid must not be used
        // afterwards.
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    // Reaps the killed child, so no zombie stays and status is filled even on false.
    waitpid(pid, status, 0);
    return false;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ValueLine(const std::string& file, const std::string& name) {
    std::istringstream in(file);
    std::string line;
    // The quotes and "=" make the match exact: FontName does not find "FontNameX"=.
    while (std::getline(in, line))
        if (line.rfind("\"" + name + "\"=", 0) == 0) return line;
    return "";
}

std::string BackendName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

}  // namespace e2e
