// SPDX-License-Identifier: MIT
// The index dialog (Choose Article) when its list cannot be made: every message is
// still answered and Cancel still closes it.
#include <gtest/gtest.h>

#include <cstring>

#include "app/appstate.h"
#include "index/chooser.h"
#include "index/indexview.h"
#include "platform/api/windows.h"

namespace {

TEST(ChooserWithoutView, AnswersEveryMessageAndCancels) {
    memset(&AppState, 0, sizeof AppState);
    memset(&ChooseSectionRecord, 0, sizeof ChooseSectionRecord);
    ChooseSectionRecord.result = 7;
    ChooseSectionRecord.font = &AppState.font;
    // A window that does not exist has no drawing context, so no view.
    HWND none = reinterpret_cast<HWND>(0x7777);
    EXPECT_EQ(ChooseSectionProc(none, WM_INITDIALOG, 0, 0), FALSE);
    EXPECT_EQ(ChooseSectionRecord.view, nullptr);

    ChooseSectionProc(none, WM_SIZE, 0, MAKELPARAM(200, 300));
    ChooseSectionProc(none, WM_PAINT, 0, 0);
    EXPECT_EQ(ChooseSectionProc(none, WM_KEYDOWN, VK_DOWN, 0), FALSE);
    EXPECT_EQ(ChooseSectionProc(none, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0), TRUE);
    EXPECT_EQ(ChooseSectionProc(none, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 12), 0), TRUE);
    ChooseSectionProc(none, WM_LBUTTONDOWN, 1, MAKELPARAM(100, 100));
    EXPECT_EQ(ChooseSectionRecord.result, 7);  // a tap on nothing chooses nothing

    EXPECT_EQ(ChooseSectionProc(none, WM_COMMAND, IDCANCEL, 0), TRUE);
    EXPECT_EQ(ChooseSectionRecord.result, 0);
    ChooseSectionProc(none, WM_DESTROY, 0, 0);
    EXPECT_EQ(ChooseSectionRecord.view, nullptr);
}

}  // namespace
