// SPDX-License-Identifier: MIT
// The whole program under Xvfb, for the end-to-end tests: an X server of
// its own for each test, a scratch folder for the settings and the runtime
// folder, and the tools that drive the window (xdotool, ImageMagick).
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

// Whether a tool is on PATH.
bool OnPath(const char* tool);
// Starts a program (looked up on PATH) with the environment of ours; -1
// when it cannot start.
pid_t Spawn(const std::vector<std::string>& args);
// Output of a shell command, trailing new lines and spaces taken off (the
// tools' arguments are ours, not outside input).
std::string Capture(const std::string& command);
// Waits for a child to end; false (after killing it) when it does not.
bool WaitFor(pid_t pid, int* status, std::chrono::milliseconds limit);
std::string ReadFile(const std::string& path);
// The value line of `name` in the settings file ("\"Lesson\"=dword:0000000c").
std::string ValueLine(const std::string& file, const std::string& name);
// The parameter's name for a test of each backend.
std::string BackendName(const ::testing::TestParamInfo<const char*>& info);

// The whole program on Xvfb through one of its desktop backends.
class ReaderOnXvfbBase : public ::testing::Test {
protected:
    void StartXvfb() {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        char pattern[] = "/tmp/velmora-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        mkdir((dir_ + "/runtime").c_str(), 0700);
        mkdir((dir_ + "/config").c_str(), 0700);
        setenv("VELMORA_REGISTRY", (dir_ + "/registry.reg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir_ + "/runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        unsetenv("VELMORA_BACKEND");
        // The real program under a desktop: SDL's display drivers keep
        // blocks of their own until exit, which a sanitizer build would
        // report as the program's. The headless program tests check our
        // own code for leaks; here the exit code and the settings count.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // A stored face name keeps the first-run font dialog shut; a stored
        // window size of 480 x 640 keeps the coordinates the taps use.
        std::ofstream(dir_ + "/registry.reg")
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
               "\"FontName\"=\"DejaVu Sans\"\n"
               "\"WindowWidth\"=dword:000001e0\n\"WindowHeight\"=dword:00000280\n";
        chmod((dir_ + "/registry.reg").c_str(), 0600);

        // Xvfb picks a free display itself and writes its number to fd 3.
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);  // first: it may be fd 3
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
        std::vector<const char*> xvfb_args = {"Xvfb", "-displayfd",    "3",         "-screen",
                                              "0",    screen_.c_str(), "-nolisten", "tcp"};
        for (const std::string& a : xvfbExtra_) xvfb_args.push_back(a.c_str());
        xvfb_args.push_back(nullptr);
        const int spawned = posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr,
                                         const_cast<char**>(xvfb_args.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_fds[1]);
        ASSERT_EQ(spawned, 0);
        std::string number;
        char c;
        while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipe_fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        // The number comes when the server listens, but a client may still
        // be turned away for a moment on a busy machine: wait until one is
        // served, so the program's start meets a working display.
        bool served = false;
        for (int i = 0; i < 50 && !served; ++i) {
            served =
                Capture("xdotool getdisplaygeometry >/dev/null 2>&1 && echo served") == "served";
            if (!served) std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(served) << "Xvfb on " << display_ << " serves no client";
        program_ = std::string(VELMORA_BINARY_DIR) + "/velmora";
    }

    void TearDown() override {
        if (program_pid_ > 0) {
            kill(program_pid_, SIGKILL);
            waitpid(program_pid_, nullptr, 0);
        }
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            int status;
            WaitFor(xvfb_, &status, 5s);
        }
        if (!dir_.empty()) {
            std::string command = "rm -rf '" + dir_ + "'";
            if (system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
        }
    }

    // Starts the program and waits for its window; the window id, or ""
    // when the program ended first or no window came within 20 seconds.
    std::string Start(pid_t* pid) {
        std::vector<std::string> args{program_};
        if (!backend_.empty()) args.insert(args.end(), {"--backend", backend_});
        *pid = program_pid_ = Spawn(args);
        if (*pid <= 0) return "";
        for (int i = 0; i < 200; ++i) {
            int status;
            if (waitpid(*pid, &status, WNOHANG) == *pid) {
                *pid = program_pid_ = -1;
                return "";
            }
            std::string id =
                Capture("xdotool search --onlyvisible --name 'Velmora$' 2>/dev/null | head -1");
            if (!id.empty()) return id;
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }

    // Ends the program as a logout does; the exit sequence saves the place.
    void Close(pid_t pid) {
        kill(pid, SIGTERM);
        int status = -1;
        const bool ended = WaitFor(pid, &status, 10s);
        program_pid_ = -1;
        ASSERT_TRUE(ended) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    std::string Screenshot(const std::string& window, const std::string& name) {
        const std::string path = dir_ + "/" + name + ".png";
        Capture("import -window " + window + " '" + path + "' 2>/dev/null");
        return ReadFile(path);
    }

    std::string dir_, display_, program_;
    std::string backend_;  // empty: the program chooses
    std::string screen_ = "600x800x24";
    std::vector<std::string> xvfbExtra_;  // more arguments for Xvfb
    pid_t xvfb_ = -1;
    pid_t program_pid_ = -1;
};

// Every test runs with both desktop backends: our own X11 window and SDL's.
class ReaderOnXvfb : public ReaderOnXvfbBase, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        StartXvfb();
    }
};

}  // namespace e2e
