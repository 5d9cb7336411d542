// SPDX-License-Identifier: MIT
// The real program with its desktop window under Xvfb: start, tap to turn
// a page, press Right, close, and start again at the same place. Skipped
// when Xvfb or xdotool is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/e2e/reader_fixture.h"

extern char** environ;

namespace {

using namespace e2e;

INSTANTIATE_TEST_SUITE_P(Backends, ReaderOnXvfb, ::testing::Values("x11", "sdl"), BackendName);

TEST_P(ReaderOnXvfb, TapRightCloseAndStartAgainAtTheSamePlace) {
    pid_t pid = 0;
    std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window named Velmora (the program "
                                 << (pid < 0 ? "ended" : "hangs") << ")";
    std::this_thread::sleep_for(500ms);
    const std::string settings0 = ReadFile(dir_ + "/registry.reg");

    // A tap in the lower half of the page turns it forward.
    Capture("xdotool mousemove --window " + window + " 200 500 click 1");
    std::this_thread::sleep_for(300ms);
    // Real (XTEST) key events go to the focused window; there is no window
    // manager to give it the focus.
    Capture("xdotool windowfocus --sync " + window + " key Right");
    std::this_thread::sleep_for(300ms);
    Capture("xdotool mousemove --window " + window + " 200 500 click 1");
    std::this_thread::sleep_for(500ms);
    const std::string before = Screenshot(window, "before");
    Close(pid);

    const std::string settings1 = ReadFile(dir_ + "/registry.reg");
    const std::string lesson = ValueLine(settings1, "Lesson");
    const std::string position = ValueLine(settings1, "LastPosition");
    ASSERT_FALSE(lesson.empty()) << settings1;
    ASSERT_FALSE(position.empty()) << settings1;
    EXPECT_NE(position, "\"LastPosition\"=dword:00000000") << "the tap did not turn the page";
    // Right chose an article explicitly: bit 2 of Flags.
    const std::string flags = ValueLine(settings1, "Flags");
    ASSERT_GT(flags.size(), 8u);
    EXPECT_NE(std::stoul(flags.substr(flags.size() - 8), nullptr, 16) & 0x4, 0u) << flags;

    window = Start(&pid);
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(500ms);
    const std::string after = Screenshot(window, "after");
    Close(pid);
    const std::string settings2 = ReadFile(dir_ + "/registry.reg");
    EXPECT_EQ(ValueLine(settings2, "Lesson"), lesson) << settings1 << "\n" << settings2;
    EXPECT_EQ(ValueLine(settings2, "LastPosition"), position);
    if (!before.empty() && !after.empty()) {
        EXPECT_TRUE(before == after) << "the page looks different";
    }
}

// The colour of one pixel of a PNG, as ImageMagick writes it ("srgb(...)").
std::string PixelOf(const std::string& png, int x, int y) {
    return Capture("convert '" + png + "' -format '%[pixel:p{" + std::to_string(x) + "," +
                   std::to_string(y) + "}]' info: 2>/dev/null");
}

// Without a window manager the window's top carries the program's own
// title strip; under one that draws a title bar (openbox) the strip is left
// out and the page starts at the top.
TEST_P(ReaderOnXvfb, OneTitleBarUnderADecoratingWindowManager) {
    if (!OnPath("openbox") || !OnPath("convert")) GTEST_SKIP() << "openbox or convert is missing";
    std::string strip, page;
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "openbox" : "no window manager");
        pid_t manager = -1;
        if (managed) {
            manager = Spawn({"openbox", "--sm-disable"});
            ASSERT_GT(manager, 0);
            std::this_thread::sleep_for(1500ms);
        }
        pid_t pid = 0;
        const std::string window = Start(&pid);
        ASSERT_FALSE(window.empty());
        std::this_thread::sleep_for(1500ms);
        const std::string png = dir_ + (managed ? "/managed.png" : "/bare.png");
        Capture("import -window " + window + " '" + png + "' 2>/dev/null");
        // Halfway across the top strip's height, clear of its icon and title.
        const std::string top = PixelOf(png, 300, 10);
        (managed ? page : strip) = top;
        Close(pid);
        if (manager > 0) {
            kill(manager, SIGTERM);
            int status;
            WaitFor(manager, &status, 5s);
        }
    }
    EXPECT_FALSE(strip.empty());
    EXPECT_NE(strip, page) << "the strip is there in both";
    EXPECT_EQ(page, "srgb(255,255,255)") << "the page does not start at the top";
}

