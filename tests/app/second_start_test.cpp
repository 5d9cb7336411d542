// SPDX-License-Identifier: MIT
// A second start of the real program while this one runs: behind another
// desktop window the running copy only comes forward with its article
// unchanged; in front it opens This Week; under a dialog it does neither.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/appstate.h"
#include "platform/backend/headless/headless.h"
#include "platform/user/hooks.h"
#include "platform/user/wm.h"
#include "shell/mainwnd.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

extern char** environ;

namespace apptest {
namespace {

constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"

class SecondStartTest : public AppTest {
protected:
    // Starts the program a second time and keeps this one's loop turning
    // (the running copy answers from it) until the second has ended; then
    // runs `then`.
    void StartSecondCopy(std::function<void()> then) {
        const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
        if (access(program.c_str(), X_OK) != 0) {
            ADD_FAILURE() << "no program at " << program;
            return;
        }
        Step([this, program] {
            char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--backend"),
                            const_cast<char*>("headless"), nullptr};
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            ASSERT_EQ(posix_spawn(&child_, program.c_str(), nullptr, nullptr, argv, environ), 0);
            turns_ = 0;
        });
        wait_ = [this, then] {
            int status = -1;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                Step(then);
                return;
            }
            if (++turns_ > 400) {
                kill(child_, SIGKILL);
                waitpid(child_, &status, 0);
                ADD_FAILURE() << "the second program did not end";
                return;
            }
            usleep(50000);
            Step(wait_);
        };
        Step([this] { Step(wait_); });
    }
    static void Focus(bool in) {
        ScriptStep focus;
        focus.kind = ScriptStep::Kind::Focus;
        focus.value = in;
        PlatHeadlessAddStepNext(focus);
    }

    pid_t child_ = 0;
    int turns_ = 0;
    std::function<void()> wait_;
};

TEST_F(SecondStartTest, BehindAnotherWindowTheReaderOnlyComesForward) {
    StoreFaceName();
    StoreNumber(u"Lesson", 3);
    StoreNumber(u"LastPosition", 5);
    StoreNumber(u"Flags", kExplicitFlags);
    Step([] { Focus(false); });  // another desktop window takes the focus
    Step([] { EXPECT_EQ(GetForegroundWindow(), nullptr); });
    StartSecondCopy([this] {
        EXPECT_EQ(AppState.Lesson, 3) << "the second start changed the article";
        EXPECT_NE(AppState.Flags & kFlagExplicitArticle, 0u);
        EXPECT_EQ(AppState.view->topLine, 5);
        // It was brought forward and has the keys again.
        EXPECT_TRUE(wm::DesktopFocused());
        EXPECT_EQ(GetForegroundWindow(), MainWindow());
        Key(VK_RIGHT);
    });
    Step([] { EXPECT_EQ(AppState.Lesson, 4); });
    EXPECT_EQ(Run(), 0);
}

TEST_F(SecondStartTest, InFrontTheReaderOpensThisWeek) {
    StoreFaceName();
    StoreNumber(u"Lesson", 3);
    StoreNumber(u"Flags", kExplicitFlags);
    Step([] { Focus(true); });
    StartSecondCopy(
        [] { EXPECT_EQ(AppState.Flags & kFlagExplicitArticle, 0u) << "This Week did not run"; });
    EXPECT_EQ(Run(), 0);
}

TEST_F(SecondStartTest, UnderADialogTheReaderKeepsItsArticle) {
    StoreFaceName();
    StoreNumber(u"Lesson", 3);
    StoreNumber(u"Flags", kExplicitFlags);
    Step([] { PlatSetMessageBoxHook(nullptr); });
    Step([this] { Command(kCmdSearch); });
    HWND dialog = nullptr;
    Step([&] {
        dialog = GetForegroundWindow();
        ASSERT_NE(dialog, MainWindow());
    });
    StartSecondCopy([&] {
        EXPECT_EQ(AppState.Lesson, 3);
        EXPECT_NE(AppState.Flags & kFlagExplicitArticle, 0u);
        EXPECT_EQ(GetForegroundWindow(), dialog);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Step([] { EXPECT_NE(AppState.Flags & kFlagExplicitArticle, 0u); });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace apptest
