// SPDX-License-Identifier: MIT
// Dialogs from templates: the nested modal loop, the disabled owner,
// WM_INITDIALOG's parameter, EndDialog's code, Enter and Escape, the
// caption "ok" button, SHInitDialog's sizing, dialog units, and MessageBoxW
// with its buttons and answers.
#include "tests/user/user_fixture.h"

namespace {

// What LoggingProc and the scripted steps saw. It lives in a global because a dialog procedure is
// a plain function with no captures, and each test starts from a fresh copy.
struct DialogLog {
    LPARAM initParam = 0;
    bool ownerDisabledInside = false;
    int innerResult = 0;
    std::vector<int> commands;
};
DialogLog g_log;
HWND g_owner = nullptr;

// TRUE means the message was handled, and FALSE leaves it to the dialog manager. From
// WM_INITDIALOG, TRUE also lets the manager set the first focus. FramingProc passes most of its
// messages on to this procedure.
BOOL LoggingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        g_log.initParam = lp;
        return TRUE;
    case WM_COMMAND:
        g_log.commands.push_back(LOWORD(wp));
        if (LOWORD(wp) == 100) {
            // A message box inside the dialog: a second nested loop.
            g_log.innerResult =
                MessageBoxW(h, u"Inner?", u"Question", MB_YESNOCANCEL | MB_ICONQUESTION);
            return TRUE;
        }
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL || LOWORD(wp) == 101) {
            // Button 101 ends with 7, a code that differs from its id, so a test can tell
            // EndDialog's value from the control that caused it. IDOK and IDCANCEL end with their
            // own ids.
            EndDialog(h, LOWORD(wp) == 101 ? 7 : LOWORD(wp));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

HWND MakeOwner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = u"DialogOwner";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"DialogOwner", u"Owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

// Ids 100 and 101 match the branches in LoggingProc: the first opens the inner message box, the
// second ends the dialog with 7. The template has no IDOK or IDCANCEL button. 0x80 is the
// predefined class ordinal for buttons, as 0x81 is for edit boxes and 0x82 for static text.
TemplateBuilder ButtonsDialog(DWORD exStyle = 0) {
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER, exStyle, 0, 0,
                      120, 60, u"Test");
    t.Item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 50, 14, 100, u"Ask");
    t.Item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 60, 4, 50, 14, 101, u"Seven");
    return t;
}

class DialogsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_log = DialogLog{};
        // MakeOwner registers the class for every test, so a registration left by the previous one
        // is dropped first.
        UnregisterClassW(u"DialogOwner", nullptr);
        g_owner = MakeOwner();
    }
};

// Called from inside scripted steps, so it finds whichever dialog or message box is in front when
// the step runs, not when it was queued.
HWND Front() { return GetForegroundWindow(); }

TEST_F(DialogsTest, ModalLoopReturnsEndDialogCodeAndReenablesTheOwner) {
    TemplateBuilder t = ButtonsDialog();
    // The steps are queued before the dialog opens because DialogBoxIndirectParamW does not return
    // until EndDialog; they run from within its modal loop. This one reads the owner's state while
    // the dialog is up.
    Call([] { g_log.ownerDisabledInside = !IsWindowEnabled(g_owner); });
    TapWindow([] { return GetDlgItem(Front(), 101); });
    INT_PTR r = DialogBoxIndirectParamW(nullptr, t.Get(), g_owner, LoggingProc, 1234);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g_log.initParam, 1234);
    EXPECT_TRUE(g_log.ownerDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_EQ(GetForegroundWindow(), g_owner);
}

TEST_F(DialogsTest, MessageBoxInsideADialogRunsItsOwnLoop) {
    TemplateBuilder t = ButtonsDialog();
    TapWindow([] { return GetDlgItem(Front(), 100); });
    TapWindow([] { return GetDlgItem(Front(), IDNO); });  // in the message box
    TapWindow([] { return GetDlgItem(Front(), 101); });   // back in the dialog
    INT_PTR r = DialogBoxIndirectParamW(nullptr, t.Get(), g_owner, LoggingProc, 0);
    EXPECT_EQ(g_log.innerResult, IDNO);
    // The 7 shows that the outer loop was still working after the inner one had ended.
    EXPECT_EQ(r, 7);
}