// Behind another window, a second start brings the reader forward with its
// article unchanged, and the keys reach it again: there is no window
// manager here to hand the focus back.
TEST_P(ReaderOnXvfb, ASecondStartBringsABackgroundReaderForwardWithItsArticle) {
    if (!OnPath("xmessage")) GTEST_SKIP() << "xmessage is not installed";
    // Article 1, chosen: the start does not open this week's article.
    std::ofstream(dir_ + "/registry.reg", std::ios::app) << "\"Lesson\"=dword:00000001\n"
                                                         << "\"Flags\"=dword:d1140044\n";
    pid_t pid = 0;
    const std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    std::this_thread::sleep_for(500ms);
    Capture("xdotool windowfocus --sync " + window + " key Right");  // article 2, chosen
    std::this_thread::sleep_for(300ms);

    // Another window takes the focus.
    const pid_t other = Spawn({"xmessage", "-geometry", "+0+0", "another window"});
    ASSERT_GT(other, 0);
    std::string otherWindow;
    for (int i = 0; i < 100 && otherWindow.empty(); ++i) {
        otherWindow = Capture("xdotool search --onlyvisible --name '^xmessage$' | head -1");
        if (otherWindow.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(otherWindow.empty()) << "xmessage shows no window";
    Capture("xdotool windowfocus --sync " + otherWindow);
    ASSERT_EQ(Capture("xdotool getwindowfocus"), otherWindow);

    const pid_t second = Spawn({program_, "--backend", backend_});
    int status = -1;
    ASSERT_TRUE(WaitFor(second, &status, 15s)) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string focused;
    for (int i = 0; i < 50 && focused != window; ++i) {
        std::this_thread::sleep_for(100ms);
        focused = Capture("xdotool getwindowfocus");
    }
    EXPECT_EQ(focused, window) << "the reader did not take the focus";
    // A key without choosing a window goes where the focus is: article 3.
    // Wait for the page to change, so the end does not overtake the key.
    const std::string shown = Screenshot(window, "focused");
    Capture("xdotool key Right");
    for (int i = 0; i < 50 && Screenshot(window, "turned") == shown; ++i)
        std::this_thread::sleep_for(100ms);
    Close(pid);
    kill(other, SIGTERM);
    waitpid(other, nullptr, 0);

    const std::string settings = ReadFile(dir_ + "/registry.reg");
    EXPECT_EQ(ValueLine(settings, "Lesson"), "\"Lesson\"=dword:00000003") << settings;
}

// A reader left idle sleeps until something happens; a second start's
// request at the socket still wakes it: the second start hands over and
// ends, and the reader stays the only window.
TEST_P(ReaderOnXvfb, ASecondStartReachesAReaderThatSatIdle) {
    pid_t pid = 0;
    const std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    std::this_thread::sleep_for(1500ms);  // no input, nothing posted

    const pid_t second = Spawn({program_, "--backend", backend_});
    int status = -1;
    ASSERT_TRUE(WaitFor(second, &status, 15s)) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Capture("xdotool search --onlyvisible --name 'Velmora$' | wc -l"), "1");
    EXPECT_EQ(kill(pid, 0), 0) << "the running reader ended";
    Close(pid);
}

// The desktop's title names the article shown before the program's name,
// from the start and after each move, in _NET_WM_NAME and WM_NAME alike
// (UTF-8, the dash kept).
TEST_P(ReaderOnXvfb, TheTitleNamesTheArticleAfterEachMove) {
    if (!OnPath("xprop")) GTEST_SKIP() << "xprop is not installed";
    std::ofstream(dir_ + "/registry.reg", std::ios::app) << "\"Lesson\"=dword:00000001\n"
                                                         << "\"Flags\"=dword:d1140044\n";
    pid_t pid = 0;
    const std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    // The property's value as xprop shows it, between its quotes.
    auto title = [&](const char* property) {
        const std::string line =
            Capture("LANG=C.UTF-8 xprop -notype -id " + window + " " + property);
        const size_t first = line.find('"'), last = line.rfind('"');
        return first < last ? line.substr(first + 1, last - first - 1) : line;
    };
    auto expected = [&](int article) {
        return Capture("'" + program_ + "' --print " + std::to_string(article) + " | head -1") +
               " \u2013 Velmora";
    };
    for (int article = 1; article <= 3; ++article) {
        SCOPED_TRACE("article " + std::to_string(article));
        if (article > 1) Capture("xdotool windowfocus --sync " + window + " key Right");
        std::string shown;
        for (int i = 0; i < 50 && shown != expected(article); ++i) {
            std::this_thread::sleep_for(100ms);
            shown = title("_NET_WM_NAME");
        }
        EXPECT_EQ(shown, expected(article));
        EXPECT_EQ(title("WM_NAME"), expected(article));
    }
    Close(pid);
}

// The X11 window's icon reaches a pager that reads only WM_HINTS: its
// pixmap and mask are _NET_WM_ICON's 32 px picture, pixel for pixel.
TEST_P(ReaderOnXvfb, TheWindowHintsCarryTheIcon) {
    if (backend_ != "x11") GTEST_SKIP() << "SDL writes the window's hints itself";
    pid_t pid = 0;
    const std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    // The icon follows the first frame.
    std::string shown;
    for (int i = 0; i < 50 && shown.rfind("32 32 ", 0) != 0; ++i) {
        std::this_thread::sleep_for(100ms);
        shown = Capture(std::string(X_SENDER_PATH) + " hints-icon " + window);
    }
    Close(pid);
    std::istringstream fields(shown);
    int width = 0, height = 0, masked = 0, differ = -1;
    fields >> width >> height >> masked >> differ;
    EXPECT_EQ(width, 32) << shown;
    EXPECT_EQ(height, 32) << shown;
    EXPECT_GT(masked, 200) << "the picture is in the mask: " << shown;
    EXPECT_LT(masked, 32 * 32) << "the corners are not: " << shown;
    EXPECT_EQ(differ, 0) << shown;
}

// Under a window manager (openbox) the window opens where it was moved
// to, and a maximised window comes back maximised; taken back to its
// normal size it is where and as large as before.
TEST_P(ReaderOnXvfb, TheWindowComesBackWhereAndAsItWas) {
    if (!OnPath("openbox") || !OnPath("xprop") || !OnPath("xwininfo"))
        GTEST_SKIP() << "openbox, xprop or xwininfo is missing";
    const pid_t manager = Spawn({"openbox", "--sm-disable"});
    ASSERT_GT(manager, 0);
    std::this_thread::sleep_for(1500ms);
    auto corner = [&](const std::string& window) {
        return Capture("xwininfo -id " + window + " | grep -E 'Absolute|Width|Height'");
    };
    auto maximised = [&](const std::string& window) {
        return Capture("xprop -id " + window + " _NET_WM_STATE").find("MAXIMIZED_HORZ") !=
               std::string::npos;
    };
    // Double clicks on the title bar (above the window's corner) toggle
    // the maximised state under openbox.
    auto toggle = [&](const std::string& window) {
        const std::string info = Capture("xwininfo -id " + window);
        const size_t at = info.find("Absolute upper-left Y:");
        ASSERT_NE(at, std::string::npos) << info;
        const int top = std::stoi(info.substr(at + 22));
        Capture("xdotool mousemove --window " + window + " 150 0 mousemove_relative -- 0 " +
                std::to_string(-std::max(4, top > 20 ? 10 : top / 2)) +
                " click --repeat 2 --delay 80 1");
        std::this_thread::sleep_for(800ms);
    };

    pid_t pid = 0;
    std::string window = Start(&pid);
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(800ms);
    Capture("xdotool windowmove " + window + " 90 70");
    std::this_thread::sleep_for(500ms);
    const std::string moved = corner(window);
    Close(pid);
    window = Start(&pid);
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(corner(window), moved) << "not where it was moved to";
    toggle(window);
    ASSERT_TRUE(maximised(window)) << "the title bar's double click did not maximise";
    Close(pid);
    EXPECT_EQ(ValueLine(ReadFile(dir_ + "/registry.reg"), "WindowMaximized"),
              "\"WindowMaximized\"=dword:00000001");

    window = Start(&pid);
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(maximised(window)) << "the window came back unmaximised";
    toggle(window);
    EXPECT_FALSE(maximised(window));
    EXPECT_EQ(corner(window), moved) << "the normal size and place were not kept";
    Close(pid);
    kill(manager, SIGTERM);
    int status;
    WaitFor(manager, &status, 5s);
}

// The X server goes away under the running program (a crashed or ended
// session), with the clipboard thread running or not: the program ends by
// itself within seconds, through its exit sequence, so the place is saved.
// In the sanitizer build a use after free or a deadlock in the teardown
// shows as a bad exit or a hang.
class XServerLoss : public ReaderOnXvfbBase,
                    public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    void SetUp() override {
        backend_ = std::get<0>(GetParam());
        StartXvfb();
    }
};

