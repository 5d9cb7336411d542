// SPDX-License-Identifier: MIT
// The accessibility tree over live windows in the headless backend: what a
// screen reader is told of a dialog's controls, of a page a window draws
// itself, of the bar's tool buttons and of a message box, and what the
// actions do. The tree is read without ATK, straight from the model.
#include "platform/a11y/model.h"

#include "platform/a11y/shown.h"
#include "tests/user/user_fixture.h"

namespace {

using namespace a11y;

enum { kLabel = 1002, kEdit = 1013, kList = 1001, kRadioA = 1004, kRadioB = 1005 };

// The same window handle can stand for two nodes: Kind::Window is the window or control itself,
// Kind::Document with that handle the page it draws.
Key WindowKey(HWND h) { return Key{Kind::Window, h}; }

// The first node under `from` with the role, depth first.
bool FindRole(const Key& from, Role role, Key* found) {
    // `from` itself is not tested, and a child's whole subtree is searched before its next
    // sibling. Without a match *found keeps its old value.
    for (const Key& child : ChildrenOf(from)) {
        if (RoleOf(child) == role) {
            *found = child;
            return true;
        }
        if (FindRole(child, role, found)) return true;
    }
    return false;
}

// Set-up and tear-down mirror each other: the shown text starts once the user fixture stands and
// stops before that fixture is taken down.
class ModelTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        StartShownText();
    }
    void TearDown() override {
        StopShownText();
        UserTest::TearDown();
    }
};

