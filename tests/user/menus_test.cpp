// SPDX-License-Identifier: MIT
// Menus and bars: a MENU resource with its check marks and states, the
// Pocket PC menu bar from its record with the drop-down and its commands,
// and the command bar with tool buttons, tooltips on hover and the help
// button.
#include "app/resource_ids.h"
#include "platform/res/restable.h"
#include "platform/user/controlviews.h"
#include "tests/user/user_fixture.h"

namespace {

constexpr WORD kMenuId = IDR_MENUBAR;
constexpr WORD kGoButton = IDM_GO_MENU;

// Little-endian words as the resource compiler writes them.
struct Words {
    std::vector<unsigned char> bytes;
    Words& W(unsigned v) {
        bytes.push_back(static_cast<unsigned char>(v & 0xFF));
        bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        return *this;
    }
    Words& S(const std::u16string& s) {
        for (char16_t c : s) W(c);
        return W(0);
    }
};

// MENU 102: POPUP "&Go" { "&About"(40004), separator, "Re&verse"(122),
// "&Next Article\bF3"(109) }.
Words MenuResource() {
    Words m;
    m.W(0).W(0);
    m.W(MF_POPUP | MF_END).S(u"&Go");
    m.W(0).W(40004).S(u"&About");
    m.W(0).W(0).S(u"");
    m.W(MF_CHECKED).W(122).S(u"Re&verse");
    m.W(MF_END).W(109).S(
        u"&Next Article\x08"
        u"F3");
    return m;
}

// RCDATA 102: the menu-bar record with one drop-down button.
Words BarRecord() {
    Words r;
    r.W(kMenuId).W(1);
    r.W(static_cast<WORD>(I_IMAGENONE))
        .W(kGoButton)
        .W(TBSTATE_ENABLED)
        .W(TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE)
        .W(302)
        .W(0)
        .W(0);
    return r;
}

// String block 19 holds the strings 288 to 303; 302 is "Go".
Words StringBlock() {
    Words s;
    for (int i = 288; i < 304; ++i) {
        if (i == 302)
            s.W(2).W(u'G').W(u'o');
        else
            s.W(0);
    }
    return s;
}

Words g_menu = MenuResource(), g_bar = BarRecord(), g_strings = StringBlock();
ResourceEntry g_table[] = {
    {4, kMenuId, g_menu.bytes.data(), static_cast<uint32_t>(g_menu.bytes.size())},
    {10, kMenuId, g_bar.bytes.data(), static_cast<uint32_t>(g_bar.bytes.size())},
    {6, 19, g_strings.bytes.data(), static_cast<uint32_t>(g_strings.bytes.size())},
    {0, 0, nullptr, 0},
};

std::vector<std::pair<UINT, WPARAM>> g_received;
LRESULT MainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND || msg == WM_HELP) g_received.emplace_back(msg, wp);
    return DefWindowProcW(h, msg, wp, lp);
}

class MenusTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        PlatAddResourceTable(g_table);
        g_received.clear();
        UnregisterClassW(u"MenuMain", nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = u"MenuMain";
        RegisterClassW(&wc);
        main_ = CreateWindowExW(WS_EX_WINDOWEDGE, u"MenuMain", u"Velmora", WS_VISIBLE | WS_VSCROLL,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        UserTest::TearDown();
        PlatRemoveResourceTable(g_table);
    }
    // Taps the point `find` gives, in screen pixels, at its turn.
    static void TapAt(std::function<POINT()> find) {
        PlatHeadlessAddCall([find] {
            POINT p = find();
            ScriptStep s;
            s.kind = ScriptStep::Kind::Tap;
            s.x = p.x;
            s.y = p.y;
            PlatHeadlessAddStepNext(s);
        });
    }
    HWND main_ = nullptr;
};