TEST_P(XServerLoss, EndsTheProgramWithItsSettingsSaved) {
    const bool copy_first = std::get<1>(GetParam());
    pid_t pid = 0;
    const std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    std::this_thread::sleep_for(500ms);
    if (copy_first) {
        // Copy (its key, which does not move as the Go menu grows): our own
        // selection owner serves the text from its thread.
        Capture("xdotool windowfocus --sync " + window + " key ctrl+c");
        std::this_thread::sleep_for(500ms);
        if (OnPath("xclip")) {
            EXPECT_FALSE(
                Capture("timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null").empty())
                << "the Copy did not reach the desktop";
        }
    }
    kill(xvfb_, SIGKILL);
    waitpid(xvfb_, nullptr, 0);
    xvfb_ = -1;

    int status = -1;
    const bool ended = WaitFor(pid, &status, 5s);
    program_pid_ = -1;
    ASSERT_TRUE(ended) << "the program lives on without its X server";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string settings = ReadFile(dir_ + "/registry.reg");
    EXPECT_FALSE(ValueLine(settings, "Lesson").empty()) << "the exit sequence did not save\n"
                                                        << settings;
}

INSTANTIATE_TEST_SUITE_P(AfterCopyOrNot, XServerLoss,
                         ::testing::Combine(::testing::Values("x11", "sdl"), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, bool>>& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_copied" : "");
                         });

