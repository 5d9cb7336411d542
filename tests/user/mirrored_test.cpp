// SPDX-License-Identifier: MIT
// Right-to-left layout: a mirrored dialog places its controls from the
// right edge (also when they are moved and when the dialog is resized),
// its caption's OK is on the left, and with the process default layout
// message boxes and menus follow; the English layout does not change.
#include "platform/api/resource.h"
#include "tests/user/user_fixture.h"

namespace {

constexpr uint32_t kBlackPixel = 0x00000000;

BOOL PlainProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL))
        EndDialog(h, LOWORD(wp));
    return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

class MirroredTest : public UserTest {
protected:
    void TearDown() override {
        SetProcessDefaultLayout(0);
        SetThreadUILanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        UserTest::TearDown();
    }
    static TemplateBuilder Dialog(DWORD exStyle) {
        TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER,
                          WS_EX_CAPTIONOKBTN | exStyle, 0, 0, 120, 60, u"Dialog");
        t.Item(0x82, SS_LEFT, 4, 4, 40, 8, 5, u"Label");
        t.Item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 70, 30, 40, 14, 6, u"Push");
        return t;
    }
    // x of a control's left and right edges in its dialog's client.
    static std::pair<int, int> Edges(HWND dialog, int id) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        return {r.left - origin.x, r.right - origin.x};
    }
    // Columns of the caption strip, in screen pixels, with black pixels.
    static std::vector<int> BlackColumnsOfCaption(HWND dialog) {
        RECT r;
        GetWindowRect(dialog, &r);
        const int y = r.top + GetSystemMetrics(SM_CYCAPTION) / 2;
        std::vector<int> columns;
        for (int x = r.left + 2; x < r.right - 2; ++x) {
            bool black = false;
            for (int dy = -6; dy <= 6 && !black; ++dy)
                black = ScreenPixel(x, y + dy) == kBlackPixel;
            if (black) columns.push_back(x - r.left);
        }
        return columns;
    }
};

TEST_F(MirroredTest, ControlsArePlacedFromTheRightEdge) {
    TemplateBuilder ltr = Dialog(0), rtl = Dialog(WS_EX_LAYOUTRTL);
    HWND a = CreateDialogIndirectParamW(nullptr, ltr.Get(), nullptr, PlainProc, 0);
    HWND b = CreateDialogIndirectParamW(nullptr, rtl.Get(), nullptr, PlainProc, 0);
    ASSERT_TRUE(a && b);
    RECT client;
    GetClientRect(b, &client);
    const int width = client.right;
    for (int id : {5, 6}) {
        const auto [left, right] = Edges(a, id);
        EXPECT_EQ(Edges(b, id), std::make_pair(width - right, width - left)) << "control " << id;
    }
    // Moved by the program: x still counts from the right edge.
    MoveWindow(GetDlgItem(b, 6), 10, 30, 50, 20, TRUE);
    EXPECT_EQ(Edges(b, 6), std::make_pair(width - 60, width - 10));
    // Resized with SWP_NOMOVE: the right edge stays.
    SetWindowPos(GetDlgItem(b, 6), nullptr, 0, 0, 30, 20, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Edges(b, 6), std::make_pair(width - 40, width - 10));
    // The dialog grows: its children keep their distance from its right edge.
    RECT r;
    GetWindowRect(b, &r);
    MoveWindow(b, r.left, r.top, r.right - r.left + 40, r.bottom - r.top, TRUE);
    EXPECT_EQ(Edges(b, 6), std::make_pair(width + 40 - 40, width + 40 - 10));
    DestroyWindow(a);
    DestroyWindow(b);
}