INT_PTR g_ended = -1;
// Selects list index 1 (Bravo) and checks the second radio button, which gives the tests a known
// start. OK and Cancel end the dialog with their own id, so the result of DialogBoxIndirectParamW
// tells which command arrived.
BOOL FormProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        HWND list = GetDlgItem(h, kList);
        for (const char16_t* n : {u"Alpha", u"Bravo"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
        SendMessageW(list, LB_SETCURSEL, 1, 0);
        SendMessageW(GetDlgItem(h, kRadioB), BM_SETCHECK, BST_CHECKED, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(h, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

// DialogBoxIndirectParamW does not return until the dialog ends, so the checks are queued with
// Call first and run while the dialog is up, where GetForegroundWindow finds it. The last of them
// presses the caption's ok, which lets the call return.
TEST_F(ModelTest, ADialogShowsItsControlsWithRolesNamesAndStates) {
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, WS_EX_CAPTIONOKBTN, 0, 0, 150,
                      150, u"Form");
    // The first argument is the predefined class atom of a dialog template: 0x80 button, 0x81
    // edit, 0x82 static, 0x83 list box. The "&" marks the access key and must not show up in the
    // name the tree gives.
    t.Item(0x82, SS_CENTER, 7, 2, 136, 8, kLabel, u"&Search");
    t.Item(0x81, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 12, 136, 14, kEdit, u"shalom");
    t.Item(0x83, WS_BORDER | LBS_NOINTEGRALHEIGHT, 7, 30, 80, 60, kList, u"");
    t.Item(0x80, BS_AUTORADIOBUTTON | WS_GROUP, 95, 30, 50, 10, kRadioA, u"224");
    t.Item(0x80, BS_AUTORADIOBUTTON, 95, 44, 50, 10, kRadioB, u"5D0");
    Call([] {
        HWND dialog = GetForegroundWindow();
        const Key d = WindowKey(dialog);
        EXPECT_EQ(RoleOf(d), Role::Dialog);
        EXPECT_EQ(NameOf(d), u"Form");
        EXPECT_EQ(ParentOf(d).kind, Kind::App);
        EXPECT_GE(IndexInParent(d), 0);
        EXPECT_NE(StatesOf(d) & kActive, 0u);

        // `on` holds states that must be set, `off` states that must be clear; a state in neither
        // is not checked.
        const struct {
            int id;
            Role role;
            std::u16string name;
            uint32_t on, off;
        } controls[] = {
            {kLabel, Role::Label, u"Search", kEnabled | kShowing, kFocusable},
            // An edit box is named by the label before it.
            {kEdit, Role::Entry, u"Search", kFocusable | kFocused | kEditable | kSingleLine,
             kReadOnly},
            {kList, Role::List, u"", kFocusable, kFocused},
            {kRadioA, Role::RadioButton, u"224", kCheckable, kChecked},
            {kRadioB, Role::RadioButton, u"5D0", kCheckable | kChecked, 0},
        };
        // Moves the focus before the loop, since the table expects kFocused on the edit box and
        // not on the list.
        SetFocus(GetDlgItem(dialog, kEdit));
        for (const auto& c : controls) {
            const Key k = WindowKey(GetDlgItem(dialog, c.id));
            EXPECT_EQ(RoleOf(k), c.role) << c.id;
            EXPECT_EQ(NameOf(k), c.name) << c.id;
            // The mask drops the states the table does not speak of. For kRadioA it is kCheckable
            // | kChecked and the result must be kCheckable alone; for kRadioB `off` is 0 and both
            // bits must be there.
            EXPECT_EQ(StatesOf(k) & (c.on | c.off), c.on) << c.id;
            EXPECT_EQ(ParentOf(k), d) << c.id;
        }
        EXPECT_EQ(TextOf(WindowKey(GetDlgItem(dialog, kEdit))).text, u"shalom");
        EXPECT_EQ(FocusedNode(), WindowKey(GetDlgItem(dialog, kEdit)));

        // The list's items, the selected one marked.
        const std::vector<Key> items = ChildrenOf(WindowKey(GetDlgItem(dialog, kList)));
        // An assertion and not an expectation, because items[1] is read next.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(NameOf(items[1]), u"Bravo");
        EXPECT_EQ(StatesOf(items[0]) & kSelected, 0u);
        EXPECT_NE(StatesOf(items[1]) & kSelected, 0u);
        RECT listRect, first, second;
        ASSERT_TRUE(ExtentsOf(WindowKey(GetDlgItem(dialog, kList)), &listRect));
        ASSERT_TRUE(ExtentsOf(items[0], &first));
        ASSERT_TRUE(ExtentsOf(items[1], &second));
        // The rows adjoin without a gap, and both lie strictly inside the list's rectangle, top
        // and bottom.
        EXPECT_EQ(second.top, first.bottom);
        EXPECT_TRUE(first.top > listRect.top && second.bottom < listRect.bottom);
        // A focused list's focus is on its selected item.
        SetFocus(GetDlgItem(dialog, kList));
        EXPECT_EQ(FocusedNode(), items[1]);
        EXPECT_NE(StatesOf(items[1]) & kFocused, 0u);

        // The caption's ok comes last, on the caption, and ends the dialog.
        const std::vector<Key> children = ChildrenOf(d);
        ASSERT_FALSE(children.empty());
        const Key ok = children.back();
        EXPECT_EQ(ok.kind, Kind::CaptionOk);
        EXPECT_EQ(RoleOf(ok), Role::PushButton);
        EXPECT_EQ(NameOf(ok), u"OK");
        RECT dialogRect, okRect;
        ASSERT_TRUE(ExtentsOf(d, &dialogRect));
        ASSERT_TRUE(ExtentsOf(ok, &okRect));
        EXPECT_TRUE(okRect.top >= dialogRect.top && okRect.right <= dialogRect.right);
        // The hit test starts from an empty Key instead of the dialog. A point halfway across the
        // button and 2 below its top must give the button, not the dialog whose caption it sits
        // on.
        EXPECT_EQ(NodeAt(Key{}, POINT{(okRect.left + okRect.right) / 2, okRect.top + 2}), ok);
        EXPECT_EQ(ActionsOf(ok), std::vector<std::u16string>{u"click"});
        EXPECT_TRUE(DoAction(ok, 0));
        // The button has one action, at index 0, so index 1 must be refused.
        EXPECT_FALSE(DoAction(ok, 1));
    });
    g_ended = DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, FormProc, 0);
    // FormProc ends the dialog with the id of the command it received, so IDOK shows that the
    // action arrived as an ordinary OK command.
    EXPECT_EQ(g_ended, IDOK);
}

// FormProc starts with kRadioB checked, so finding kRadioA checked can only come from the action.
// The state is read in a second Call, after the one that acts.
TEST_F(ModelTest, ClickingARadioButtonByItsActionChecksIt) {
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, 0, 0, 0, 150, 80, u"Base");
    t.Item(0x80, BS_AUTORADIOBUTTON | WS_GROUP, 7, 10, 50, 10, kRadioA, u"224");
    t.Item(0x80, BS_AUTORADIOBUTTON, 7, 24, 50, 10, kRadioB, u"5D0");
    Call([] { EXPECT_TRUE(DoAction(WindowKey(GetDlgItem(GetForegroundWindow(), kRadioA)), 0)); });
    bool checked = false;
    Call([&] {
        checked = (StatesOf(WindowKey(GetDlgItem(GetForegroundWindow(), kRadioA))) & kChecked) != 0;
    });
    DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, FormProc, 0);
    EXPECT_TRUE(checked);
}

