// SPDX-License-Identifier: MIT
// Single copy across processes: copies started at the same instant, a
// socket left by a crashed copy, and what crosses between copies.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/api/windows.h"
#include "platform/sys/remote.h"
#include "platform/sys/sys.h"
#include "platform/sys/wake.h"
#include "tests/sys/scratch.h"

namespace {

HWND const kWindow = reinterpret_cast<HWND>(0x5150);

// What the running copy of a child was asked to do.
UINT g_command = 0;
UINT g_message = 0;
bool g_raised = false;
bool g_in_front = true;

HWND Foreground() { return g_in_front ? kWindow : nullptr; }
BOOL Post(HWND, UINT message, WPARAM wParam, LPARAM) {
    g_message = message;
    g_command = static_cast<UINT>(wParam);
    return TRUE;
}
BOOL Raise(HWND window) {
    g_raised = window == kWindow;
    return TRUE;
}

enum Outcome {
    kRanAndGotCommand = 10,
    kRanAndWasRaised = 11,
    kRanAlone = 12,
    kHandedOver = 20,
    kFailed = 30
};

// One start of the program, as InitInstance does it: find the other copy;
// hand over to it, or publish our own window and serve for a while.
[[noreturn]] void StartCopy(int barrier, bool in_front, int serve_ms) {
    g_in_front = in_front;
    PlatSingleCopyActions actions;
    actions.foreground = Foreground;
    actions.post = Post;
    actions.raise = Raise;
    PlatSetSingleCopyActions(actions);
    char go;
    if (barrier >= 0) {
        (void)!::read(barrier, &go, 1);  // every copy starts when the pipe closes
    }
    HWND other = PlatRemoteFindWindow(u"Velmora", u"Velmora");
    if (other) {
        if (!PlatIsRemoteWindow(other)) ::_exit(kFailed);
        if (PlatRemoteIsForeground(other) != in_front) ::_exit(kFailed);
        if (PlatRemoteIsForeground(other))
            PlatRemoteSendMessage(other, WM_COMMAND, 108, 0);
        else if (!PlatRemoteSetForeground(other))
            ::_exit(kFailed);
        ::_exit(kHandedOver);
    }
    PlatPublishTopLevelWindow(kWindow, u"Velmora", u"Velmora");
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(serve_ms);
    while (std::chrono::steady_clock::now() < end) {
        PlatServeSingleCopy();
        if (g_command == 108 && g_message == WM_COMMAND) ::_exit(kRanAndGotCommand);
        if (g_raised) ::_exit(kRanAndWasRaised);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::_exit(kRanAlone);
}

// In a child: finds no other copy, publishes its window and tells the
// parent through `ready`.
void BecomeTheRunningCopy(int ready) {
    PlatSingleCopyActions actions;
    actions.foreground = Foreground;
    actions.post = Post;
    actions.raise = Raise;
    PlatSetSingleCopyActions(actions);
    if (PlatRemoteFindWindow(u"Velmora", u"Velmora")) ::_exit(kFailed);
    PlatPublishTopLevelWindow(kWindow, u"Velmora", u"Velmora");
    (void)!::write(ready, "r", 1);
}

int ExitCode(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class SingleCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copies of one settings file find each other; a file of our own
        // keeps this test apart from every other test running now.
        dir_ = MakeScratchFolder("velmora-single");
        ASSERT_FALSE(dir_.empty());
        ::setenv("VELMORA_REGISTRY", (dir_ + "/registry.reg").c_str(), 1);
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) runtime_ = runtime;
        PlatSingleCopyReset();
    }
    void TearDown() override {
        PlatSingleCopyReset();
        if (!runtime_.empty()) ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        ::unsetenv("VELMORA_REGISTRY");
        RemoveScratchFolder(dir_);
    }

