// The index dialog in full-screen mode while the screen changes under it,
// and while a second start asks for This Week: the dialog's view is
// released with the dialog (the sanitizer build reports any block left).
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

}  // namespace
}  // namespace apptest