// A window that draws its own page, as the reading view does: lines of
// text, cleared and drawn again when the page turns.
// A line starting with "@" is a link: framed as the reading view frames
// its links, and a tap on it is recorded.
std::vector<std::u16string> g_lines;
// (-1, -1) means no tap yet; it lies outside the client area, so PtInRect fails if no tap arrives.
POINT g_pageTap{-1, -1};
LRESULT PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The casts to SHORT keep the sign of the coordinates. The message still goes on to
    // DefWindowProcW below.
    if (msg == WM_LBUTTONDOWN)
        g_pageTap = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
    if (msg != WM_PAINT) return DefWindowProcW(h, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    // Clears the old page first; the tests rely on earlier lines and frames vanishing when g_lines
    // changes.
    FillRect(dc, &c, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (size_t i = 0; i < g_lines.size(); ++i) {
        RECT r{10, 10 + 20 * static_cast<LONG>(i), c.right - 10, 28 + 20 * static_cast<LONG>(i)};
        if (g_lines[i][0] == u'@') {
            HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            RoundRect(dc, r.left - 4, r.top - 2, r.right + 4, r.bottom + 2, 6, 6);
            SelectObject(dc, brush);
        }
        // The "@" is drawn with the rest of the line, which is why the link's expected name still
        // has it.
        DrawTextW(dc, g_lines[i].c_str(), -1, &r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(h, &ps);
    return 0;
}

// Registers the class on every call, so each test that uses it destroys its window and then
// unregisters the class; a class cannot be unregistered while a window of it exists.
HWND MakePageWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"PageTest";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"PageTest", u"Reader", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

// The page is painted twice with different lines. Both texts are taken inside the calls and
// compared after RunLoop, when the queued work is done.
TEST_F(ModelTest, AWindowsOwnPageIsADocumentWithTheTextShownInReadingOrder) {
    g_lines = {u"Title", u"םולש"};  // the Hebrew line in screen order
    HWND frame = MakePageWindow();
    ASSERT_NE(frame, nullptr);
    const Key page{Kind::Document, frame};
    std::u16string first, second;
    Call([&] {
        EXPECT_EQ(RoleOf(WindowKey(frame)), Role::Frame);
        EXPECT_EQ(ChildrenOf(WindowKey(frame)).front(), page);
        EXPECT_EQ(RoleOf(page), Role::Document);
        EXPECT_TRUE(ChildrenOf(page).empty());  // no links
        SetFocus(frame);
        EXPECT_EQ(FocusedNode(), page);
        first = TextOf(page).text;
        g_lines = {u"Next"};
        // This only marks the window for painting; the new line is drawn later from the message
        // loop. Hence the second text is read in a Call of its own.
        InvalidateRect(frame, nullptr, TRUE);
    });
    Call([&] { second = TextOf(page).text; });
    RunLoop();
    // The lines are joined by a newline in order from the top. The Hebrew one was drawn as final
    // mem, vav, lamed, shin and must come back as shin, lamed, vav, final mem, while the Latin
    // title keeps its order.
    EXPECT_EQ(first, u"Title\nשלום");
    EXPECT_EQ(second, u"Next");
    DestroyWindow(frame);
    UnregisterClassW(u"PageTest", nullptr);
}

TEST_F(ModelTest, APagesFramedLinesAreLinksThatATapByTheirActionFollows) {
    g_lines = {u"Text", u"@first link", u"More text", u"@second link"};
    HWND frame = MakePageWindow();
    const Key page{Kind::Document, frame};
    RECT second{};
    Call([&] {
        const std::vector<Key> links = ChildrenOf(page);
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(RoleOf(links[1]), Role::Link);
        EXPECT_EQ(NameOf(links[1]), u"@second link");
        EXPECT_EQ(ActionsOf(links[1]), std::vector<std::u16string>{u"jump"});
        ASSERT_TRUE(ExtentsOf(links[1], &second));
        // ExtentsOf answers in screen coordinates and PageProc records client ones. A RECT is laid
        // out as two POINTs, left/top and right/bottom, so each corner is converted in place.
        ScreenToClient(frame, reinterpret_cast<POINT*>(&second.left));
        ScreenToClient(frame, reinterpret_cast<POINT*>(&second.right));
        // Forgets any earlier tap, so that the one checked below comes from this action.
        g_pageTap = POINT{-1, -1};
        EXPECT_TRUE(DoAction(links[1], 0));
    });
    std::vector<Key> after;
    Call([&] {
        g_lines = {u"Next page"};
        InvalidateRect(frame, nullptr, TRUE);
    });
    Call([&] { after = ChildrenOf(page); });
    RunLoop();
    EXPECT_TRUE(PtInRect(&second, g_pageTap)) << g_pageTap.x << "," << g_pageTap.y;
    EXPECT_TRUE(after.empty());  // the frames went with the page
    DestroyWindow(frame);
    UnregisterClassW(u"PageTest", nullptr);
}

std::vector<UINT> g_commands;
// Notes the id of each command the bar sends its owner, and passes every message on.
LRESULT BarOwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wp));
    return DefWindowProcW(h, msg, wp, lp);
}

