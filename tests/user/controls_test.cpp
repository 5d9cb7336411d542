// SPDX-License-Identifier: MIT
// Controls with the messages the dialogs send: a test dialog driven by the
// script (type into the edit box, pick a list entry, check a radio button,
// press ok), the edit box's limit, selection and replacement, list-box
// sorting and prefix selection, radio groups and owner drawing.
#include "tests/user/user_fixture.h"

namespace {

// The ids tie the items that TestDialog builds to the lookups in TestDialogProc and in the tests,
// so a change here must hold for all three.
enum { kEdit = 1013, kList = 1001, kRadioA = 1004, kRadioB = 1005, kOwner = 1025, kLabel = 1002 };

// What the dialog procedure saw, copied out of the controls because they are gone once the modal
// call returns.
struct Picked {
    std::u16string edit;
    std::u16string listText;
    // -2 is neither a row nor LB_ERR (-1), so "OK was never handled" can be told from "nothing was
    // selected".
    int listSel = -2;
    // 9 is no BST_ value, so a button state that was never read cannot pass for checked or
    // unchecked.
    UINT radioA = 9, radioB = 9;
    std::vector<int> listNotes;
    int drawItems = 0;
    // The handles in this copy are good only while the message is handled; afterwards the tests
    // compare just its plain fields.
    DRAWITEMSTRUCT lastDraw{};
};
// Global because the dialog procedure is a plain function and gets no pointer to the test;
// ControlsTest::SetUp resets it.
Picked g_picked;

// Returns TRUE for what it has handled and FALSE to leave the message to the dialog manager.
BOOL TestDialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        HWND list = GetDlgItem(h, kList);
        // Added out of order so that LBS_SORT has work to do: "delta" goes in first and must end
        // up as row 3.
        const char16_t* names[] = {u"delta", u"Alpha", u"charlie", u"Bravo"};
        for (const char16_t* n : names)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
        // EditHoldsAtMostItsLimit counts on this 33.
        SendMessageW(GetDlgItem(h, kEdit), EM_LIMITTEXT, 33, 0);
        // One button starts checked, so that picking the other has something to clear.
        SendMessageW(GetDlgItem(h, kRadioA), BM_SETCHECK, BST_CHECKED, 0);
        return TRUE;
    }
    case WM_DRAWITEM: {
        ++g_picked.drawItems;
        // Copied by value, since the structure behind lp belongs to the sender and may be gone
        // after this message.
        g_picked.lastDraw = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // A link look, as the About box draws its address.
        HDC dc = g_picked.lastDraw.hDC;
        RECT r = g_picked.lastDraw.rcItem;
        // The whole item is filled first because the text is drawn with a transparent background
        // and would otherwise lie over old pixels.
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkMode(dc, TRANSPARENT);
        WCHAR text[32] = {};
        GetWindowTextW(g_picked.lastDraw.hwndItem, text, 32);
        // DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX keeps an ampersand in the
        // text from turning into an underline.
        DrawTextW(dc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return TRUE;
    }
    case WM_COMMAND:
        // Notes the code and goes on: a list notification still ends in the FALSE below.
        if (LOWORD(wp) == kList) g_picked.listNotes.push_back(HIWORD(wp));
        if (LOWORD(wp) == IDOK) {
            WCHAR buf[64] = {};
            // 64 units hold the 33 the edit box accepts and the terminator.
            GetDlgItemTextW(h, kEdit, buf, 64);
            g_picked.edit = buf;
            HWND list = GetDlgItem(h, kList);
            g_picked.listSel = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
            // With nothing selected LB_GETCURSEL gives LB_ERR (-1); the text is then not asked for
            // and listText stays empty.
            if (g_picked.listSel >= 0) {
                // LB_GETTEXT takes no buffer size, so buf must be long enough for any row. The
                // edit text was already copied out of it above.
                SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(g_picked.listSel),
                             reinterpret_cast<LPARAM>(buf));
                g_picked.listText = buf;
            }
            g_picked.radioA = IsDlgButtonChecked(h, kRadioA);
            g_picked.radioB = IsDlgButtonChecked(h, kRadioB);
            // Everything is read before this call, because the dialog and its controls go away
            // after it. The value becomes the result of the modal call.
            EndDialog(h, IDOK);
            return TRUE;
        }
        // Cancelling records nothing from the controls, so those fields of g_picked keep their
        // starting values.
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(h, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Positions and sizes are in dialog units, not pixels, which is why the tests ask for window
// rectangles instead of computing from these numbers. The first argument of each item is the
// predefined class: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box.
TemplateBuilder TestDialog() {
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, WS_EX_CAPTIONOKBTN, 0, 0, 150,
                      150, u"Test");
    t.Item(0x82, SS_CENTER, 7, 2, 136, 8, 0xFFFF, u"Search");
    t.Item(0x81, ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 12, 136, 14, kEdit, u"");
    // LBS_NOTIFY is what makes the list send the WM_COMMAND codes gathered in listNotes.
    // LBS_NOINTEGRALHEIGHT keeps the given height, so the last row may be cut.
    t.Item(0x83, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT, 7, 30, 80,
           60, kList, u"");
    // WS_GROUP opens the radio group here; the second button has no such style and so belongs to
    // it. Setting it there too would stop them from excluding each other.
    t.Item(0x80, BS_AUTORADIOBUTTON | WS_GROUP, 95, 30, 50, 10, kRadioA, u"224");
    t.Item(0x80, BS_AUTORADIOBUTTON, 95, 44, 50, 10, kRadioB, u"5D0");
    // BS_OWNERDRAW sends the drawing to the dialog as WM_DRAWITEM.
    t.Item(0x80, BS_OWNERDRAW | WS_TABSTOP, 7, 100, 100, 10, kOwner, u"http://www.example.com");
    return t;
}