TEST_F(DialogsTest, EnterIsOkEscapeIsCancelAndTheCaptionOkSendsOk) {
    struct Case {
        const char* step;
        DWORD exStyle;
        INT_PTR want;
    };
    const Case cases[] = {
        {"key ENTER", 0, IDOK},
        {"key ESC", 0, IDCANCEL},
        {"close", 0, IDCANCEL},
    };
    for (const Case& c : cases) {
        g_log = DialogLog{};
        // The focus starts in the edit box, so Enter is not a push button's.
        TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, c.exStyle, 0, 0, 120, 60,
                          u"Keys");
        // The first tab stop, so it takes the focus. With no IDOK or IDCANCEL button in the
        // template, the ids come from the dialog manager's handling of the keys and of closing.
        t.Item(0x81, ES_LEFT | WS_BORDER | WS_TABSTOP, 4, 4, 100, 12, 1013, u"");
        t.Item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 4, 20, 50, 14, 100, u"Ask");
        Script(std::string(c.step) + "\n");
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), g_owner, LoggingProc, 0), c.want)
            << c.step;
        PlatHeadlessReset();
    }
    // The "ok" at the right end of the caption strip.
    TemplateBuilder t = ButtonsDialog(WS_EX_CAPTIONOKBTN);
    // The dialog's place on the screen is known once it is up, so the tap point is worked out
    // inside a step, which then adds the tap to the script already running.
    Call([] {
        RECT r;
        GetWindowRect(Front(), &r);
        ScriptStep s;
        s.kind = ScriptStep::Kind::Tap;
        s.x = r.right - 20;
        s.y = r.top + GetSystemMetrics(SM_CYCAPTION) / 2;
        PlatHeadlessAddStepNext(s);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), g_owner, LoggingProc, 0), IDOK);
}

// Without a pointer: Tab and Shift+Tab go round the tab stops, the arrows
// choose within a radio group, Space presses the button in focus.
TEST_F(DialogsTest, TheKeyboardReachesAndWorksEveryControl) {
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, 0, 0, 0, 140, 80, u"Keys");
    t.Item(0x81, ES_LEFT | WS_BORDER | WS_TABSTOP, 4, 4, 100, 12, 1013, u"");
    t.Item(0x80, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 4, 20, 40, 10, 1004, u"one");
    t.Item(0x80, BS_AUTORADIOBUTTON | WS_TABSTOP, 4, 32, 40, 10, 1005, u"two");
    t.Item(0x80, BS_AUTORADIOBUTTON | WS_TABSTOP, 4, 44, 40, 10, 1006, u"three");
    // WS_GROUP here closes the radio group begun at 1004, so the arrows go round 1004 to 1006 and
    // do not reach this button.
    t.Item(0x80, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 60, 20, 50, 14, 101, u"Seven");
    std::vector<int> focus;
    // Queues a step that reads the focus at this point of the script; calling GetFocus directly
    // would read it before the dialog exists. The captured locals stay alive because the modal
    // call returns before the test does.
    auto note = [&focus] { Call([&focus] { focus.push_back(GetDlgCtrlID(GetFocus())); }); };
    UINT checked[3] = {};
    Script("key TAB\n");  // the edit box first, then the first radio button
    note();
    Script("key DOWN\nkey DOWN\n");  // "two", then "three"
    note();
    // Read between the second and third DOWN, while "three" is checked; the next DOWN moves the
    // choice back to "one".
    Call([&] {
        for (int i = 0; i < 3; ++i) checked[i] = IsDlgButtonChecked(Front(), 1004 + i);
    });
    Script("key DOWN\n");  // round to "one"
    note();
    Script("key SHIFT+TAB\n");
    note();
    Script("key SHIFT+TAB\n");  // round to the last stop
    note();
    Script("key SPACE\n");
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), g_owner, LoggingProc, 0), 7);
    // In order: Tab from the edit box to 1004, two arrows down to 1006, a third wrapping to 1004,
    // Shift+Tab back to 1013, then wrapping to 101, which Space presses to end the dialog with 7.
    EXPECT_EQ(focus, (std::vector<int>{1004, 1006, 1004, 1013, 101}));
    EXPECT_EQ(checked[0], UINT(BST_UNCHECKED));
    EXPECT_EQ(checked[2], UINT(BST_CHECKED));
}

