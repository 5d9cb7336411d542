// SPDX-License-Identifier: MIT
// The index dialog in full-screen mode while the screen changes under it,
// while a second start asks for This Week, and while Choose Article comes
// again: the dialog's view is released with the dialog (the sanitizer
// build reports any block left).
#include <gtest/gtest.h>

#include "app/appstate.h"
#include "app_fixture.h"
#include "index/chooser.h"
#include "platform/backend/headless/headless.h"
#include "shell/mainwnd.h"

namespace apptest {
namespace {

using IndexFullScreen = AppTest;

ScriptStep Resize(int width, int height) {
    ScriptStep s;
    s.kind = ScriptStep::Kind::Resize;
    s.value = width;
    s.value2 = height;
    return s;
}

TEST_F(IndexFullScreen, ResizesAndThisWeekWhileOpenLeaveNothingBehind) {
    StoreFaceName();
    StoreNumber(u"FullScreen", 1, u"software\\Quillane");
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([] {
        ASSERT_NE(ChooseSectionRecord.view, nullptr) << "the index is not open";
        PlatHeadlessAddStepNext(Resize(600, 800));
    });
    Step([] {
        ASSERT_NE(ChooseSectionRecord.view, nullptr);
        PlatHeadlessAddStepNext(Resize(320, 240));
    });
    // What a second start posts when the running copy is in front.
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdThisWeek, 0); });
    Step([] { PlatHeadlessAddStepNext(Resize(480, 640)); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ChooseSectionRecord.view, nullptr);
}

// Choose Article while the index is open (the menu bar stays live under a
// modal dialog) started a second index over the first and dropped the
// first one's view. The open index stays as it is and comes forward.
TEST_F(IndexFullScreen, ChooseArticleWhileOpenKeepsTheOpenIndex) {
    StoreFaceName();
    StoreNumber(u"FullScreen", 1, u"software\\Quillane");
    const IndexView* open = nullptr;
    HWND dialog = nullptr;
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([&] {
        open = ChooseSectionRecord.view;
        dialog = ChooseSectionRecord.dialog;
        ASSERT_NE(open, nullptr) << "the index is not open";
        PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdChooseArticle, 0);
    });
    Step([&] {
        EXPECT_EQ(ChooseSectionRecord.view, open);
        EXPECT_EQ(ChooseSectionRecord.dialog, dialog);
        EXPECT_EQ(GetForegroundWindow(), dialog);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ChooseSectionRecord.view, nullptr);
}

}  // namespace
}  // namespace apptest