// Our own X11 window shows the composed frame pixel for pixel, the first
// page and a turned one, as the headless backend's pictures show it:
// composed in a shared image, and on a server without shared memory in an
// image sent with each put.
class WindowPixels : public ReaderOnXvfbBase, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        backend_ = "x11";
        if (!GetParam()) xvfbExtra_ = {"-extension", "MIT-SHM"};
        StartXvfb();
    }
};

INSTANTIATE_TEST_SUITE_P(SharedMemoryOrNot, WindowPixels, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "shared" : "sent");
                         });

TEST_P(WindowPixels, TheWindowShowsTheHeadlessPictures) {
    if (!OnPath("compare")) GTEST_SKIP() << "compare is missing";
    const std::string settings = ReadFile(dir_ + "/registry.reg");
    std::ofstream(dir_ + "/steps.txt")
        << "screenshot " << dir_ << "/headless-first.png\n"
        << "key PGDN\nscreenshot " << dir_ << "/headless-turned.png\n";
    ASSERT_EQ(Capture(program_ + " --backend headless --script '" + dir_ + "/steps.txt'; echo $?"),
              "0");
    // The window starts from the same settings.
    std::ofstream(dir_ + "/registry.reg") << settings;
    pid_t pid = 0;
    const std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    // The pixels that differ from the headless picture once the window
    // shows it, or at the end of a few seconds of a loaded machine.
    auto differing = [&](const char* page) {
        const std::string ours = dir_ + "/x11-" + page + ".png",
                          headless = dir_ + "/headless-" + page + ".png";
        std::string count;
        for (int i = 0; i < 50 && count != "0"; ++i) {
            if (i) std::this_thread::sleep_for(100ms);
            Screenshot(window, std::string("x11-") + page);
            count = Capture("compare -metric AE '" + ours + "' '" + headless + "' null: 2>&1");
        }
        return count;
    };
    EXPECT_EQ(differing("first"), "0") << "the first page differs";
    Capture("xdotool windowfocus --sync " + window + " key Next");
    EXPECT_EQ(differing("turned"), "0") << "the turned page differs";
    Close(pid);
}