class ControlsTest : public UserTest {
protected:
    // The record outlives a single test, so it is cleared before a dialog can write to it.
    void SetUp() override {
        UserTest::SetUp();
        g_picked = Picked{};
    }
};

// Looks in the window that is in front at the moment of the call. Script steps need this, since
// the modal call has not returned and they have no dialog handle.
HWND Item(int id) { return GetDlgItem(GetForegroundWindow(), id); }

// All steps are queued before the dialog exists and are carried out while the modal call runs.
// That is why windows are named by functions and positions are worked out inside the steps.
TEST_F(ControlsTest, ScriptDrivesTheTestDialog) {
    TemplateBuilder t = TestDialog();
    TapWindow([] { return Item(kEdit); });
    // The bytes are UTF-8: D7 A9 gives the bits 10111 and 101001, together U+05E9, the first
    // Hebrew letter expected below.
    Script("type hello \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n");  // Hebrew from the text input
    // The list is sorted: Alpha, Bravo, charlie, delta; the second row.
    PlatHeadlessAddCall([] {
        int ih = static_cast<int>(SendMessageW(Item(kList), LB_GETITEMHEIGHT, 0, 0));
        RECT r;
        GetWindowRect(Item(kList), &r);
        ScriptStep s;
        s.kind = ScriptStep::Kind::Tap;
        s.x = r.left + 8;
        // Skips the border (1) and the first row (ih) and lands in the middle of the second (ih /
        // 2): with rows of 14 pixels that is 1 + 14 + 7 = 22 below the top.
        s.y = r.top + 1 + ih + ih / 2;
        PlatHeadlessAddStepNext(s);
    });
    TapWindow([] { return Item(kRadioB); });
    Call([] {
        // The caption's "ok".
        RECT r;
        GetWindowRect(GetForegroundWindow(), &r);
        ScriptStep s;
        s.kind = ScriptStep::Kind::Tap;
        s.x = r.right - 20;
        s.y = r.top + 12;
        PlatHeadlessAddStepNext(s);
    });
    // Blocks until the script has closed the dialog. Any other result means the OK branch did not
    // fill g_picked, so checking further would be pointless.
    ASSERT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, TestDialogProc, 0), IDOK);
    EXPECT_EQ(g_picked.edit, u"hello \u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(g_picked.listSel, 1);
    EXPECT_EQ(g_picked.listText, u"Bravo");
    EXPECT_EQ(g_picked.radioA, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(g_picked.radioB, static_cast<UINT>(BST_CHECKED));
    // Guards the two indexed reads below. More codes may follow, for instance when the list loses
    // the focus to the radio button.
    ASSERT_GE(g_picked.listNotes.size(), 2u);
    // The tap gives the list the focus before it selects a row, hence this order.
    EXPECT_EQ(g_picked.listNotes[0], LBN_SETFOCUS);
    EXPECT_EQ(g_picked.listNotes[1], LBN_SELCHANGE);
    // How often the button is repainted is not fixed, so only a lower bound is checked.
    EXPECT_GE(g_picked.drawItems, 1);
    EXPECT_EQ(g_picked.lastDraw.CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(g_picked.lastDraw.CtlID, static_cast<UINT>(kOwner));
}

// The rest works on a dialog that is created but not run.
class OpenDialogTest : public ControlsTest {
protected:
    // Creates the dialog modeless, so that a test can send messages to its controls directly. A
    // failed assertion here keeps the test body from running with null handles.
    void SetUp() override {
        ControlsTest::SetUp();
        dlg_ = CreateDialogIndirectParamW(nullptr, t_.Get(), nullptr, TestDialogProc, 0);
        ASSERT_NE(dlg_, nullptr);
        edit_ = GetDlgItem(dlg_, kEdit);
        list_ = GetDlgItem(dlg_, kList);
    }
    std::u16string EditText() {
        WCHAR buf[128] = {};
        GetWindowTextW(edit_, buf, 128);
        return buf;
    }
    // Sends the characters straight to the edit box, one UTF-16 unit at a time, so neither the
    // focus nor key translation plays a part.
    void Type(const std::u16string& s) {
        for (char16_t c : s) SendMessageW(edit_, WM_CHAR, c, 1);
    }
    // Returns start and end; equal values mean a bare caret.
    std::pair<DWORD, DWORD> Sel() {
        DWORD a = 0, b = 0;
        SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    TemplateBuilder t_ = TestDialog();
    HWND dlg_ = nullptr, edit_ = nullptr, list_ = nullptr;
};

TEST_F(OpenDialogTest, EditHoldsAtMostItsLimit) {
    // Seven more than fit; the surplus characters are dropped.
    Type(std::u16string(40, u'x'));
    EXPECT_EQ(EditText().size(), 33u);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    Type(u"ab");  // typing replaces a whole selection
    EXPECT_EQ(EditText(), u"ab");
    // The caret stands after "ab" with nothing selected, so 31 of the 50 characters go in. The
    // temporary string lives until the end of this statement, long enough for the call.
    SendMessageW(edit_, EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(std::u16string(50, u'y').c_str()));
    EXPECT_EQ(EditText().size(), 33u);  // a replacement is cut to the limit
}

TEST_F(OpenDialogTest, ReplaceAndSelectBuildTheTextLeftwards) {
    // As the on-screen keyboard does: insert, then put the caret before it.
    for (char16_t c : std::u16string(u"abc")) {
        const char16_t one[2] = {c, 0};
        SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(one));
        auto [s, e] = Sel();
        EXPECT_EQ(s, e);
        // An insertion leaves the caret behind the new character, so s is at least 1 and cannot
        // wrap. The text grows as "a", "ba", "cba".
        SendMessageW(edit_, EM_SETSEL, s - 1, s - 1);
    }
    EXPECT_EQ(EditText(), u"cba");
    EXPECT_EQ(Sel(), std::make_pair(DWORD{0}, DWORD{0}));
}

TEST_F(OpenDialogTest, SelectionMessagesAndEditingKeys) {
    SetWindowTextW(edit_, u"hello");
    // Setting the text puts the caret at the start, not at the end.
    EXPECT_EQ(Sel(), std::make_pair(DWORD{0}, DWORD{0}));
    // In order: an end of -1 means all; a plain range; a reversed range comes back in order; an
    // end past the text is cut to 5; a start of -1 drops the selection and leaves the caret where
    // it was.
    const struct {
        WPARAM start;
        LPARAM end;
        DWORD wantStart, wantEnd;
    } cases[] = {
        {0, -1, 0, 5},
        {1, 3, 1, 3},
        {3, 1, 1, 3},
        {2, 99, 2, 5},
        {static_cast<WPARAM>(-1), 0, 5, 5},
    };
    for (const auto& c : cases) {
        // Gives each case the same start. The last one depends on it: its 5,5 is the caret left
        // here.
        SendMessageW(edit_, EM_SETSEL, 0, 5);  // caret at the end
        SendMessageW(edit_, EM_SETSEL, c.start, c.end);
        EXPECT_EQ(Sel(), std::make_pair(c.wantStart, c.wantEnd)) << c.start << "," << c.end;
    }
    SendMessageW(edit_, EM_SETSEL, 5, 5);
    // Backspace arrives as a character, Home and Delete as key presses. "hello" becomes "hell",
    // then the caret goes to the front and Delete takes the "h".
    SendMessageW(edit_, WM_CHAR, VK_BACK, 1);
    SendMessageW(edit_, WM_KEYDOWN, VK_HOME, 1);
    SendMessageW(edit_, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(EditText(), u"ell");
    SendMessageW(edit_, WM_CHAR, VK_RETURN, 1);  // a single line takes no line break
    EXPECT_EQ(EditText(), u"ell");
}

TEST_F(OpenDialogTest, ListSortsIgnoringCaseAndSelectsByPrefix) {
    WCHAR buf[32];
    std::vector<std::u16string> order;
    int n = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        SendMessageW(list_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        order.push_back(buf);
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"Alpha", u"Bravo", u"charlie", u"delta"}));
    // "CH" and "b" match regardless of case, while "Alphabet" fails because the item "Alpha" is
    // shorter than the prefix.
    const struct {
        const char16_t* prefix;
        int want;
    } cases[] = {{u"CH", 2}, {u"b", 1}, {u"delta", 3}, {u"Alphabet", LB_ERR}, {u"z", LB_ERR}};
    for (const auto& c : cases) {
        // Row 0 is selected anew each time, so a failed search has a known selection to leave
        // alone.
        SendMessageW(list_, LB_SETCURSEL, 0, 0);
        // -1 starts the search at the top of the list.
        LRESULT r = SendMessageW(list_, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(c.prefix));
        EXPECT_EQ(r, c.want);
        // Not found: the selection stays where it was.
        EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), c.want == LB_ERR ? 0 : c.want);
    }
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(list_, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list_, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)), LB_ERR);
}