TEST_F(DialogsTest, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
    TemplateBuilder t(WS_POPUP | WS_CAPTION, 0, 10, 10, 100, 80, u"Units");
    t.Item(0x82, SS_LEFT, 8, 16, 40, 8, 5, u"Label");
    // A modeless dialog returns at once, so no script is needed, but the test has to destroy it
    // itself.
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), g_owner, LoggingProc, 0);
    ASSERT_NE(dlg, nullptr);
    LONG units = GetDialogBaseUnits();
    int bx = LOWORD(units), by = HIWORD(units);
    ASSERT_GT(bx, 0);
    ASSERT_GT(by, 0);
    RECT client;
    GetClientRect(dlg, &client);
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. With base units of 8 by 16, 100 by 80 becomes 200 by 160 pixels. The client area is
    // compared because a template's size leaves out the caption.
    EXPECT_EQ(client.right, 100 * bx / 4);
    EXPECT_EQ(client.bottom, 80 * by / 8);
    HWND label = GetDlgItem(dlg, 5);
    ASSERT_NE(label, nullptr);
    POINT p{0, 0};
    ClientToScreen(label, &p);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    EXPECT_EQ(p.x - origin.x, 8 * bx / 4);
    EXPECT_EQ(p.y - origin.y, 16 * by / 8);
    // The label's own box, 8 + 40 and 16 + 8 giving the far corner, so MapDialogRect has to agree
    // with where the control was placed. With base units of 8 by 16, left becomes 16 and bottom
    // 48.
    RECT r{8, 16, 48, 24};
    MapDialogRect(dlg, &r);
    EXPECT_EQ(r.left, 8 * bx / 4);
    EXPECT_EQ(r.bottom, 24 * by / 8);
    DestroyWindow(dlg);
}

int g_sizeMessages = 0;
LPARAM g_lastSize = 0;
// Sizes the dialog during WM_INITDIALOG and counts the WM_SIZE messages. Other messages, WM_SIZE
// included, go on to LoggingProc, so Escape still ends the dialog. WM_INITDIALOG stops here, so
// initParam is not recorded.
BOOL FramingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        SHINITDLGINFO info{SHIDIM_FLAGS, h,
                           SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN |
                               SHIDIF_FULLSCREENNOMENUBAR | SHIDIF_DONEBUTTON};
        SHInitDialog(&info);
        return FALSE;
    }
    if (msg == WM_SIZE) {
        ++g_sizeMessages;
        g_lastSize = lp;
    }
    return LoggingProc(h, msg, wp, lp);
}