// A 16-bit display: our own X11 window takes 24-bit pixels only and says
// so; a start that names no backend goes on to SDL's window.
class ReaderOnShallowXvfb : public ReaderOnXvfbBase {
protected:
    void SetUp() override {
        screen_ = "600x800x16";
        StartXvfb();
    }
};

TEST_F(ReaderOnShallowXvfb, TheStartFallsBackToSdl) {
    const std::string refused = Capture(program_ + " --backend x11 2>&1; echo \"status $?\"");
    EXPECT_NE(refused.find("not 24-bit true colour"), std::string::npos) << refused;
    EXPECT_NE(refused.find("status 1"), std::string::npos) << refused;

    pid_t pid = 0;
    const std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window on a 16-bit display";
    std::this_thread::sleep_for(300ms);
    Close(pid);
}

// Other clients on the display, against our own X11 window: input they
// send with XSendEvent, a size far beyond the screen, and the window
// destroyed under us.
class HostileClients : public ReaderOnXvfbBase {
protected:
    void SetUp() override {
        backend_ = "x11";
        StartXvfb();
        if (IsSkipped()) return;
        window_ = Start(&pid_);
        ASSERT_FALSE(window_.empty()) << "no window named Velmora";
        std::this_thread::sleep_for(500ms);
    }
    pid_t pid_ = 0;
    std::string window_;
};

TEST_F(HostileClients, SentKeysAreIgnoredAndServerKeysObeyed) {
    const std::string before = Screenshot(window_, "before");
    // xdotool with --window sends the events to the window (XSendEvent).
    Capture("xdotool key --window " + window_ + " Right Right Next");
    Capture("xdotool click --window " + window_ + " 1");
    std::this_thread::sleep_for(500ms);
    const std::string sent = Screenshot(window_, "sent");
    Capture("xdotool windowfocus --sync " + window_ + " key Right");
    std::this_thread::sleep_for(500ms);
    const std::string typed = Screenshot(window_, "typed");
    Close(pid_);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(sent == before) << "a key sent by another client turned the page";
    EXPECT_FALSE(typed == before) << "a key through the server did nothing";
}

TEST_F(HostileClients, ASizeBeyondTheScreenIsNotTakenOrKept) {
    Capture("xdotool windowsize " + window_ + " 30000 30000");
    std::this_thread::sleep_for(500ms);
    Close(pid_);
    // The screen is 600 x 800: the frame, and the size kept for the next
    // start, stay within it.
    const std::string settings = ReadFile(dir_ + "/registry.reg");
    const std::string width = ValueLine(settings, "WindowWidth");
    const std::string height = ValueLine(settings, "WindowHeight");
    ASSERT_GT(width.size(), 8u) << settings;
    ASSERT_GT(height.size(), 8u) << settings;
    EXPECT_LE(std::stoul(width.substr(width.size() - 8), nullptr, 16), 600u) << settings;
    EXPECT_LE(std::stoul(height.substr(height.size() - 8), nullptr, 16), 800u) << settings;
}