    // Starts two copies at the same instant; their exit codes, sorted.
    std::vector<int> Race(bool in_front) {
        int barrier[2];
        EXPECT_EQ(::pipe(barrier), 0);
        pid_t copies[2];
        for (pid_t& copy : copies) {
            copy = ::fork();
            if (copy == 0) {
                ::close(barrier[1]);
                StartCopy(barrier[0], in_front, 4000);
            }
        }
        ::close(barrier[0]);
        ::close(barrier[1]);
        std::vector<int> codes = {ExitCode(copies[0]), ExitCode(copies[1])};
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    std::string dir_, runtime_;
};

TEST_F(SingleCopyTest, TwoCopiesStartedTogetherLeaveOneRunning) {
    for (int round = 0; round < 25; ++round) {
        bool in_front = round % 2 == 0;
        std::vector<int> codes = Race(in_front);
        // One ran and got This Week (it was in front) or was raised; the
        // other handed over and ended.
        int ran = in_front ? kRanAndGotCommand : kRanAndWasRaised;
        ASSERT_EQ(codes, (std::vector<int>{ran, kHandedOver})) << "round " << round;
    }
}

TEST_F(SingleCopyTest, ASocketLeftByACrashedCopyIsCleanedUp) {
    pid_t crashed = ::fork();
    if (crashed == 0) StartCopy(-1, true, 60000);
    // Wait until it serves, then kill it without any clean-up.
    std::string socket = PlatSingleCopySocketPath();
    ASSERT_FALSE(socket.empty());
    struct stat st {};
    for (int i = 0; i < 250 && ::lstat(socket.c_str(), &st) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(crashed, SIGKILL);
    EXPECT_EQ(ExitCode(crashed), -SIGKILL);
    ASSERT_EQ(::lstat(socket.c_str(), &st), 0) << "the dead copy's socket is still there";
    EXPECT_TRUE(S_ISSOCK(st.st_mode));

    // The next start runs (it does not wait for the dead copy), and a start
    // after it finds it.
    std::vector<int> codes = Race(true);
    EXPECT_EQ(codes, (std::vector<int>{kRanAndGotCommand, kHandedOver}));
}

TEST_F(SingleCopyTest, AloneTheProgramFindsNoOtherCopy) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PlatRemoteFindWindow(u"Velmora", u"Velmora"), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
        << "no waiting when alone";
    EXPECT_FALSE(PlatIsRemoteWindow(kWindow));
    EXPECT_FALSE(PlatRemoteIsForeground(kWindow));
    EXPECT_FALSE(PlatRemoteSetForeground(kWindow));
}

// Only commands cross, names must match, and without XDG_RUNTIME_DIR the
// socket lives in a private folder under /tmp.
// Only what a second start sends crosses: This Week (108). Other
// messages and other commands of another process are refused.
TEST_F(SingleCopyTest, OnlyThisWeekCrossesToTheRunningCopy) {
    ::unsetenv("XDG_RUNTIME_DIR");
    int to_parent[2];
    ASSERT_EQ(::pipe(to_parent), 0);
    pid_t running = ::fork();
    if (running == 0) {
        BecomeTheRunningCopy(to_parent[1]);
        for (int i = 0; i < 3000; ++i) {
            PlatServeSingleCopy();
            if (g_message == WM_USER + 1) ::_exit(kFailed);
            if (g_message == WM_COMMAND) ::_exit(g_command == 108 ? kRanAndGotCommand : kFailed);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::_exit(kRanAlone);
    }
    char ready;
    ASSERT_EQ(::read(to_parent[0], &ready, 1), 1);
    EXPECT_EQ(PlatRemoteFindWindow(u"HHTaskBar", u""), nullptr);
    HWND other = PlatRemoteFindWindow(u"Velmora", u"Velmora");
    ASSERT_NE(other, nullptr);
    PlatRemoteSendMessage(other, WM_USER + 1, 0, 0);
    PlatRemoteSendMessage(other, WM_COMMAND, 40007, 0);
    PlatRemoteSendMessage(other, WM_COMMAND, 108, 0x1234);
    EXPECT_EQ(ExitCode(running), kRanAndGotCommand);

    struct stat st {};
    std::string folder = "/tmp/velmora-" + std::to_string(::getuid());
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A local client that sends its request a byte every 150 ms held the UI
// thread for the whole request. The running copy's serving never takes
// long however the client behaves, the trickling client is dropped at its
// deadline, and a second start is still answered meanwhile.
TEST_F(SingleCopyTest, ASlowClientNeverHoldsTheRunningCopy) {
    int to_parent[2];
    ASSERT_EQ(::pipe(to_parent), 0);
    pid_t running = ::fork();
    if (running == 0) {
        BecomeTheRunningCopy(to_parent[1]);
        auto longest = std::chrono::steady_clock::duration::zero();
        // Serves on after the command, while the slow client goes on.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        while (std::chrono::steady_clock::now() < end) {
            auto start = std::chrono::steady_clock::now();
            PlatServeSingleCopy();
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (longest >= std::chrono::milliseconds(50)) ::_exit(kFailed);
        ::_exit(g_message == WM_COMMAND && g_command == 108 ? kRanAndGotCommand : kRanAlone);
    }
    char ready;
    ASSERT_EQ(::read(to_parent[0], &ready, 1), 1);

    const int slow = PlatConnectSingleCopySocket();
    ASSERT_GE(slow, 0);
    bool dropped = false;
    std::thread trickle([&] {
        for (int i = 0; i < 12 && !dropped; ++i) {
            char byte = 0;
            if (::send(slow, &byte, 1, MSG_NOSIGNAL) != 1) dropped = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    HWND other = PlatRemoteFindWindow(u"Velmora", u"Velmora");
    EXPECT_NE(other, nullptr);
    if (other) PlatRemoteSendMessage(other, WM_COMMAND, 108, 0);
    trickle.join();
    EXPECT_TRUE(dropped) << "the slow client was served to the end";
    ::close(slow);
    EXPECT_EQ(ExitCode(running), kRanAndGotCommand);
}

// A running copy asleep in the loop's wait, with nothing due, is woken by
// a second start at its socket (it does not poll the socket) and gets the
// command handed over.
TEST_F(SingleCopyTest, ASecondStartWakesACopyAsleepWithoutATimeout) {
    int to_parent[2];
    ASSERT_EQ(::pipe(to_parent), 0);
    pid_t running = ::fork();
    if (running == 0) {
        BecomeTheRunningCopy(to_parent[1]);
        // The wake pipe may hold a wake from the start; only the socket
        // ends this. The bound keeps a broken wake from hanging the test.
        WakeReason why;
        do {
            why = PlatWaitForWake(-1, 20000);
        } while (why == WakeReason::kWakePipe);
        if (why != WakeReason::kWatchedFd) ::_exit(kFailed);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < end) {
            PlatServeSingleCopy();
            if (g_command == 108 && g_message == WM_COMMAND) ::_exit(kRanAndGotCommand);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::_exit(kRanAlone);
    }
    char ready;
    ASSERT_EQ(::read(to_parent[0], &ready, 1), 1);
    HWND other = PlatRemoteFindWindow(u"Velmora", u"Velmora");
    EXPECT_NE(other, nullptr);
    if (other) PlatRemoteSendMessage(other, WM_COMMAND, 108, 0);
    EXPECT_EQ(ExitCode(running), kRanAndGotCommand);
}

// A runtime folder that others may enter is not used for the socket; the
// private folder under /tmp takes its place, as without XDG_RUNTIME_DIR.
TEST_F(SingleCopyTest, AnOpenRuntimeFolderIsNotUsed) {
    const std::string fallback = "/tmp/velmora-" + std::to_string(::getuid()) + "/";
    const std::string open_folder = dir_ + "/open", private_folder = dir_ + "/private";
    ASSERT_EQ(::mkdir(open_folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open_folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(private_folder.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", open_folder.c_str(), 1);
    EXPECT_EQ(PlatSingleCopySocketPath().rfind(fallback, 0), 0u) << PlatSingleCopySocketPath();
    ::setenv("XDG_RUNTIME_DIR", private_folder.c_str(), 1);
    EXPECT_EQ(PlatSingleCopySocketPath().rfind(private_folder + "/", 0), 0u);
}

// A runtime folder too deep for a socket address (a package build in a
// deep folder, a long home): the copies still meet there, and a start
// alone does not wait.
TEST_F(SingleCopyTest, ARuntimeFolderTooDeepForASocketAddressStillWorks) {
    std::string deep = dir_;
    for (int level = 0; level < 3; ++level) {
        deep += "/" + std::string(60, 'a' + level);
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    }
    ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    ASSERT_GE(PlatSingleCopySocketPath().size(), sizeof(sockaddr_un{}.sun_path));
    EXPECT_EQ(PlatSingleCopySocketPath().rfind(deep + "/", 0), 0u);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PlatRemoteFindWindow(u"Velmora", u"Velmora"), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
        << "no waiting when alone";
    PlatSingleCopyReset();
    EXPECT_EQ(Race(true), (std::vector<int>{kRanAndGotCommand, kHandedOver}));
}

}  // namespace
