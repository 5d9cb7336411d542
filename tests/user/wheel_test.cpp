// SPDX-License-Identifier: MIT
// The wheel in the window manager: a turn goes to the control under the
// pointer, list boxes and multi-line edit boxes scroll by the desktop's
// lines a notch (fractions kept), and a control that does not scroll hands
// the turn to its dialog.
#include "tests/user/user_fixture.h"

namespace {

enum { kList = 1001, kEdit = 1002, kLabel = 1003 };

struct Seen {
    int dialogTurns = 0;  // WM_MOUSEWHEEL that reached the dialog itself
    int listTop = -1, editTop = -1;
};
Seen g_seen;

BOOL WheelDialogProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        for (int i = 0; i < 40; ++i) {
            std::u16string item = u"item " + std::u16string(1, char16_t(u'A' + i % 26));
            SendDlgItemMessageW(h, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        std::u16string text;
        for (int i = 0; i < 30; ++i) text += u"line\r\n";
        SetDlgItemTextW(h, kEdit, text.c_str());
        return TRUE;
    }
    if (msg == WM_MOUSEWHEEL) {
        g_seen.dialogTurns += GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
        return TRUE;
    }
    return FALSE;
}

class WheelTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_seen = Seen{};
    }
    // A wheel turn over the centre of a dialog's control (notches > 0 away
    // from the user), at its turn.
    static void TurnOver(int id, int notches) {
        Call([id, notches] {
            RECT r;
            GetWindowRect(GetDlgItem(GetForegroundWindow(), id), &r);
            ScriptStep turn;
            turn.kind = ScriptStep::Kind::Wheel;
            turn.x = (r.left + r.right) / 2;
            turn.y = (r.top + r.bottom) / 2;
            turn.y2 = notches * WHEEL_DELTA;
            PlatHeadlessAddStepNext(turn);
        });
    }
    static void Note() {
        Call([] {
            HWND d = GetForegroundWindow();
            g_seen.listTop = static_cast<int>(SendDlgItemMessageW(d, kList, LB_GETTOPINDEX, 0, 0));
            g_seen.editTop =
                static_cast<int>(SendDlgItemMessageW(d, kEdit, EM_GETFIRSTVISIBLELINE, 0, 0));
        });
    }
    TemplateBuilder t_{WS_POPUP | WS_CAPTION | DS_CENTER, 0, 0, 0, 160, 150, u"Wheel"};
    void Build() {
        t_.Item(0x83, WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT | WS_TABSTOP, 5, 5, 70, 60,
                kList, u"");
        t_.Item(0x81, ES_MULTILINE | WS_BORDER | WS_TABSTOP, 80, 5, 70, 60, kEdit, u"");
        t_.Item(0x82, 0, 5, 80, 140, 20, kLabel, u"no scrolling here");
    }
};

TEST_F(WheelTest, ControlsUnderThePointerScrollByLines) {
    Build();
    TurnOver(kList, -2);
    TurnOver(kEdit, -1);
    Note();
    Seen afterDown;
    Call([&] { afterDown = g_seen; });
    TurnOver(kList, 1);
    TurnOver(kLabel, 2);  // a static does not scroll: its dialog gets the turn
    Note();
    Script("key ESC\n");
    DialogBoxIndirectParamW(nullptr, t_.Get(), nullptr, WheelDialogProc, 0);
    EXPECT_EQ(afterDown.listTop, 6);
    EXPECT_EQ(afterDown.editTop, 3);
    EXPECT_EQ(g_seen.listTop, 3);
    EXPECT_EQ(g_seen.editTop, 3);
    EXPECT_EQ(g_seen.dialogTurns, 2);
}

TEST_F(WheelTest, FractionsOfANotchAddUpAndTheEndsHold) {
    Build();
    // A touchpad's small turns: a quarter of a notch is under a line.
    Call([] {
        HWND list = GetDlgItem(GetForegroundWindow(), kList);
        for (int i = 0; i < 3; ++i) SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, -30), 0);
        g_seen.listTop = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
        SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, -30), 0);
        g_seen.editTop = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    });
    int top = -1;
    TurnOver(kList, 50);
    Call([&] {
        top = static_cast<int>(
            SendDlgItemMessageW(GetForegroundWindow(), kList, LB_GETTOPINDEX, 0, 0));
    });
    Script("key ESC\n");
    DialogBoxIndirectParamW(nullptr, t_.Get(), nullptr, WheelDialogProc, 0);
    EXPECT_EQ(g_seen.listTop, 2);  // 90 of 120: two of the three lines
    EXPECT_EQ(g_seen.editTop, 3);  // the fourth quarter completes the notch
    EXPECT_EQ(top, 0);
}

}  // namespace