TEST_F(HostileClients, OurWindowDestroyedByAnotherClientEndsTheProgramSaved) {
    Capture("xdotool windowfocus --sync " + window_ + " key Next");
    Capture("xdotool windowclose " + window_);
    int status = -1;
    const bool ended = WaitFor(pid_, &status, 10s);
    program_pid_ = -1;
    ASSERT_TRUE(ended) << "the program runs on without its window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string settings = ReadFile(dir_ + "/registry.reg");
    EXPECT_NE(ValueLine(settings, "LastPosition"), "") << settings;
    EXPECT_NE(ValueLine(settings, "LastPosition"), "\"LastPosition\"=dword:00000000") << settings;
}

// What another client sends with XSendEvent (x_sender); false when it
// failed.
bool Send(const std::string& what) {
    return std::system((std::string(X_SENDER_PATH) + " " + what).c_str()) == 0;
}

TEST_F(HostileClients, ASentConfigureNotifyChangesNoSize) {
    const std::string before = Screenshot(window_, "before");
    ASSERT_TRUE(Send("configure " + window_ + " 3000 3000"));
    std::this_thread::sleep_for(500ms);
    const std::string after = Screenshot(window_, "after");
    Close(pid_);
    EXPECT_TRUE(after == before) << "the page changed";
    const std::string settings = ReadFile(dir_ + "/registry.reg");
    EXPECT_EQ(ValueLine(settings, "WindowWidth"), "\"WindowWidth\"=dword:000001e0") << settings;
    EXPECT_EQ(ValueLine(settings, "WindowHeight"), "\"WindowHeight\"=dword:00000280") << settings;
}

// 50,000 exposures and 20,000 frame-extent changes cost one redraw and one
// look at the frame: a key right after them turns the page at once (each
// handled alone took seconds).
TEST_F(HostileClients, AFloodOfEventsIsHandledAsOneBatch) {
    const std::string before = Screenshot(window_, "before");
    ASSERT_TRUE(Send("expose " + window_ + " 50000"));
    ASSERT_TRUE(Send("extents " + window_ + " 20000"));
    const auto sent = std::chrono::steady_clock::now();
    Capture("xdotool windowfocus --sync " + window_ + " key Next");
    std::string after = before;
    while (after == before && std::chrono::steady_clock::now() - sent < 3s) {
        std::this_thread::sleep_for(100ms);
        after = Screenshot(window_, "after");
    }
    EXPECT_FALSE(after == before) << "no page turn within 3 s of the flood";
    Close(pid_);
}

// A start with too little room for another thread (the stack limit makes
// every new thread's stack larger than the address space): Ctrl+C finds
// no selection owner, says so once, and the program goes on and saves.
class ReaderWithoutThreads : public ReaderOnXvfb {};

INSTANTIATE_TEST_SUITE_P(Backends, ReaderWithoutThreads, ::testing::Values("x11", "sdl"),
                         BackendName);

TEST_P(ReaderWithoutThreads, ACopyWithoutTheClipboardThreadIsReportedOnce) {
    const std::string errors = dir_ + "/stderr.txt";
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &before), 0);
    rlimit huge = before;
    huge.rlim_cur = rlim_t{1} << 46;
    if (huge.rlim_max != RLIM_INFINITY && huge.rlim_max < huge.rlim_cur)
        GTEST_SKIP() << "the stack limit cannot be raised here";
    // The program's stderr goes to a file: fd 2 is pointed there while it
    // starts, and the limit is the child's alone once it runs.
    const int saved = dup(2);
    const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    setrlimit(RLIMIT_STACK, &huge);
    pid_t pid = 0;
    const std::string window = Start(&pid);
    setrlimit(RLIMIT_STACK, &before);
    dup2(saved, 2);
    close(saved);
    ASSERT_FALSE(window.empty()) << ReadFile(errors);

    for (int i = 0; i < 2; ++i) {
        Capture("xdotool windowfocus --sync " + window + " key ctrl+c");
        std::this_thread::sleep_for(300ms);
    }
    Close(pid);
    const std::string said = ReadFile(errors);
    // Each thread that could not start is told of once (SDL's window has
    // a wake thread of its own).
    std::vector<std::string> lines = {"cannot start the clipboard's X selection owner (no thread:"};
    if (backend_ == "sdl") lines.push_back("cannot start SDL's wake thread");
    for (const std::string& line : lines) {
        const size_t first = said.find(line);
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(line, first + 1), std::string::npos) << "told twice: " << said;
    }
    EXPECT_FALSE(ValueLine(ReadFile(dir_ + "/registry.reg"), "Lesson").empty());
}

