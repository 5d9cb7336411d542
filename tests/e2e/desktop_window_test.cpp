// SPDX-License-Identifier: MIT
// End to end on a real X display: each desktop backend under Xvfb opens its
// window, xdotool clicks a button of a dialog, and the click arrives as the
// button's command. Skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/windows.h"
#include "platform/backend/start.h"
#include "platform/user/hooks.h"

extern char** environ;

// Under the leak checker: the desktop libraries SDL loads (D-Bus, the
// display drivers it opens and closes again) keep blocks of their own
// until exit; they are not the program's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libasan.so\nleak:<unknown module>\n";
}

namespace {

bool Installed(const char* program) {
    std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Xvfb on a display number it picks itself (-displayfd), so runs side by
// side never race for one.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x800x24",
                     "-nolisten", "tcp"});
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return false;
        }
        display = ":" + number;
        return true;
    }
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

int g_clicked = 0;
pid_t g_xdotool = -1;
POINT g_target{};

BOOL ClickDialogProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetTimer(h, 1, 15000, nullptr);  // give up after 15 s
        return TRUE;
    }
    if (msg == WM_TIMER) {
        EndDialog(h, -2);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == 77) {
        ++g_clicked;
        EndDialog(h, 77);
        return TRUE;
    }
    return FALSE;
}

// Once the dialog is on the screen, xdotool clicks the button's centre in
// the window's own coordinates.
void StartClicker(void*) {
    if (g_xdotool >= 0) return;
    HWND dlg = GetForegroundWindow();
    HWND button = dlg ? GetDlgItem(dlg, 77) : nullptr;
    if (!button) return;
    RECT r;
    GetWindowRect(button, &r);
    g_target = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    g_xdotool = Spawn({"xdotool", "search", "--sync", "--name", "^Velmora$", "mousemove",
                       "--window", "%1", std::to_string(g_target.x), std::to_string(g_target.y),
                       "sleep", "0.3", "mousedown", "1", "sleep", "0.1", "mouseup", "1"});
}

class DesktopWindow : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Backends, DesktopWindow, ::testing::Values("x11", "sdl"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_P(DesktopWindow, AClickOnTheWindowReachesTheButton) {
    g_clicked = 0;
    g_xdotool = -1;
    if (!Installed("Xvfb") || !Installed("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    Xvfb x;
    if (!x.Start()) GTEST_SKIP() << "Xvfb does not start here";
    setenv("DISPLAY", x.display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    BackendOptions options;
    std::string error;
    ASSERT_TRUE(PlatStartBackend(GetParam(), options, &error)) << error;

    // Dialog: a caption, one push button (id 77).
    std::vector<WORD> t;
    auto w = [&](unsigned v) { t.push_back(static_cast<WORD>(v)); };
    auto d = [&](DWORD v) {
        w(v & 0xFFFF);
        w(v >> 16);
    };
    auto s = [&](const std::u16string& str) {
        for (char16_t c : str) w(c);
        w(0);
    };
    d(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER | DS_SETFONT);
    d(0);
    w(1);
    w(0);
    w(0);
    w(120);
    w(60);
    w(0);
    w(0);
    s(u"Click me");
    w(8);
    s(u"System");
    if (t.size() % 2) w(0);
    d(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    d(0);
    w(20);
    w(15);
    w(80);
    w(20);
    w(77);
    w(0xFFFF);
    w(0x80);
    s(u"Press");
    w(0);

    PlatAddIdleSource(StartClicker, nullptr);
    INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()),
                                        nullptr, ClickDialogProc, 0);
    PlatRemoveIdleSource(StartClicker, nullptr);
    if (g_xdotool > 0) waitpid(g_xdotool, nullptr, 0);
    PlatStopBackend();
    x.Stop();
    EXPECT_EQ(r, 77) << "the click at " << g_target.x << "," << g_target.y
                     << " did not reach the button";
    EXPECT_EQ(g_clicked, 1);
}

}  // namespace
