// SPDX-License-Identifier: MIT
// The frame of the running program: the main window and its bar, the "Go"
// menu's check marks, the single copy and the ways the program ends.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/appstate.h"
#include "index/navigation.h"
#include "shell/app.h"
#include "shell/mainwnd.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

// Runs the real program under test: a test stores settings, queues steps with Step, and then calls
// Run, which starts the program, lets the steps act inside its message loop and returns the exit
// code. The steps look at the live windows and at the shared AppState, while stored settings are
// read back after Run, since the program writes them when it exits. Steps capture locals by
// reference, so Run has to return before those locals go out of scope. Two tests also start the
// built program as a separate process and hand it this process's environment.
extern char** environ;

namespace apptest {
namespace {

using ShellTest = AppTest;

// Looks the item up by command id, not by position, and masks out everything but the check bit. It
// reads the live menu, so it belongs inside a step.
bool Checked(UINT command) {
    return (GetMenuState(GetGoMenu(), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST_F(ShellTest, TheMainWindowShowsTheArticleBelowOrBesideItsBar) {
    struct Case {
        const char* version;
        int storedBarOnBottom;
        // The expected side follows from version and setting together: 4.20 with 0 stored puts the
        // bar on top, 4.21 with 0 stored puts it at the bottom, and a stored 1 puts it at the
        // bottom even on 4.20.
        bool barOnBottom;
    } cases[] = {{"4.20", 0, false}, {"4.21", 0, true}, {"5.0", 0, true}, {"4.20", 1, true}};
    for (const Case& c : cases) {
        setenv("VELMORA_OS_VERSION", c.version, 1);
        StoreFaceName();
        // This setting lies under a key that is named explicitly; the calls that store Flags or
        // Lesson leave the key argument out.
        StoreNumber(u"MenuBarOnBottom", c.storedBarOnBottom, u"software\\Quillane");
        Step([&] {
            HWND w = MainWindow();
            // A failed ASSERT leaves only this lambda, not the test, so Run below is still
            // reached.
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(FindWindowW(u"Velmora", u"Velmora"), w);
            EXPECT_EQ(AppState.MenuBarOnBottom != 0, c.barOnBottom) << c.version;
            ASSERT_NE(AppState.bar, nullptr);
            EXPECT_GT(AppState.barHeight, 0);
            ASSERT_NE(AppState.view, nullptr);
            RECT client;
            GetClientRect(w, &client);
            // A bar on top pushes the page down by its own height, and a bar at the bottom leaves
            // the page at 0. The page height is the client height less the bar in both cases.
            EXPECT_EQ(AppState.view->y, c.barOnBottom ? 0 : AppState.barHeight);
            EXPECT_EQ(AppState.view->height, client.bottom - AppState.barHeight);
            EXPECT_NE(GetGoMenu(), nullptr);
            // The page shows text: something on it is not white.
            bool inked = false;
            // Samples every second pixel in both directions over the top 120 rows of the page and
            // stops at the first one that is not pure white.
            for (int y = AppState.view->y; y < AppState.view->y + 120 && !inked; y += 2)
                for (int x = 0; x < client.right && !inked; x += 2)
                    inked = ScreenPixel(x, y) != RGB(255, 255, 255);
            EXPECT_TRUE(inked) << "the page is blank";
        });
        // Runs once per case within the loop body, because the step holds a reference to this
        // iteration's case.
        EXPECT_EQ(Run(), 0);
    }
}

TEST_F(ShellTest, FullScreenOnAnOldSystemHidesTheCommandBar) {
    setenv("VELMORA_OS_VERSION", "4.20", 1);
    StoreFaceName();
    StoreNumber(u"FullScreen", 1, u"software\\Quillane");
    Step([&] {
        EXPECT_EQ(FullScreen, 1);
        EXPECT_EQ(AppState.MenuBarOnBottom, 0);
        // The bar still has to exist in full screen; it is hidden, not left out. The window then
        // starts at row 0.
        ASSERT_NE(AppState.bar, nullptr);
        EXPECT_FALSE(IsWindowVisible(AppState.bar));
        RECT r;
        GetWindowRect(MainWindow(), &r);
        EXPECT_EQ(r.top, 0);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(ShellTest, FullScreenHidesTheTaskbarForTheRunOnly) {
    StoreFaceName();
    StoreNumber(u"FullScreen", 1, u"software\\Quillane");
    HWND taskbar = nullptr;
    Step([&] {
        taskbar = TaskbarWindow;
        ASSERT_NE(taskbar, nullptr) << "no taskbar window";
        EXPECT_FALSE(IsWindowVisible(taskbar));
    });
    bool shownAgain = false;
    // If the step never got a taskbar handle, shownAgain stays false and the last check fails too,
    // without a null handle being asked for its visibility.
    afterExit = [&] { shownAgain = taskbar && IsWindowVisible(taskbar); };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(shownAgain);
}

TEST_F(ShellTest, FlagsDecideTheScrollBar) {
    struct Case {
        uint32_t flags;
        // The three values differ only in their low byte: 0x40 or 0x80 alone is enough for the
        // scroll bar, and with neither the window lacks WS_VSCROLL.
        bool scrollBar;
    } cases[] = {{0xD1140040u, true}, {0xD1140080u, true}, {0xD1140000u, false}};
    for (const Case& c : cases) {
        StoreFaceName();
        StoreNumber(u"Flags", c.flags);
        Step([&] {
            const LONG style = GetWindowLongW(MainWindow(), GWL_STYLE);
            EXPECT_EQ((style & WS_VSCROLL) != 0, c.scrollBar) << std::hex << c.flags;
        });
        EXPECT_EQ(Run(), 0);
    }
}

// Two runs share one store. The first switches the flag on and saves it at exit; the second must
// start from that saved bit and switch it off again, so nothing may reset Flags between them.
TEST_F(ShellTest, ReverseFlipsItsCheckMarkAndFlagsTogether) {
    StoreFaceName();
    Step([&] {
        EXPECT_FALSE(Checked(kCmdReverse));
        Command(kCmdReverse);
    });
    // The result is checked in a step of its own, which gives the message loop a turn after the
    // command.
    Step([&] {
        EXPECT_TRUE(Checked(kCmdReverse));
        EXPECT_NE(AppState.Flags & kFlagReverse, 0u);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(StoredNumber(u"Flags") & kFlagReverse, 0u);

    Step([&] {
        EXPECT_TRUE(Checked(kCmdReverse));  // follows the stored bit at start
        Command(kCmdReverse);
    });
    Step([&] {
        EXPECT_FALSE(Checked(kCmdReverse));
        EXPECT_EQ(AppState.Flags & kFlagReverse, 0u);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(ShellTest, BookmarkCheckFollowsTheCurrentArticle) {
    StoreFaceName();
    // The list is made of 16-bit numbers, low byte first, closed by a zero: these bytes mean
    // article 7, then the end. Adding article 8 gives 7, 8, 0, the six bytes expected after the
    // run.
    StoreBytes(u"Bookmarks", {7, 0, 0, 0});
    Step([&] {
        ASSERT_EQ(OpenArticle(MainWindow(), 7, 0, 0), 0);
        EXPECT_TRUE(Checked(kCmdBookmark));
        ASSERT_EQ(OpenArticle(MainWindow(), 8, 0, 0), 0);
        EXPECT_FALSE(Checked(kCmdBookmark));
        Command(kCmdBookmark);
    });
    Step([&] {
        EXPECT_TRUE(Checked(kCmdBookmark));
        EXPECT_EQ(AppState.bookmarkCount, 2);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredBytes(u"Bookmarks"), (std::vector<uint8_t>{7, 0, 8, 0, 0, 0}));
}

TEST_F(ShellTest, TheIndexCancelledOrLeftOnTheCurrentArticleOpensNothing) {
    StoreFaceName();
    struct Case {
        int command;  // the index's command: menu item or tool button
        int answer;   // how the reader leaves the dialog
    } cases[] = {{kCmdIndex, IDCANCEL}, {kCmdChooseArticle, IDOK}};
    for (const Case& c : cases) {
        bool dialogSeen = false;
        Step([&] {
            ASSERT_EQ(OpenArticle(MainWindow(), 12, 0, 0), 0);
            // Moves the page off its first line where the article is long enough, so that opening
            // the article afresh would show. The limit keeps the value valid for a short article,
            // and the same expression is used for the check.
            AppState.view->topLine = std::min<uint16_t>(3, AppState.view->largestTopLine);
            // Differs from the open article 12, so a needless open that recorded the previous
            // article would be noticed.
            AppState.PreviousLesson = 9;
            Command(c.command);
        });
        Step([&] {  // runs inside the dialog's loop
            HWND dialog = GetActiveWindow();
            dialogSeen = dialog && dialog != MainWindow();
            // Posted, not sent, so this step returns before the dialog acts on the answer. Without
            // a dialog nothing is posted, and the next step reports it.
            if (dialogSeen) PostMessageW(dialog, WM_COMMAND, c.answer, 0);
        });
        Step([&] {
            EXPECT_TRUE(dialogSeen) << "no index dialog";
            EXPECT_EQ(AppState.Lesson, 12);
            EXPECT_EQ(AppState.view->topLine, std::min<uint16_t>(3, AppState.view->largestTopLine));
            EXPECT_EQ(AppState.PreviousLesson, 9);
        });
        EXPECT_EQ(Run(), 0);
    }
}

TEST_F(ShellTest, ThisWeekAlwaysRecomputes) {
    StoreFaceName();
    StoreNumber(u"Lesson", 3);
    StoreNumber(u"Flags", 0xD1140040u | kFlagExplicitArticle);
    Step([&] {
        EXPECT_EQ(AppState.Lesson, 3);  // the explicit choice is reopened
        Command(kCmdThisWeek);
    });
    Step([&] {
        EXPECT_EQ(AppState.Flags & kFlagExplicitArticle, 0u);
        // The article depends on the day the test runs and could even be 3 again, so only the
        // cleared flag and the range 1 to 56 can be checked.
        EXPECT_GE(AppState.Lesson, 1);
        EXPECT_LE(AppState.Lesson, 56);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(ShellTest, TheTodayCommandLineIsTheWholeLineInAnyCase) {
    struct Case {
        const char16_t* line;
        bool today;
    } cases[] = {{u"/today", true},   {u"/TODAY", true}, {u"--today", true}, {u"/today ", false},
                 {u"/todayx", false}, {u"", false},      {nullptr, false}};
    for (const Case& c : cases) EXPECT_EQ(IsTodayCommandLine(c.line), c.today);

    StoreFaceName();
    StoreNumber(u"Lesson", 3);
    StoreNumber(u"Flags", 0xD1140040u | kFlagExplicitArticle);
    bool thisWeekAsked = false;
    uint32_t flags = 0;
    Step([&] {
        thisWeekAsked = AppState.thisWeekAsked;
        flags = AppState.Flags;
    });
    EXPECT_EQ(Run(u"/Today"), 0);
    EXPECT_TRUE(thisWeekAsked);
    EXPECT_EQ(flags & kFlagExplicitArticle, 0u);
}

TEST_F(ShellTest, UnknownCommandsGoToTheDefaultProcedure) {
    StoreFaceName();
    Step([&] {
        // A return of 1 means the command was not handled here, and 0 means it was. The flag check
        // below proves that Reverse really ran and was not just reported as handled.
        EXPECT_EQ(DispatchCommand(MainWindow(), 4242), 1);
        EXPECT_EQ(DispatchCommand(MainWindow(), MAKEWPARAM(kCmdReverse, 1)),
                  0);  // high word ignored
        EXPECT_NE(AppState.Flags & kFlagReverse, 0u);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(ShellTest, ASecondCopyInThisProcessHandsOverAndEnds) {
    StoreFaceName();
    StoreNumber(u"Lesson", 3);
    StoreNumber(u"Flags", 0xD1140040u | kFlagExplicitArticle);
    int second = -1;
    Step([&] {
        SetForegroundWindow(MainWindow());
        // The second copy zeroes the program-wide record that, in this one
        // process, it shares with the first: the first copy's reading view
        // is no longer referenced afterwards, so release it here.
        TextView* firstView = AppState.view;
        second = AppMain(GetModuleHandleW(nullptr), nullptr, u"", SW_SHOW);
        if (firstView && AppState.view != firstView) DestroyTextView(firstView, true);
    });
    Step([&] {
        // The window in front was sent This Week.
        EXPECT_EQ(AppState.Flags & kFlagExplicitArticle, 0u);
        EXPECT_NE(AppState.view, nullptr);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(second, 0);
}

// A second program started while the running copy is behind another window
// brings it forward; only a start with /today (the desktop entry's This Week
// action) also has it open this week's article.
TEST_F(ShellTest, ASecondStartBehindAnotherWindowOpensThisWeekOnlyWithToday) {
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    // Skips before any setting is stored or any step queued when the program has not been built.
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "no program at " << program;
    const struct {
        const char* label;
        bool thisWeek;
    } cases[] = {{"without /today", false}, {"with /today", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StoreFaceName();
        StoreNumber(u"Lesson", 3);
        StoreNumber(u"Flags", 0xD1140040u | kFlagExplicitArticle);
        HWND front = nullptr;
        pid_t child = 0;
        // A status of -1 does not read as a normal exit, so a program that was never started or
        // never collected fails the WIFEXITED check at the end.
        int status = -1, turns = 0;
        Step([&] {
            front = CreateWindowExW(0, u"Static", u"in front", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                    100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(front, nullptr);
            SetForegroundWindow(front);
            // The case means something only while the running copy is not in front.
            ASSERT_NE(GetForegroundWindow(), MainWindow());
            // "--backend headless" alone, or with /today after it.
            char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--backend"),
                            const_cast<char*>("headless"),
                            c.thisWeek ? const_cast<char*>("/today") : nullptr, nullptr};
            // Has to be set before the spawn, because the child gets the environment as it stands
            // at that moment.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
        });
        // The loop keeps turning (the running copy answers from it) until
        // the second program has ended.
        std::function<void()> wait = [&] {
            // No child was started. Going on would call waitpid with 0, which waits for any child
            // in the process group instead of a particular one.
            if (child <= 0) return;
            // With WNOHANG the call returns 0 at once while the child is still running, so the
            // loop is not blocked and can answer the second program.
            if (waitpid(child, &status, WNOHANG) == child) return;
            if (++turns > 400) {
                kill(child, SIGKILL);
                // Collects the killed child so that no zombie stays behind. The status then
                // records a signal, not an exit, so WIFEXITED fails as well.
                waitpid(child, &status, 0);
                ADD_FAILURE() << "the second program did not end";
                return;
            }
            usleep(50000);
            Step(wait);
        };
        Step(wait);
        Step([&] {
            EXPECT_EQ(GetForegroundWindow(), MainWindow()) << "the running copy came forward";
            // Checks both directions: the flag must be cleared with /today and must survive
            // without it.
            EXPECT_EQ((AppState.Flags & kFlagExplicitArticle) == 0, c.thisWeek)
                << "This Week ran: " << ((AppState.Flags & kFlagExplicitArticle) == 0);
            DestroyWindow(front);
        });
        EXPECT_EQ(Run(), 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST_F(ShellTest, ASecondProgramFindsTheRunningOneAndEndsAtOnce) {
    StoreFaceName();
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "no program at " << program;
    pid_t child = 0;
    int status = -1;
    int turns = 0;
    // Starts as true and becomes false only if the child was seen to end with no Flags stored, so
    // a timeout counts as a failure. The test must not store Flags itself, or the value would
    // prove nothing.
    bool secondWroteSettings = true;
    Step([&] {
        SetForegroundWindow(MainWindow());
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--backend"),
                        const_cast<char*>("headless"), nullptr};
        // The second program's own leak check is not what this test is
        // about (a sanitizer build would fail it for the platform's proxy
        // handle); its exit code is.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    });
    // Keep the loop turning (the running copy answers from it) until the
    // second program has ended; give up after about 20 seconds.
    std::function<void()> wait = [&] {
        if (child <= 0) return;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            // Had it run a program of its own, its exit would have written
            // the settings; the running copy writes them only at its exit.
            secondWroteSettings = HasValue(u"Flags");
            return;
        }
        // Each turn sleeps 50 ms, so 400 turns make the 20 seconds.
        if (++turns > 400) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the second program did not end";
            return;
        }
        usleep(50000);
        Step(wait);
    };
    Step(wait);
    EXPECT_EQ(Run(), 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(secondWroteSettings) << "the second program ran on its own";
}

TEST_F(ShellTest, EveryWayOfClosingRunsTheExitSequence) {
    struct Case {
        const char* how;
        // The functions read AppState.mainWindow when they are called, since no window exists yet
        // while the table is being built.
        std::function<void()> close;
    } cases[] = {
        {"Exit", [] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdExit, 0); }},
        {"close", [] { PostMessageW(AppState.mainWindow, WM_CLOSE, 0, 0); }},
        {"0x3FF", [] { PostMessageW(AppState.mainWindow, kMsgQuitProgram, 0, 0); }},
        {"SIGTERM", [] { raise(SIGTERM); }},
        {"shell hides the window",
         [] {
             // A position change that only keeps activation does nothing...
             WINDOWPOS keep = {};
             keep.flags = SWP_NOACTIVATE;
             SendMessageW(AppState.mainWindow, WM_WINDOWPOSCHANGED, 0,
                          reinterpret_cast<LPARAM>(&keep));
             // SendMessageW returns only after the window has handled the message, so the window
             // can be checked straight away.
             EXPECT_TRUE(IsWindow(AppState.mainWindow));
             // ...one with a high flag bit as well ends the program.
             WINDOWPOS end = {};
             end.flags = 0x00010000u | SWP_NOACTIVATE;
             SendMessageW(AppState.mainWindow, WM_WINDOWPOSCHANGED, 0,
                          reinterpret_cast<LPARAM>(&end));
         }},
    };
    for (const Case& c : cases) {
        // raise would kill the whole test process under the default action. The null second
        // argument only reads the current handler, and the case is skipped before anything is
        // stored or queued.
        if (std::string(c.how) == "SIGTERM") {
            struct sigaction old = {};
            sigaction(SIGTERM, nullptr, &old);
            if (old.sa_handler == SIG_DFL) {
                ADD_FAILURE() << "SIGTERM would end the process without the exit sequence";
                continue;
            }
        }
        StoreFaceName();
        uint16_t top = 0;
        Step([&] {
            ASSERT_EQ(OpenArticle(MainWindow(), 20, 0, 0), 0);
            Key(VK_DOWN);
        });
        Step([&] {
            // Must be read before closing, because the exit leaves AppState.view null. The stored
            // LastPosition is compared with this line, reached after the Down key of the step
            // before.
            top = AppState.view->topLine;
            c.close();
        });
        EXPECT_EQ(Run(), 0) << c.how;
        EXPECT_EQ(StoredNumber(u"Lesson"), 20u) << c.how;
        EXPECT_EQ(StoredNumber(u"LastPosition"), top) << c.how;
        EXPECT_EQ(AppState.view, nullptr);
    }
}

}  // namespace
}  // namespace apptest