// A clipboard manager of the tests' own (tests/clipboard/manager/) in
// `mode`, running until the end of the test; "ready" once it is.
class ClipboardManager {
public:
    bool Start(const char* mode) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const char* args[] = {CLIPBOARD_MANAGER_PATH, mode, nullptr};
        const int spawned = posix_spawn(&pid_, CLIPBOARD_MANAGER_PATH, &actions, nullptr,
                                        const_cast<char**>(args), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        return spawned == 0 && ReadLine() == "ready";
    }
    std::string ReadLine() {
        std::string line;
        char c;
        for (;;) {
            const ssize_t n = read(out_, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || c == '\n') break;
            line += c;
        }
        return line;
    }
    ~ClipboardManager() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// Copy from the Go menu, then the end of the program: a clipboard manager
// keeps the copy, and one that never answers does not hold the end up.
TEST_P(ReaderOnXvfb, ACopyOutlivesTheReaderUnderAClipboardManager) {
    if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
    std::ofstream(dir_ + "/registry.reg", std::ios::app) << "\"Lesson\"=dword:00000002\n"
                                                         << "\"Flags\"=dword:d1140044\n";
    const std::string printed = Capture(program_ + " --print 2");
    ASSERT_NE(printed.find("ENTER"), std::string::npos);
    auto paste = [](const char* target) {
        return Capture(std::string("timeout 5 xclip -selection clipboard -o -t ") + target +
                       " 2>/dev/null");
    };
    for (const char* mode : {"--keep", "--silent"}) {
        SCOPED_TRACE(mode);
        ClipboardManager manager;
        ASSERT_TRUE(manager.Start(mode));
        pid_t pid = -1;
        const std::string window = Start(&pid);
        ASSERT_FALSE(window.empty());
        std::this_thread::sleep_for(500ms);
        // Copy, by its key (the Go menu's entries move as it grows).
        Capture("xdotool windowfocus --sync " + window + " key ctrl+c");
        // Under load the copy may take a while.
        std::string pasted;
        for (int i = 0; i < 50 && pasted != printed; ++i) {
            std::this_thread::sleep_for(100ms);
            pasted = paste("UTF8_STRING");
        }
        ASSERT_EQ(pasted, printed) << "the copy did not reach the clipboard";

        const auto start = std::chrono::steady_clock::now();
        Close(pid);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (std::string(mode) == "--keep") {
            EXPECT_EQ(manager.ReadLine(), "saved 6");
            EXPECT_EQ(paste("UTF8_STRING"), printed);
            EXPECT_EQ(paste("text/rtf").rfind("{\\rtf1", 0), 0u);
        } else {
            EXPECT_LT(seconds, 4.0) << "the end waited too long for the manager";
            EXPECT_EQ(paste("UTF8_STRING"), "");
        }
    }
}

}  // namespace

// Without any display a desktop backend must refuse to start, with a
// message and exit status 1, instead of settling on something that shows
// nothing (SDL's offscreen driver) and running unseen until killed.
TEST(ReaderWithoutDisplay, EachDesktopBackendEndsWithAnError) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names)
        if (const char* value = getenv(name)) saved.emplace_back(name, value);
    for (const char* name : names) unsetenv(name);
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    std::vector<pid_t> pids;
    for (const char* backend : {"x11", "sdl"})
        pids.push_back(Spawn({program, "--backend", backend}));
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    for (const pid_t pid : pids) {
        ASSERT_GT(pid, 0);
        int status = -1;
        ASSERT_TRUE(WaitFor(pid, &status, 10s)) << "the program ran on without a display";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
}