// Without a pointer a letter picks the next item that starts with it,
// going round; Ctrl with the letter is a shortcut, not a pick.
TEST_F(OpenDialogTest, ALetterKeySelectsTheNextItemStartingWithIt) {
    // Each step goes on from the selection before it: from row 2, 'B' passes the end and finds row
    // 1; 'Z' matches nothing and stays on 1; the second 'D' goes right round to the only match,
    // row 3.
    struct Step {
        WPARAM key;
        int sel;
    } steps[] = {{'C', 2}, {'B', 1}, {'Z', 1}, {'A', 0}, {'D', 3}, {'D', 3}};
    for (const Step& s : steps) {
        SendMessageW(list_, WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), s.sel) << char(s.key);
    }
}

// Hebrew items are picked as Latin ones: by the key that types their first
// letter on the Israeli layout (כ and F share a key, so F goes through both
// in turn), or by the typed Hebrew letter when it comes without a key code.
TEST_F(OpenDialogTest, HebrewItemsArePickedByTheirLettersKey) {
    HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 60,
                                60, dlg_, reinterpret_cast<HMENU>(1007), nullptr, nullptr);
    for (const char16_t* s : {u"כתר", u"Frank", u"דוד", u"שלום", u"כנרת"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    struct Step {
        UINT message;
        WPARAM key;
        int sel;
    } steps[] = {
        {WM_KEYDOWN, 'F', 0}, {WM_KEYDOWN, 'F', 1}, {WM_KEYDOWN, 'F', 4},
        {WM_KEYDOWN, 'S', 2}, {WM_KEYDOWN, 'Q', 2},  // nothing starts with Q
        {WM_CHAR, u'ש', 3},   {WM_CHAR, u'כ', 4},   {WM_CHAR, u'ז', 4},
    };
    for (const Step& s : steps) {
        SendMessageW(list, s.message, s.key, 0);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), s.sel) << s.key;
    }
    // The typed letter after a key down that already picked does not pick
    // again.
    SendMessageW(list, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    SendMessageW(list, WM_CHAR, u'ש', 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    DestroyWindow(list);
}

TEST_F(OpenDialogTest, UnsortedListKeepsTheOrderOfAdding) {
    // No LBS_SORT here. For a child window the menu argument carries the control id.
    HWND sizes = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 40,
                                 60, dlg_, reinterpret_cast<HMENU>(1006), nullptr, nullptr);
    for (const char16_t* s : {u"8", u"10", u"11", u"12"})
        SendMessageW(sizes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    WCHAR buf[8];
    // Sorted as text, "10" would come before "8", so "8" in row 0 shows that nothing was moved.
    SendMessageW(sizes, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
    EXPECT_EQ(std::u16string(buf), u"8");
    // Three rows start with "1"; the first of them, row 1, is taken.
    EXPECT_EQ(SendMessageW(sizes, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"1")),
              1);
}

TEST_F(OpenDialogTest, RadioButtonsOfOneGroupExcludeEachOther) {
    EXPECT_EQ(IsDlgButtonChecked(dlg_, kRadioA), static_cast<UINT>(BST_CHECKED));
    // BM_CLICK acts like a tap, so the automatic radio button clears its neighbour itself.
    SendMessageW(GetDlgItem(dlg_, kRadioB), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, kRadioA), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg_, kRadioB), static_cast<UINT>(BST_CHECKED));
    // BM_SETCHECK on a push button changes nothing.
    CheckDlgButton(dlg_, kOwner, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, kOwner), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(OpenDialogTest, TextOfControlsByIdAndFonts) {
    EXPECT_TRUE(SetDlgItemTextW(dlg_, kEdit, u"abc"));
    WCHAR buf[4] = {};
    // The size counts the terminator: 3 leaves room for two characters.
    EXPECT_EQ(GetDlgItemTextW(dlg_, kEdit, buf, 3), 2u);  // cut to the buffer
    EXPECT_EQ(std::u16string(buf), u"ab");
    // An unknown id gives 0 and also empties the buffer, which still held "ab".
    EXPECT_EQ(GetDlgItemTextW(dlg_, 4242, buf, 4), 0u);
    EXPECT_EQ(buf[0], 0);
    LOGFONTW lf{};
    lf.lfHeight = 20;
    HFONT f = CreateFontIndirectW(&lf);
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit_, WM_GETFONT, 0, 0)), f);
    // The control uses the font but does not own it, so the window goes first and the font after
    // it.
    DestroyWindow(dlg_);
    DeleteObject(f);
}

}  // namespace