TEST_F(MenusTest, CheckMarksFollowCheckMenuItemAndReadBackByState) {
    HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(kMenuId));
    ASSERT_NE(menu, nullptr);
    HMENU go = GetSubMenu(menu, 0);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(GetMenuItemCount(go), 4);
    auto state = [&](HMENU m, UINT id) {
        MENUITEMINFOW info{};
        info.cbSize = 44;
        info.fMask = MIIM_STATE;
        EXPECT_TRUE(GetMenuItemInfoW(m, id, FALSE, &info));
        return info.fState & MFS_CHECKED;
    };
    EXPECT_EQ(state(go, 122), static_cast<UINT>(MFS_CHECKED));  // CHECKED in the resource
    EXPECT_EQ(CheckMenuItem(go, 122, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(state(go, 122), 0u);
    // By command through the whole menu, as with the command bar's menu.
    EXPECT_EQ(CheckMenuItem(menu, 109, MF_BYCOMMAND | MF_CHECKED),
              static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(state(menu, 109), static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(state(go, 109), static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(CheckMenuItem(go, 4242, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    MENUITEMINFOW info{};
    info.fMask = MIIM_STATE;
    EXPECT_FALSE(GetMenuItemInfoW(go, 4242, FALSE, &info));
    EXPECT_EQ(GetMenuItemID(go, 1), 0u);  // the separator
    DestroyMenu(menu);
}

TEST_F(MenusTest, MenuBarDropsDownItsPopupAndSendsTheCommand) {
    SHMENUBARINFO mb{};
    mb.cbSize = 32;
    mb.hwndParent = main_;
    mb.dwFlags = SHCMBF_HIDESIPBUTTON;
    mb.nToolBarId = kMenuId;
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    HWND bar = mb.hwndMB;
    ASSERT_NE(bar, nullptr);
    RECT br;
    GetWindowRect(bar, &br);
    EXPECT_EQ(br.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(br.bottom - br.top, 0);
    MoveWindow(bar, br.left, br.top, br.right - br.left - GetSystemMetrics(SM_CXVSCROLL),
               br.bottom - br.top, TRUE);
    HMENU go = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, kGoButton));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(CheckMenuItem(go, 122, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
    // Tap "Go", then the last item of the popup that opened above the bar.
    TapAt([bar] {
        RECT r;
        GetWindowRect(bar, &r);
        return POINT{r.left + 12, (r.top + r.bottom) / 2};
    });
    RECT popup{};
    TapAt([&popup] {
        HWND p = FindWindowW(u"#32768", nullptr);
        EXPECT_NE(p, nullptr);
        GetWindowRect(p, &popup);
        return POINT{popup.left + 30, popup.bottom - 10};
    });
    RunLoop();
    EXPECT_LE(popup.bottom, br.top);  // dropped upwards from the bottom bar
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].first, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(LOWORD(g_received[0].second), 109);
}

TEST_F(MenusTest, TappingOutsideTheDropDownClosesItWithoutACommand) {
    SHMENUBARINFO mb{};
    mb.cbSize = 32;
    mb.hwndParent = main_;
    mb.nToolBarId = kMenuId;
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    HWND bar = mb.hwndMB;
    TapAt([bar] {
        RECT r;
        GetWindowRect(bar, &r);
        return POINT{r.left + 12, (r.top + r.bottom) / 2};
    });
    Script("tap 400 100\n");
    bool closed = false;
    Call([&] { closed = FindWindowW(u"#32768", nullptr) == nullptr; });
    RunLoop();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(g_received.empty());
}

TEST_F(MenusTest, CommandBarButtonsTooltipsAndHelp) {
    HWND bar = CommandBar_Create(nullptr, main_, 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(CommandBar_Height(bar), 0);
    ASSERT_TRUE(CommandBar_InsertMenubar(bar, nullptr, kMenuId, 0));
    HMENU menu = CommandBar_GetMenu(bar, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(CheckMenuItem(menu, 122, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    LPCWSTR tips[] = {nullptr, u"Previous Article", u"This Week"};
    SendMessageW(bar, TB_SETTOOLTIPS, 3, reinterpret_cast<LPARAM>(tips));
    TBBUTTON buttons[2] = {};
    buttons[0].iBitmap = 0;
    buttons[0].idCommand = 110;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[1].iBitmap = 1;
    buttons[1].idCommand = 108;
    buttons[1].fsState = TBSTATE_ENABLED;
    SendMessageW(bar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
    EXPECT_TRUE(CommandBar_AddAdornments(bar, CMDBAR_HELP, 0));
    RECT r;
    GetWindowRect(bar, &r);
    int y = (r.top + r.bottom) / 2;
    // The menu button "Go" comes first, then the tool buttons. Find the
    // second tool button by moving along the bar until its tooltip shows.
    std::u16string tip;
    int toolX = -1;
    for (int x = r.left + 2; x < r.left + 200 && toolX < 0; x += 4) {
        Script("move " + std::to_string(x) + " " + std::to_string(y) + "\n");
        Call([&tip, &toolX, x, y] {
            HWND t = FindWindowW(u"tooltips_class32", nullptr);
            if (t && IsWindowVisible(t) && toolX < 0) {
                WCHAR buf[64] = {};
                GetWindowTextW(t, buf, 64);
                if (std::u16string(buf) == u"This Week") {
                    tip = buf;
                    toolX = x;
                    ScriptStep s;
                    s.kind = ScriptStep::Kind::Tap;
                    s.x = x;
                    s.y = y;
                    PlatHeadlessAddStepNext(s);
                }
            }
        });
    }
    Script("tap " + std::to_string(r.right - 6) + " " + std::to_string(y) +
           "\n");  // the help button
    RunLoop();
    EXPECT_EQ(tip, u"This Week");
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].first, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(LOWORD(g_received[0].second), 108);
    EXPECT_EQ(g_received[1].first, static_cast<UINT>(WM_HELP));
}

// A tooltip goes when the pointer leaves the desktop window or the window
// loses the desktop's focus, and comes back when the pointer moves over
// its button again.
TEST_F(MenusTest, ATooltipGoesWhenThePointerLeavesOrTheFocusGoes) {
    HWND bar = CommandBar_Create(nullptr, main_, 1);
    ASSERT_NE(bar, nullptr);
    LPCWSTR tips[] = {u"Previous Article"};
    SendMessageW(bar, TB_SETTOOLTIPS, 1, reinterpret_cast<LPARAM>(tips));
    TBBUTTON button{};
    button.idCommand = 110;
    button.fsState = TBSTATE_ENABLED;
    SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    RECT r{};
    ASSERT_TRUE(SendMessageW(bar, TB_GETRECT, 110, reinterpret_cast<LPARAM>(&r)));
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(bar, &centre);
    const std::string over = std::to_string(centre.x) + " " + std::to_string(centre.y);
    std::vector<bool> shown;
    auto look = [&] {
        Call([&shown] {
            HWND t = FindWindowW(u"tooltips_class32", nullptr);
            shown.push_back(t && IsWindowVisible(t));
        });
    };
    // Over the button the tooltip shows, then the pointer or the focus goes.
    for (const char* away : {"leave", "focus out"}) {
        Script("move " + over + "\n");
        look();
        Script(std::string(away) + "\n");
        look();
        Script("focus in\n");
    }
    RunLoop();
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

TEST_F(MenusTest, MissingBarRecordFails) {
    SHMENUBARINFO mb{};
    mb.cbSize = 32;
    mb.hwndParent = main_;
    mb.nToolBarId = 999;
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    EXPECT_EQ(mb.hwndMB, nullptr);
    EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
}

}  // namespace

namespace {

TEST_F(MenusTest, BarsAndWindowsFollowTheScreenSize) {
    SHMENUBARINFO mb{};
    mb.cbSize = 32;
    mb.hwndParent = main_;
    mb.nToolBarId = kMenuId;
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    RECT br;
    GetWindowRect(mb.hwndMB, &br);
    MoveWindow(mb.hwndMB, br.left, br.top, br.right - br.left - GetSystemMetrics(SM_CXVSCROLL),
               br.bottom - br.top, TRUE);
    Script("resize 600 800\n");
    RECT bar{}, main{}, task{};
    Call([&] {
        GetWindowRect(mb.hwndMB, &bar);
        GetWindowRect(main_, &main);
        GetWindowRect(FindWindowW(u"HHTaskBar", u""), &task);
    });
    RunLoop();
    EXPECT_EQ(bar.bottom, 800);
    EXPECT_EQ(bar.right, 600 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(main.right, 600);
    EXPECT_EQ(main.bottom, 800);
    EXPECT_EQ(task.right, 600);
}

// The button of `bar` that has the keys, as its name; "" when none has.
std::u16string KeyButton(HWND bar) {
    std::vector<wm::BarItem> items;
    wm::InspectBar(bar, &items, nullptr);
    for (const wm::BarItem& item : items)
        if (item.hasKeys) return item.name;
    return u"";
}

TEST_F(MenusTest, F6TakesTheKeysToTheBarsButtonsWhereTheFocusShows) {
    HWND bar = CommandBar_Create(nullptr, main_, 1);
    ASSERT_TRUE(CommandBar_InsertMenubar(bar, nullptr, kMenuId, 0));
    LPCWSTR tips[] = {nullptr, u"Previous Article", nullptr, u"This Week"};  // one a button
    SendMessageW(bar, TB_SETTOOLTIPS, 4, reinterpret_cast<LPARAM>(tips));
    TBBUTTON buttons[3] = {};
    buttons[0].idCommand = 110;
    buttons[0].fsState = 0;  // disabled: the keys pass it by
    buttons[1].fsStyle = TBSTYLE_SEP;
    buttons[2].idCommand = 108;
    buttons[2].fsState = TBSTATE_ENABLED;
    SendMessageW(bar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    std::vector<std::u16string> reached;
    uint32_t frameBefore = 0, frameWith = 0;
    bool menuOpen = false;
    auto note = [&] { reached.push_back(KeyButton(bar)); };
    // The pixel of the focus frame's left edge on the This Week button.
    auto frameOf = [bar](uint32_t* pixel) {
        std::vector<wm::BarItem> items;
        wm::InspectBar(bar, &items, nullptr);
        POINT p{items.back().rect.left + 2, (items.back().rect.top + items.back().rect.bottom) / 2};
        ClientToScreen(bar, &p);
        *pixel = ScreenPixel(p.x, p.y);
    };
    Call([&] { frameOf(&frameBefore); });
    Script("key F6\n");
    Call(note);
    Script("key RIGHT\n");
    Call([&] {
        note();
        frameOf(&frameWith);
    });
    Script("key RIGHT\nkey ESC\n");  // round the end to Go, then the keys go back
    Call(note);
    Script("key F6\nkey LEFT\nkey ENTER\n");  // backwards round the end: This Week
    Call(note);
    Script("key F6\nkey DOWN\n");  // Go drops its menu
    Call([&] { menuOpen = FindWindowW(u"#32768", nullptr) != nullptr; });
    Script("key ESC\n");
    RunLoop();
    EXPECT_EQ(reached, (std::vector<std::u16string>{u"Go", u"This Week", u"", u""}));
    EXPECT_NE(frameWith, frameBefore);
    EXPECT_EQ(frameWith, 0x000000u);
    EXPECT_TRUE(menuOpen);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(LOWORD(g_received[0].second), 108);
}

}  // namespace

// The menu from the keyboard: F10, Alt alone or Alt with the bar button's
// letter drops it down with its first item marked, arrows and Enter choose, the underlined letter
// chooses at once, Escape closes it without a command.
TEST_F(MenusTest, TheKeyboardOpensAndChoosesFromTheMenu) {
    struct Case {
        const char* keys;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"key F10\nkey ENTER\n", {40004}},                    // the first item, marked
        {"key F10\nkey DOWN\nkey DOWN\nkey ENTER\n", {109}},  // past the separator
        {"key ALT\nkey N\n", {109}},                          // "&Next Article"
        {"key ALT\nkey V\n", {122}},                          // "Re&verse"
        {"key F10\nkey ESC\nkey ENTER\n", {}},
        {"key F10\nkey F10\nkey ENTER\n", {}},  // F10 again closes it
        {"key CTRL+F10\nkey ENTER\n", {}},      // not the menu key
        {"key ALT+G\nkey ENTER\n", {40004}},    // Alt and the menu button's letter
        {"key ALT+Q\nkey ENTER\n", {}},         // a letter no menu button has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        if (!IsWindow(main_)) {
            PlatHeadlessReset();
            PlatUserReset();
            main_ = CreateWindowExW(WS_EX_WINDOWEDGE, u"MenuMain", u"Velmora", WS_VISIBLE,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    nullptr, nullptr, nullptr, nullptr);
        }
        SHMENUBARINFO mb{};
        mb.cbSize = 32;
        mb.hwndParent = main_;
        mb.nToolBarId = kMenuId;
        ASSERT_TRUE(SHCreateMenuBar(&mb));
        g_received.clear();
        Script(c.keys);
        bool open = true;
        Call([&] { open = FindWindowW(u"#32768", nullptr) != nullptr; });
        RunLoop();
        EXPECT_FALSE(open) << "the menu stayed open";
        std::vector<WPARAM> got;
        for (auto& r : g_received)
            if (r.first == WM_COMMAND) got.push_back(LOWORD(r.second));
        EXPECT_EQ(got, c.commands);
    }
}

// A menu's shortcut labels make its accelerator table, and a key acts only
// with exactly the modifiers its label names.
// The key of a character: Latin letters and digits on their own keys,
// each Hebrew letter on the key the Israeli layout puts it on.
TEST(VkKeyScan, LatinAndHebrewLettersShareTheirKeys) {
    const struct {
        char16_t ch;
        SHORT key;
    } cases[] = {
        {u'f', 'F'},          {u'F', 0x100 | 'F'},   {u'7', '7'},      {u'כ', 'F'},
        {u'ג', 'D'},          {u'א', 'T'},           {u'ש', 'A'},      {u'ך', 'L'},
        {u'ת', VK_OEM_COMMA}, {u'ץ', VK_OEM_PERIOD}, {u'ף', VK_OEM_1}, {u',', VK_OEM_COMMA},
        {u'!', -1},           {u'\u05BE', -1},       {u'\u0410', -1},
    };
    for (const auto& c : cases) EXPECT_EQ(VkKeyScanW(c.ch), c.key) << static_cast<int>(c.ch);
}

TEST_F(MenusTest, ShortcutLabelsMakeTheAcceleratorTable) {
    struct Parse {
        const char16_t* text;
        BYTE flags;
        WORD key;
    } parses[] = {
        {u"Ctrl+F", FVIRTKEY | FCONTROL, 'F'},
        {u"Ctrl+Home", FVIRTKEY | FCONTROL, VK_HOME},
        {u"Alt+F3", FVIRTKEY | FALT, VK_F3},
        {u"F3", FVIRTKEY, VK_F3},
        {u"shift+space", FVIRTKEY | FSHIFT, VK_SPACE},
        {u"Ctrl++", FVIRTKEY | FCONTROL, VK_OEM_PLUS},
        {u"Ctrl+Shift+Q", FVIRTKEY | FCONTROL | FSHIFT, 'Q'},
    };
    for (const Parse& p : parses) {
        ACCEL a{};
        ASSERT_TRUE(ParseShortcutW(p.text, &a)) << std::string(p.text, p.text + 3);
        EXPECT_EQ(a.fVirt, p.flags);
        EXPECT_EQ(a.key, p.key);
    }
    for (const char16_t* bad : {u"", u"Ctrl+", u"Hyper+F", u"F13", u"Ctrl+Nothing"}) {
        ACCEL a{};
        EXPECT_FALSE(ParseShortcutW(bad, &a));
    }

    HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(kMenuId));
    HACCEL table = CreateMenuAcceleratorTableW(menu);
    ASSERT_NE(table, nullptr);
    ACCEL entries[4] = {};
    ASSERT_EQ(CopyAcceleratorTableW(table, entries, 4), 1);  // only "Next Article\bF3"
    EXPECT_EQ(entries[0].cmd, 109);
    EXPECT_EQ(entries[0].key, VK_F3);
    Script("key SHIFT+F3\nkey CTRL+F3\nkey F3\n");
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(main_, table, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].second, MAKEWPARAM(109, 1));
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    DestroyMenu(menu);
}

namespace {

// A menu taller than the screen keeps to it and scrolls: the keys bring
// the item they mark into view (Up from none marks the last one, out of
// sight at first), the wheel scrolls the rows, and Escape chooses nothing.
TEST_F(MenusTest, AMenuTallerThanTheScreenScrollsTheMarkedItemIntoView) {
    HMENU tall = CreatePopupMenu();
    constexpr int kItems = 40;
    for (int i = 0; i < kItems; ++i) AppendMenuW(tall, MF_STRING, 1000 + i, u"Item");
    UINT chosen = 1;
    Call([&] { chosen = TrackPopupMenuEx(tall, TPM_RETURNCMD, 10, 40, main_, nullptr); });
    struct Look {
        int hot = -2;
        RECT client{}, window{}, first{}, last{};
        bool Shows(const RECT& row) const {
            return row.top >= client.top && row.bottom <= client.bottom;
        }
    };
    std::vector<Look> looks;
    auto look = [&looks] {
        Call([&looks] {
            Look l;
            HWND popup = FindWindowW(u"#32768", nullptr);
            HMENU menu = nullptr;
            std::vector<RECT> rows;
            ASSERT_TRUE(wm::InspectPopup(popup, &menu, &l.hot, &rows));
            GetClientRect(popup, &l.client);
            GetWindowRect(popup, &l.window);
            l.first = rows.front();
            l.last = rows.back();
            looks.push_back(l);
        });
    };
    look();
    Script("key UP\n");
    look();
    Script("key DOWN\n");
    look();
    Script("wheel 20 300 down 1\n");
    look();
    Script("key ESC\n");
    RunLoop();
    DestroyMenu(tall);
    ASSERT_EQ(looks.size(), 4u);
    EXPECT_GE(looks[0].window.top, 0);
    EXPECT_LE(looks[0].window.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(looks[0].Shows(looks[0].first));
    EXPECT_FALSE(looks[0].Shows(looks[0].last)) << "the menu is not taller than the screen";
    EXPECT_EQ(looks[1].hot, kItems - 1);
    EXPECT_TRUE(looks[1].Shows(looks[1].last)) << "Up marked an item out of sight";
    EXPECT_EQ(looks[2].hot, 0);
    EXPECT_TRUE(looks[2].Shows(looks[2].first)) << "Down marked an item out of sight";
    EXPECT_LT(looks[3].first.top, looks[2].first.top) << "the wheel did not scroll";
    EXPECT_EQ(chosen, 0u);
}

}  // namespace