TEST_F(DialogsTest, FullScreenFramingSizesTheDialogAndSendsWmSize) {
    // Reset by hand, since this counter is not part of the DialogLog that SetUp clears.
    g_sizeMessages = 0;
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, WS_EX_CAPTIONOKBTN, 0, 0, 160,
                      160, u"Choose Section");
    RECT seen{};
    // Measured by a step inside the loop, because the dialog is gone once the modal call returns.
    // It is queued ahead of the Escape that closes it.
    Call([&] { GetWindowRect(Front(), &seen); });
    Script("key ESC\n");
    DialogBoxIndirectParamW(nullptr, t.Get(), g_owner, FramingProc, 0);
    EXPECT_EQ(seen.left, 0);
    EXPECT_EQ(seen.top, GetSystemMetrics(SM_CYCAPTION));  // below the taskbar
    EXPECT_EQ(seen.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(seen.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(g_sizeMessages, 1);
    // WM_SIZE carries the client width in its low word, expected here to be two pixels less than
    // the full-width window: 478 on a screen 480 wide.
    EXPECT_EQ(LOWORD(g_lastSize), GetSystemMetrics(SM_CXSCREEN) - 2);
}

TEST_F(DialogsTest, MessageBoxAnswersWithTheButtonTapped) {
    struct Case {
        UINT type;
        int button;  // tapped; 0 = a key instead
        const char* key;
        int want;
    };
    // With MB_DEFBUTTON2 Enter answers No, the second of Yes, No and Cancel. A box with a lone OK
    // answers IDOK even to Escape, as it has no Cancel to report.
    const Case cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES, nullptr, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDNO, nullptr, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL, nullptr, IDCANCEL},
        {MB_YESNOCANCEL, 0, "ESC", IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, 0, "ENTER", IDNO},
        {MB_OK | MB_ICONEXCLAMATION, IDOK, nullptr, IDOK},
        {MB_OK, 0, "ESC", IDOK},
    };
    for (const Case& c : cases) {
        if (c.button) {
            int id = c.button;
            TapWindow([id] { return GetDlgItem(Front(), id); });
        } else {
            Script(std::string("key ") + c.key + "\n");
        }
        EXPECT_EQ(MessageBoxW(g_owner, u"Remove the bookmark?", u"Velmora", c.type), c.want)
            << "type " << c.type << " button " << c.button;
        PlatHeadlessReset();
    }
}

// Named buttons: each answers its id, Escape and closing answer IDCANCEL
// (the button that backs out carries it), and buttons too wide for one row
// stand one above the other, each as wide as the widest.
TEST_F(DialogsTest, MessageBoxWithNamedButtonsAnswersTheirIds) {
    // Sixty wide letters make a button too broad to share a row. The string is a named local
    // because the button array keeps a pointer into it.
    const std::u16string longName(60, u'w');
    const MSGBOXBUTTONW buttons[] = {
        {IDYES, u"Remove"}, {IDCANCEL, u"Keep"}, {7001, u"Remove always"}};
    const MSGBOXBUTTONW wide[] = {{IDYES, u"Remove"}, {7001, longName.c_str()}};
    struct Case {
        const MSGBOXBUTTONW* buttons;
        UINT count;
        int tapped;          // 0: `action` instead
        const char* action;  // a script line, or "close" for WM_CLOSE
        int want;
    };
    const Case cases[] = {
        {buttons, 3, IDYES, nullptr, IDYES},       {buttons, 3, 7001, nullptr, 7001},
        {buttons, 3, IDCANCEL, nullptr, IDCANCEL}, {buttons, 3, 0, "key ESC\n", IDCANCEL},
        {buttons, 3, 0, "key ENTER\n", IDYES},     {buttons, 3, 0, "close", IDCANCEL},
        {wide, 2, 0, "key ESC\n", IDCANCEL},  // no button carries it: still an answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action ? c.action : "tap");
        RECT first{}, last{};
        // The button rectangles are read before the step that answers the box, as the buttons no
        // longer exist afterwards.
        Call([&] {
            GetWindowRect(GetDlgItem(Front(), c.buttons[0].id), &first);
            GetWindowRect(GetDlgItem(Front(), c.buttons[c.count - 1].id), &last);
        });
        if (c.tapped) {
            const int id = c.tapped;
            TapWindow([id] { return GetDlgItem(Front(), id); });
        } else if (std::string(c.action) == "close") {
            // Posted rather than sent, so WM_CLOSE reaches the box through its own message loop.
            Call([] { PostMessageW(Front(), WM_CLOSE, 0, 0); });
        } else {
            Script(c.action);
        }
        EXPECT_EQ(MessageBoxButtonsW(g_owner, u"Remove the bookmark?", u"Bookmark", 0, c.buttons,
                                     c.count),
                  c.want);
        // This compares array addresses, not contents: it asks whether the case uses the `wide`
        // table.
        if (c.buttons == wide) {
            // A positive top shows that stacking the buttons did not push the first one up to or
            // past the screen's upper edge.
            EXPECT_GT(first.top, 0);
            EXPECT_GT(last.top, first.top) << "a row wider than the screen";
            EXPECT_EQ(last.right - last.left, first.right - first.left);
        } else {
            EXPECT_EQ(last.top, first.top);
            EXPECT_GT(last.right - last.left, first.right - first.left) << "sized to the label";
        }
        PlatHeadlessReset();
    }
}