namespace {

// A menu for the picture below: "&Go" with labels, shortcut texts after
// 0x08, a separator and a check mark.
HMENU PictureMenu() {
    HMENU go = CreatePopupMenu();
    // The literal is split because a hex escape takes in every hex digit that follows: joined, the
    // "C" of "Ctrl" would become part of the character. The same goes for "F3" below.
    AppendMenuW(go, MF_STRING, 40006,
                u"F&ont\x08"
                u"Ctrl+F");
    AppendMenuW(go, MF_STRING | MF_CHECKED, 122, u"Re&verse");
    AppendMenuW(go, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(go, MF_STRING, 108,
                u"&This Week\x08"
                u"Ctrl+Home");
    AppendMenuW(go, MF_STRING, 117,
                u"Search A&gain\x08"
                u"F3");
    return go;
}

// Reaches PictureProc as a global; it must be set before the dialog runs and destroyed only after
// it has ended.
HMENU g_pictureMenu = nullptr;

// Adds one command to the test dialog: 900, sent by the script, opens the menu. Everything else
// goes to TestDialogProc.
BOOL PictureProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == 900) {
        RECT r;
        GetWindowRect(h, &r);
        // Does not return until the menu is closed, so the script steps after the command run
        // while it is open.
        TrackPopupMenuEx(g_pictureMenu, 0, r.left + 40, r.bottom - 60, h, nullptr);
        return TRUE;
    }
    return TestDialogProc(h, msg, wp, lp);
}