// The caption's OK box, black on white, is at the right end of an English
// dialog's caption and at the left end of a mirrored one's, where a tap
// then answers OK. (No title, so the box is the only black in the strip.)
TEST_F(MirroredTest, TheMirroredCaptionOkIsOnTheLeft) {
    for (const DWORD exStyle : {DWORD{0}, DWORD{WS_EX_LAYOUTRTL}}) {
        SCOPED_TRACE(exStyle ? "mirrored" : "English");
        TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER,
                          WS_EX_CAPTIONOKBTN | exStyle, 0, 0, 120, 60, u"");
        int width = 0, leftmost = -1, rightmost = -1;
        Call([&] {
            HWND d = GetForegroundWindow();
            RECT r;
            GetWindowRect(d, &r);
            width = r.right - r.left;
            const std::vector<int> black = BlackColumnsOfCaption(d);
            if (black.empty()) return;
            leftmost = black.front();
            rightmost = black.back();
        });
        DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, PlainProc, 0);
        ASSERT_GT(width, 100);
        ASSERT_GE(leftmost, 0) << "no OK box drawn";
        if (exStyle) {
            EXPECT_LT(leftmost, 10);
            EXPECT_LT(rightmost, width / 2);
        } else {
            EXPECT_GT(leftmost, width / 2);
            EXPECT_GT(rightmost, width - 10);
        }
        PlatHeadlessReset();
        PlatUserReset();
    }
    TemplateBuilder t = Dialog(WS_EX_LAYOUTRTL);
    Call([] {
        RECT r;
        GetWindowRect(GetForegroundWindow(), &r);
        ScriptStep s;
        s.kind = ScriptStep::Kind::Tap;
        s.x = r.left + 20;
        s.y = r.top + GetSystemMetrics(SM_CYCAPTION) / 2;
        PlatHeadlessAddStepNext(s);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, PlainProc, 0), IDOK);
}

// A mirrored list box shows its items right-aligned and in reading order:
// the logical "אבג 12" comes out as the screen-order "12 גבא" does in an
// English list, only at the right end.
TEST_F(MirroredTest, AMirroredListShowsItemsRightAlignedInReadingOrder) {
    struct Ink {
        int first = -1, last = -1;  // columns from the list's left edge
        std::vector<int> columns;   // inked columns, from the first
        int width = 0;
    };
    auto inkOf = [](DWORD exStyle, const char16_t* item) {
        TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, exStyle, 0, 0, 120, 60,
                          u"");
        t.Item(0x83, LBS_NOTIFY | WS_BORDER, 4, 4, 100, 40, 7, u"");
        Ink ink;
        Call([&ink, item] {
            HWND list = GetDlgItem(GetForegroundWindow(), 7);
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            UpdateWindow(list);
        });
        Call([&ink] {
            HWND list = GetDlgItem(GetForegroundWindow(), 7);
            RECT r;
            GetWindowRect(list, &r);
            ink.width = r.right - r.left;
            for (int x = r.left + 2; x < r.right - 2; ++x) {
                bool inked = false;
                for (int y = r.top + 2; y < r.top + 14 && !inked; ++y)
                    inked = (ScreenPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
                if (inked) ink.columns.push_back(x - r.left);
            }
            if (ink.columns.empty()) return;
            ink.first = ink.columns.front();
            ink.last = ink.columns.back();
            for (int& c : ink.columns) c -= ink.first;
        });
        DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, PlainProc, 0);
        PlatHeadlessReset();
        PlatUserReset();
        return ink;
    };
    const Ink english = inkOf(0, u"12 \u05D2\u05D1\u05D0");
    const Ink mirrored = inkOf(WS_EX_LAYOUTRTL, u"\u05D0\u05D1\u05D2 12");
    ASSERT_GE(english.first, 0);
    ASSERT_GE(mirrored.first, 0);
    EXPECT_LT(english.first, english.width / 4);       // left-aligned
    EXPECT_GT(mirrored.last, mirrored.width * 3 / 4);  // right-aligned
    EXPECT_EQ(mirrored.columns, english.columns);      // the same picture of the text
}

// With the process layout right-to-left a message box is mirrored too: its
// first button is the rightmost, and its buttons speak Hebrew.
TEST_F(MirroredTest, MessageBoxesFollowTheProcessLayout) {
    for (const bool hebrew : {false, true}) {
        SCOPED_TRACE(hebrew ? "Hebrew" : "English");
        SetProcessDefaultLayout(hebrew ? LAYOUT_RTL : 0);
        SetThreadUILanguage(hebrew ? MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL)
                                   : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        int yesLeft = 0, noLeft = 0;
        std::u16string yesText;
        Call([&] {
            HWND box = GetForegroundWindow();
            RECT y, n;
            GetWindowRect(GetDlgItem(box, IDYES), &y);
            GetWindowRect(GetDlgItem(box, IDNO), &n);
            yesLeft = y.left;
            noLeft = n.left;
            WCHAR text[16];
            GetWindowTextW(GetDlgItem(box, IDYES), text, 16);
            yesText = text;
        });
        Script("key ESC\n");
        MessageBoxW(nullptr, u"Question?", u"Box", MB_YESNOCANCEL);
        EXPECT_EQ(yesLeft > noLeft, hebrew);
        EXPECT_EQ(yesText, hebrew ? u"כן" : u"Yes");
        PlatHeadlessReset();
        PlatUserReset();
    }
}

}  // namespace