// Two buttons and a separator go on the bar. The tips match the buttons by position: index 1 is
// "Next Article" with command 109, the one pressed here.
TEST_F(ModelTest, TheBarsToolButtonsAreNamedByTheirTipsAndPressedByTheirAction) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = BarOwnerProc;
    wc.lpszClassName = u"BarOwner";
    RegisterClassW(&wc);
    HWND frame =
        CreateWindowExW(0, u"BarOwner", u"Reader", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    HWND bar = CommandBar_Create(nullptr, frame, 1);
    ASSERT_NE(bar, nullptr);
    LPCWSTR tips[] = {u"Previous Article", u"Next Article"};
    SendMessageW(bar, TB_SETTOOLTIPS, 2, reinterpret_cast<LPARAM>(tips));
    TBBUTTON buttons[3] = {};
    buttons[0].idCommand = 110;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[1].idCommand = 109;
    buttons[1].fsState = TBSTATE_ENABLED;
    buttons[2].fsStyle = TBSTYLE_SEP;
    SendMessageW(bar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    // The list is global, so commands from an earlier run in the same process would otherwise be
    // counted.
    g_commands.clear();
    Call([&] {
        Key toolbar;
        // Searches from the frame and not from `bar`, which also proves that the toolbar can be
        // reached through its owner's tree.
        ASSERT_TRUE(FindRole(WindowKey(frame), Role::ToolBar, &toolbar));
        const std::vector<Key> items = ChildrenOf(toolbar);
        ASSERT_EQ(items.size(), 2u);  // the separator is left out
        EXPECT_EQ(RoleOf(items[1]), Role::PushButton);
        EXPECT_EQ(NameOf(items[1]), u"Next Article");
        RECT barRect, itemRect;
        ASSERT_TRUE(ExtentsOf(toolbar, &barRect));
        ASSERT_TRUE(ExtentsOf(items[1], &itemRect));
        EXPECT_TRUE(itemRect.left > barRect.left && itemRect.bottom <= barRect.bottom);
        EXPECT_TRUE(DoAction(items[1], 0));
        EXPECT_TRUE(g_commands.empty());  // posted: it runs after the caller has its answer
    });
    RunLoop();
    // Comparing the whole list shows that the action sent exactly one command, and the right one.
    EXPECT_EQ(g_commands, std::vector<UINT>{109});
    DestroyWindow(frame);
    UnregisterClassW(u"BarOwner", nullptr);
}

// MessageBoxW blocks inside the outer Call, so the checks are added just before it and run while
// the box is up. `seen` is set at their end: it stays false if they never ran or an assertion left
// them early.
TEST_F(ModelTest, AMessageBoxIsAnAlertWithItsText) {
    bool seen = false;
    Call([&] {
        PlatHeadlessAddCall([&] {
            const Key box = WindowKey(GetForegroundWindow());
            EXPECT_EQ(RoleOf(box), Role::Alert);
            EXPECT_EQ(NameOf(box), u"Velmora");
            // The text is expected twice, as the alert's description and as the name of a label
            // below it.
            EXPECT_EQ(DescriptionOf(box), u"Not Found!");
            Key label, button;
            ASSERT_TRUE(FindRole(box, Role::Label, &label));
            EXPECT_EQ(NameOf(label), u"Not Found!");
            ASSERT_TRUE(FindRole(box, Role::PushButton, &button));
            EXPECT_EQ(NameOf(button), u"OK");
            seen = true;
        });
        MessageBoxW(nullptr, u"Not Found!", u"Velmora", MB_OK);
    });
    RunLoop();
    EXPECT_TRUE(seen);
}

// A dialog without controls that draws a list and acts on taps, as the
// index does.
POINT g_tapped{-1, -1};
// Draws two rows, the second from 24 to 42, and ends on the first tap. An IDOK result therefore
// means that a tap arrived, and g_tapped tells where.
BOOL RowsProc(HWND h, UINT msg, WPARAM, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        const char16_t* rows[] = {u"first row", u"second row"};
        for (int i = 0; i < 2; ++i) {
            RECT r{4, 4 + 20 * i, 200, 22 + 20 * i};
            DrawTextW(dc, rows[i], -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
        EndPaint(h, &ps);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        g_tapped = POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        EndDialog(h, IDOK);
        return TRUE;
    }
    return FALSE;
}

// Here the Document node of a dialog that draws its own rows must answer as a List with ListItem
// children, unlike the page of an ordinary window, which answers as a Document with links.
TEST_F(ModelTest, ADialogsOwnListHasRowsThatATapByTheirActionReaches) {
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, 0, 0, 0, 150, 80, u"Rows");
    RECT second{};
    Call([&] {
        const Key list{Kind::Document, GetForegroundWindow()};
        EXPECT_EQ(RoleOf(list), Role::List);
        EXPECT_EQ(NameOf(list), u"");  // the dialog around it says its name
        const std::vector<Key> rows = ChildrenOf(list);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(RoleOf(rows[1]), Role::ListItem);
        EXPECT_EQ(NameOf(rows[1]), u"second row");
        ASSERT_TRUE(ExtentsOf(rows[1], &second));
        // Converted to client coordinates before the action, because the tap ends the dialog and
        // the window is then no longer there to convert by.
        ScreenToClient(GetForegroundWindow(), reinterpret_cast<POINT*>(&second.left));
        ScreenToClient(GetForegroundWindow(), reinterpret_cast<POINT*>(&second.right));
        EXPECT_TRUE(DoAction(rows[1], 0));
    });
    // Runs before the queued checks, which wait for the dialog, so it clears only taps from
    // earlier runs.
    g_tapped = POINT{-1, -1};
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, RowsProc, 0), IDOK);
    EXPECT_TRUE(PtInRect(&second, g_tapped))
        << "tapped at " << g_tapped.x << "," << g_tapped.y << ", the row is " << second.top << "-"
        << second.bottom;
}

}  // namespace