// The test dialog filled in, with a drop-down menu open over it, saved as
// a picture of the Pocket PC look (docs/dialog.png is a copy of it).
TEST_F(ControlsTest, PictureOfTheTestDialogAndADropDown) {
    g_pictureMenu = PictureMenu();
    TemplateBuilder t = TestDialog();
    TapWindow([] { return Item(kEdit); });
    Script("type \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n");
    TapWindow([] { return Item(kRadioB); });
    Call([] { SendMessageW(Item(kList), LB_SETCURSEL, 2, 0); });
    Script("command 900\n");
    std::string path = std::string(VELMORA_BINARY_DIR) + "/test-home/dialog.png";
    bool popupShown = false;
    RECT dialogRect{};
    // Both values are taken while the menu is up, since menu and dialog are gone when the modal
    // call returns. #32768 is the window class of menus.
    Call([&] {
        popupShown = FindWindowW(u"#32768", nullptr) != nullptr;
        GetWindowRect(GetForegroundWindow(), &dialogRect);
    });
    // The first ESC closes the menu, the second cancels the dialog, hence IDCANCEL below.
    Script("screenshot " + path + "\nkey ESC\nkey ESC\n");
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, PictureProc, 0), IDCANCEL);
    DestroyMenu(g_pictureMenu);
    EXPECT_TRUE(popupShown);
    EXPECT_EQ(PlatHeadlessStatus(), 0);
    // The caption strip: white with the blue rule under it.
    EXPECT_EQ(ScreenPixel(dialogRect.left + 3, dialogRect.top + GetSystemMetrics(SM_CYCAPTION) - 1),
              0x0000009Cu);
}

}  // namespace