TEST_F(DialogsTest, MessageBoxWithoutOwnerDisablesEveryWindow) {
    // Starts as true, so the test also fails if the step never runs.
    bool ownerEnabled = true;
    Call([&] { ownerEnabled = IsWindowEnabled(g_owner) != 0; });
    Script("key ENTER\n");
    EXPECT_EQ(MessageBoxW(nullptr, u"Not Found!", u"Velmora", MB_OK), IDOK);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
}

int g_hookCalls = 0;
// The text is wrapped in a string because comparing the two pointers would compare addresses. The
// different answers show that the hook's return value is what MessageBoxW hands back.
int Hook(HWND, LPCWSTR text, LPCWSTR, UINT) {
    ++g_hookCalls;
    return std::u16string(text) == u"yes?" ? IDYES : IDNO;
}

TEST_F(DialogsTest, MessageBoxHookAnswersInsteadOfTheDialog) {
    g_hookCalls = 0;
    PlatSetMessageBoxHook(Hook);
    EXPECT_EQ(MessageBoxW(g_owner, u"yes?", u"c", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(g_owner, u"no?", u"c", MB_YESNO), IDNO);
    EXPECT_EQ(g_hookCalls, 2);
    // The hook is global, so it is taken out again to let later tests see real message boxes.
    PlatSetMessageBoxHook(nullptr);
}

TEST_F(DialogsTest, NoTemplateFailsCleanly) {
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, g_owner, LoggingProc, 0), -1);
    // A dialog that could not be created must not leave its owner disabled, since no modal loop
    // would follow to enable it again.
    EXPECT_TRUE(IsWindowEnabled(g_owner));
}

}  // namespace

namespace {

// Paints the owner-drawn button solid black, so any sampled point inside it tells whether it was
// drawn. FALSE for the rest leaves the dialog manager's default handling in place.
BOOL BlackButtonProc(HWND, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_DRAWITEM) {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        FillRect(di->hDC, &di->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogsTest, ControlsStayPaintedWhenTheirDialogIsRedrawn) {
    // Disabling a dialog (a message box over it does) erases it; its
    // controls must come back over the erased background.
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, 0, 0, 0, 120, 60, u"Redraw");
    t.Item(0x80, BS_OWNERDRAW, 10, 10, 60, 20, 300, u"");
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), g_owner, BlackButtonProc, 0);
    ASSERT_NE(dlg, nullptr);
    uint32_t before = 0, after = 0;
    POINT p{};
    // Samples the middle of the button, then disables the dialog. The second sample is a separate
    // step, so the loop can repaint in between; read here, it could still show the old pixels.
    // Both steps share p by reference, and RunLoop runs them while the locals are alive.
    Call([&] {
        RECT r;
        GetWindowRect(GetDlgItem(dlg, 300), &r);
        p = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        before = ScreenPixel(p.x, p.y);
        EnableWindow(dlg, FALSE);
    });
    Call([&] { after = ScreenPixel(p.x, p.y); });
    RunLoop();
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(after, 0u);
}

}  // namespace