namespace {

// Columns of the screen inside `r` that hold dark pixels.
std::vector<int> InkColumns(const RECT& r) {
    const PlatSurface& s = PlatHeadlessScreen();
    std::vector<int> cols;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t p = s.pixels[static_cast<size_t>(y) * s.width + x];
            // All three channels must be below 100: black counts, the grey 0x808080 (128 each)
            // does not.
            if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) {
                cols.push_back(x);
                break;
            }
        }
    return cols;
}

// Takes 3 pixels off each side so that the border is not counted as ink.
RECT Inner(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    InflateRect(&r, -3, -3);
    return r;
}

TEST_F(OpenDialogTest, RightAlignedTextAndHorizontalScrolling) {
    ShowWindow(dlg_, SW_SHOW);
    HWND left = CreateWindowExW(
        0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL, 7, 120, 200,
        24, dlg_, reinterpret_cast<HMENU>(2000), nullptr, nullptr);
    std::vector<int> right, leftInk, endInk, startInk;
    SetWindowTextW(edit_, u"W");
    SetWindowTextW(left, (u"W" + std::u16string(200, u' ') + u"W").c_str());
    // 202 is the length of the text: 1 + 200 + 1.
    SendMessageW(left, EM_SETSEL, 202, 202);  // the caret at the end: the end is shown
    Call([&] {
        right = InkColumns(Inner(edit_));
        endInk = InkColumns(Inner(left));
        // Moved only after the end was sampled; the start is read in a later step, once the box
        // has been painted again.
        SendMessageW(left, EM_SETSEL, 0, 0);  // back to the start
    });
    Call([&] { startInk = InkColumns(Inner(left)); });
    Script("key ESC\n");
    RunLoop();
    ASSERT_FALSE(right.empty());
    RECT box;
    GetWindowRect(edit_, &box);
    EXPECT_GT(right.front(), (box.left + box.right) / 2) << "right-aligned text sits at the right";
    ASSERT_FALSE(endInk.empty());
    ASSERT_FALSE(startInk.empty());
    RECT lb;
    GetWindowRect(left, &lb);
    EXPECT_GT(endInk.front(), (lb.left + lb.right) / 2) << "scrolled to the last W";
    // back() is the rightmost ink, so this also shows that the last W is out of sight.
    EXPECT_LT(startInk.back(), (lb.left + lb.right) / 2) << "scrolled back to the first W";
}

TEST_F(OpenDialogTest, ListScrollsByItsScrollBarAndKeepsTheSelectionInView) {
    ShowWindow(dlg_, SW_SHOW);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 30; ++i) {
        // Makes 30 different names: i = 0 gives "item Aa", 25 "item Za", 26 "item Ab".
        std::u16string s = u"item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                           std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    EXPECT_EQ(SendMessageW(list_, LB_GETTOPINDEX, 0, 0), 0);
    RECT r;
    GetWindowRect(list_, &r);
    // The down arrow at the bottom of the list's own scroll bar, twice.
    std::string tap =
        "tap " + std::to_string(r.right - 8) + " " + std::to_string(r.bottom - 6) + "\n";
    Script(tap + tap);
    int top = -1;
    Call([&] {
        top = static_cast<int>(SendMessageW(list_, LB_GETTOPINDEX, 0, 0));
        // Read first, then select: choosing the last row scrolls the list and would hide what the
        // two taps did.
        SendMessageW(list_, LB_SETCURSEL, 29, 0);
    });
    int after = -1;
    Call([&] { after = static_cast<int>(SendMessageW(list_, LB_GETTOPINDEX, 0, 0)); });
    Script("key ESC\n");
    RunLoop();
    EXPECT_EQ(top, 2);
    // The exact top row depends on how many rows fit, so only the range is checked.
    EXPECT_GT(after, 2);
    EXPECT_LE(after, 29);
}

TEST_F(OpenDialogTest, TheFocusShowsOnAListWithoutSelectionAndOnAnOwnerDrawnButton) {
    // Where the focus frame lies: inside the list's border on its first
    // row, and on the owner-drawn button's edge over what its owner drew.
    const struct {
        int id;
        int dx, dy;
        uint32_t frame;
    } cases[] = {
        {kList, 1, 4, 0x000000u},
        {kOwner, 0, 0, 0x808080u},
    };
    ShowWindow(dlg_, SW_SHOW);
    for (const auto& c : cases) {
        HWND control = GetDlgItem(dlg_, c.id);
        RECT r;
        GetWindowRect(control, &r);
        const int x = r.left + c.dx, y = r.top + c.dy;
        // Captures by value, because the loop's variables are gone when the step runs. The check
        // before SetFocus shows that the frame colour was not there already.
        Call([=] {
            EXPECT_NE(ScreenPixel(x, y), c.frame) << c.id << " before it has the focus";
            SetFocus(control);
        });
        // A step of its own, so that the frame can be painted in between.
        Call([=] { EXPECT_EQ(ScreenPixel(x, y), c.frame) << c.id << " with the focus"; });
    }
    Script("key ESC\n");
    RunLoop();
    // Getting the focus must not select a row.
    EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), LB_ERR);
}

}  // namespace
