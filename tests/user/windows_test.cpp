// SPDX-License-Identifier: MIT
// Windows and messages: routing of taps and keys, sent and posted
// messages, the close path, the window scroll bar's codes, and the
// compositor keeping a dialog above drawing done outside WM_PAINT.
#include <tuple>

#include "tests/user/user_fixture.h"

namespace {

// One message as the window procedure got it. The parameters stay packed, so each test takes them
// apart itself with LOWORD, HIWORD and the like.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// One log for all windows, in order of arrival. The tests index into it, so the order counts as
// much as the contents.
std::vector<Seen> g_seen;

// Logs a message before passing it to DefWindowProcW, so whatever the default handling sends on in
// turn is logged after its cause: a child's WM_CONTEXTMENU comes before its parent's. Only the
// messages listed are kept; a test for another one must add it here, or it will find nothing.
LRESULT RecordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_XBUTTONUP:
    case WM_CONTEXTMENU:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_VSCROLL:
    case WM_COMMAND:
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_HELP:
    case WM_USER:
    case WM_USER + 1:
        g_seen.push_back(Seen{h, msg, wp, lp});
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// Registers the class and creates an unowned top-level window with it. A second call in one case
// finds the class already there; the result of the registration is not looked at, only the window
// handle counts.
HWND MakeMain(DWORD style = WS_VISIBLE) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"TestMain";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"TestMain", u"Test", style, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

// Picks one kind of message out of the log, keeping the order. The result is a copy, so later
// messages do not change it.
std::vector<Seen> Only(UINT msg) {
    std::vector<Seen> v;
    for (const Seen& s : g_seen)
        if (s.message == msg) v.push_back(s);
    return v;
}

class WindowsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // Cleared after the base has reset the window manager, because destroying windows logs
        // WM_DESTROY through RecordingProc.
        g_seen.clear();
        // Also after the reset: a class cannot be unregistered while a window of it exists.
        UnregisterClassW(u"TestMain", nullptr);
    }
};

TEST_F(WindowsTest, TapsArriveInClientCoordinatesAndKeysAtTheFocus) {
    HWND main = MakeMain();
    ASSERT_NE(main, nullptr);
    RECT wr;
    GetWindowRect(main, &wr);
    EXPECT_EQ(wr.top, GetSystemMetrics(SM_CYCAPTION));  // below the taskbar strip
    Script("tap 100 130\nkey PGDN\ntype ab\n");
    RunLoop();
    auto downs = Only(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, main);
    EXPECT_EQ(LOWORD(downs[0].lParam), 100);
    // Mouse messages carry client coordinates. The client area begins at the window's top, so the
    // tap's y loses wr.top, while x stays 100 because the window starts at the left edge.
    EXPECT_EQ(HIWORD(downs[0].lParam), 130 - wr.top);
    EXPECT_EQ(Only(WM_LBUTTONUP).size(), 1u);
    auto keys = Only(WM_KEYDOWN);
    // Typed text arrives as WM_CHAR alone, so the single WM_KEYDOWN is the one for Page Down.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_NEXT));
    auto chars = Only(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>('b'));
}

// The right button reaches the window under the pointer and, let go,
// asks for a context menu there (a child hands the request to its
// parent); the side buttons say which they are; the Menu key asks the
// focused window for its menu instead of being a key.
TEST_F(WindowsTest, TheRightAndSideButtonsAndTheMenuKeyAskForMenusAndSteps) {
    HWND main = MakeMain();
    ASSERT_NE(main, nullptr);
    RECT wr;
    GetWindowRect(main, &wr);
    // The child uses the same class, so its messages are logged too. It covers the client area's
    // first 50 by 50 pixels, where the click at 10, 40 lands.
    HWND child = CreateWindowExW(0, u"TestMain", u"Child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                 main, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // The Menu key goes to the focused window, so the focus is set explicitly after the child is
    // created.
    SetFocus(main);
    Script(
        "click right 100 130\nclick right 10 40\nclick back 100 130\nclick forward 100 "
        "130\nkey APPS\n");
    RunLoop();
    auto downs = Only(WM_RBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].window, main);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(MK_RBUTTON));
    EXPECT_EQ(LOWORD(downs[0].lParam), 100);
    EXPECT_EQ(HIWORD(downs[0].lParam), 130 - wr.top);
    EXPECT_EQ(downs[1].window, child);
    auto menus = Only(WM_CONTEXTMENU);
    ASSERT_EQ(menus.size(), 4u) << "the main window's, the child's and its parent's, the key's";
    EXPECT_EQ(menus[0].window, main);
    EXPECT_EQ(menus[0].lParam, MAKELPARAM(100, 130)) << "in screen pixels";
    EXPECT_EQ(menus[1].window, child);
    EXPECT_EQ(menus[2].window, main);
    EXPECT_EQ(menus[2].wParam, reinterpret_cast<WPARAM>(child)) << "the window clicked";
    EXPECT_EQ(menus[3].lParam, LPARAM(-1)) << "from the keyboard";
    auto sides = Only(WM_XBUTTONUP);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(GET_XBUTTON_WPARAM(sides[0].wParam), XBUTTON1);
    EXPECT_EQ(GET_XBUTTON_WPARAM(sides[1].wParam), XBUTTON2);
    EXPECT_TRUE(Only(WM_KEYDOWN).empty());
}

// Two quick presses at one place are a double click only for a class that
// asks for them, and the press after a double click is a single one again.
TEST_F(WindowsTest, DoubleClicksReachOnlyClassesThatAskForThem) {
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks);
        g_seen.clear();
        WNDCLASSW wc{};
        wc.style = asks ? CS_DBLCLKS : 0;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"TestClicks";
        // The class of the round before must go first, or registering the same name would fail and
        // the old style would stay in force.
        UnregisterClassW(u"TestClicks", nullptr);
        RegisterClassW(&wc);
        HWND w =
            CreateWindowExW(0, u"TestClicks", u"Test", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        // The second tap is one pixel off and still pairs with the first. The third is back at the
        // first place but follows a double click, so it counts as single; the fourth is too far
        // away to pair with the third.
        Script("tap 100 130\ntap 101 131\ntap 100 130\ntap 200 300\n");
        RunLoop();
        std::vector<UINT> presses;
        for (const Seen& seen : g_seen)
            if (seen.message == WM_LBUTTONDOWN || seen.message == WM_LBUTTONDBLCLK)
                presses.push_back(seen.message);
        const UINT second = asks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        EXPECT_EQ(presses,
                  (std::vector<UINT>{WM_LBUTTONDOWN, second, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
        DestroyWindow(w);
    }
}

// Destroying every window at the end (the exit path) with a window that
// goes with its owner (the menu bar with the main window): the list of
// windows is walked by handle, so the owned window's freed record is never
// read (the sanitizer build reports the read).
TEST_F(WindowsTest, DestroyingEverythingCopesWithWindowsThatGoWithTheirOwner) {
    HWND main = MakeMain();
    ASSERT_NE(main, nullptr);
    // With WS_POPUP the parent argument names the owner, so the bar is a top-level window that is
    // destroyed along with main.
    HWND bar = CreateWindowExW(0, u"TestMain", u"Bar", WS_POPUP | WS_VISIBLE, 0, 600, 480, 26, main,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetWindow(bar, GW_OWNER), main);
    PlatUserReset();
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(bar));
    // One for each window: neither is skipped, and the bar is not destroyed a second time when its
    // own turn comes.
    EXPECT_EQ(Only(WM_DESTROY).size(), 2u);
}

TEST_F(WindowsTest, SendIsDirectAndPostWaitsForTheLoop) {
    HWND main = MakeMain();
    PostMessageW(main, WM_USER, 1, 0);
    // The posted message is still in the queue, as nothing has fetched messages yet.
    EXPECT_EQ(Only(WM_USER).size(), 0u);
    SendMessageW(main, WM_USER + 1, 2, 0);
    ASSERT_EQ(Only(WM_USER + 1).size(), 1u);  // already there
    RunLoop();
    ASSERT_EQ(Only(WM_USER).size(), 1u);
    EXPECT_EQ(Only(WM_USER)[0].wParam, 1u);
}

TEST_F(WindowsTest, CloseDestroysAndTheEndOfTheScriptEndsTheLoop) {
    HWND main = MakeMain();
    Script("close\n");
    RunLoop();  // WM_DESTROY posts no quit here; the loop still ends
    EXPECT_FALSE(IsWindow(main));
    // Exactly one of each: the default handling of WM_CLOSE destroys the window, and the closing
    // at the end of the script finds nothing left to close.
    ASSERT_EQ(Only(WM_CLOSE).size(), 1u);
    ASSERT_EQ(Only(WM_DESTROY).size(), 1u);
}

TEST_F(WindowsTest, F1AndHelpStepSendHelpToTheWindowInFront) {
    HWND main = MakeMain();
    Script("key F1\nhelp\n");
    RunLoop();
    auto help = Only(WM_HELP);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].window, main);
}

TEST_F(WindowsTest, ScrollBarPartsSendTheirCodes) {
    HWND main = MakeMain(WS_VISIBLE | WS_VSCROLL);
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 480 - GetSystemMetrics(SM_CXVSCROLL));
    // The fields are size, mask, minimum, maximum, page, position and track position: a range of 0
    // to 100 with the thumb in the middle.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_POS, 0, 100, 0, 50, 0};
    SetScrollInfo(main, SB_VERT, &si, TRUE);
    RECT wr;
    GetWindowRect(main, &wr);
    int x = wr.right - 8;
    Call([main] {
        EXPECT_EQ(GetScrollPos(main, SB_VERT), 50);
    });  // the program moves the thumb itself
    struct Case {
        int y;
        int code;
    };
    // The arrows are hit 4 pixels from the ends and the track 40 pixels from them. RecordingProc
    // does not move the thumb on a request, so it stays in the middle and both track points remain
    // on their own side of it.
    const Case cases[] = {
        {static_cast<int>(wr.top) + 4, SB_LINEUP},
        {static_cast<int>(wr.bottom) - 4, SB_LINEDOWN},
        {static_cast<int>(wr.top) + 40, SB_PAGEUP},
        {static_cast<int>(wr.bottom) - 40, SB_PAGEDOWN},
    };
    for (const Case& c : cases)
        Script("tap " + std::to_string(x) + " " + std::to_string(c.y) + "\n");
    RunLoop();
    auto v = Only(WM_VSCROLL);
    // Each tap gives a pair, the part's code and then SB_ENDSCROLL. Tap i is at 2 * i and 2 * i +
    // 1, so the page-up tap, number 2, is at 4 and 5.
    ASSERT_EQ(v.size(), 2 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(LOWORD(v[2 * i].wParam), cases[i].code) << "y " << cases[i].y;
        EXPECT_EQ(LOWORD(v[2 * i + 1].wParam), SB_ENDSCROLL);
        // Zero means the window's own bar; a scroll bar control would put its handle here.
        EXPECT_EQ(v[2 * i].lParam, 0);
    }
}

TEST_F(WindowsTest, DraggingTheThumbTracksAndEndsAtTheRangeEnd) {
    HWND main = MakeMain(WS_VISIBLE | WS_VSCROLL);
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_POS, 0, 10, 0, 0, 0};
    SetScrollInfo(main, SB_VERT, &si, TRUE);
    RECT wr;
    GetWindowRect(main, &wr);
    int x = wr.right - 8;
    int arrow = GetSystemMetrics(SM_CXVSCROLL);
    // From the thumb (just below the top arrow) to far below the bar.
    Script("drag " + std::to_string(x) + " " + std::to_string(wr.top + arrow + 4) + " " +
           std::to_string(x) + " " + std::to_string(wr.bottom + 200 > 32000 ? 32000 : 639) + "\n");
    RunLoop();
    auto v = Only(WM_VSCROLL);
    // At least one tracking message, then the final position and the end.
    ASSERT_GE(v.size(), 3u);
    for (size_t i = 0; i + 2 < v.size(); ++i) EXPECT_EQ(LOWORD(v[i].wParam), SB_THUMBTRACK);
    EXPECT_EQ(LOWORD(v[v.size() - 2].wParam), SB_THUMBPOSITION);
    // The high word holds the position. Dragging past the end stops at the maximum, 10.
    EXPECT_EQ(static_cast<SHORT>(HIWORD(v[v.size() - 2].wParam)), 10);
    EXPECT_EQ(LOWORD(v.back().wParam), SB_ENDSCROLL);
}

TEST_F(WindowsTest, SetScrollInfoClampsThePosition) {
    HWND main = MakeMain(WS_VISIBLE | WS_VSCROLL);
    const std::tuple<int, int, int, int> cases[] = {
        {0, 10, 5, 5},
        {0, 10, 15, 10},
        {0, 10, -3, 0},
        {0, 0, 4, 0},
    };
    for (auto [lo, hi, pos, want] : cases) {
        SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_POS, lo, hi, 0, pos, 0};
        // The return value is the position after clamping, not the one asked for: 15 in 0 to 10
        // gives 10, and the empty range 0 to 0 gives 0.
        EXPECT_EQ(SetScrollInfo(main, SB_VERT, &si, TRUE), want);
        EXPECT_EQ(GetScrollPos(main, SB_VERT), want);
    }
}

// Ends the dialog on OK or Cancel, with the button's id as the result. Without EndDialog the modal
// loop would not return to the test.
BOOL EmptyDialogProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(h, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

TEST_F(WindowsTest, DrawingOutsidePaintStaysUnderADialog) {
    HWND main = MakeMain();
    HDC dc = GetDC(main);  // kept, as the reading view keeps its context
    TemplateBuilder t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER, 0, 0, 0, 100, 60, u"Over");
    uint32_t inside = 0, outside = 0;
    // Queued before the dialog exists but run inside its modal loop, so the foreground window is
    // the dialog by then. The captured locals outlive the step because the dialog call returns
    // only afterwards.
    Call([&] {
        HWND dlg = GetForegroundWindow();
        RECT dr;
        GetWindowRect(dlg, &dr);
        RECT all{0, 0, 480, 640};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
        ScriptStep probe;
        probe.kind = ScriptStep::Kind::Call;
        // Reads the screen in a step of its own, after the fill. The dialog's rectangle is copied
        // because it is a local of the outer step, which has ended when this one runs; the two
        // results belong to the test and are taken by reference.
        probe.call = [&, dr] {
            // Just above the dialog's bottom edge, where the template without items leaves plain
            // background.
            inside = ScreenPixel((dr.left + dr.right) / 2, dr.bottom - 4);
            outside = ScreenPixel(5, 600);
        };
        PlatHeadlessAddStepNext(probe);
    });
    DialogBoxIndirectParamW(nullptr, t.Get(), main, EmptyDialogProc, 0);
    ReleaseDC(main, dc);
    // Screen pixels hold red in the high colour byte, unlike a COLORREF, where RGB(255, 0, 0) is
    // 0x000000FF.
    EXPECT_EQ(outside, 0x00FF0000u);
    EXPECT_EQ(inside, 0x00FFFFFFu);
}

}  // namespace

namespace {

TEST_F(WindowsTest, ClientDrawingLeavesTheScrollBarAlone) {
    HWND main = MakeMain(WS_VISIBLE | WS_VSCROLL);
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_POS, 0, 10, 0, 0, 0};
    SetScrollInfo(main, SB_VERT, &si, TRUE);
    HDC dc = GetDC(main);
    uint32_t bar = 0, page = 0;
    Call([&] {
        // Larger than the client area on every side, so only the clipping of the context keeps the
        // fill off the bar.
        RECT all{-100, -100, 1000, 1000};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
    });
    Call([&] {
        // The screen is 480 wide: x 478 lies in the bar at the right edge, x 400 in the client
        // area.
        bar = ScreenPixel(478, 300);
        page = ScreenPixel(400, 300);
    });
    RunLoop();
    ReleaseDC(main, dc);
    EXPECT_EQ(page, 0x00FF0000u);
    EXPECT_NE(bar, 0x00FF0000u);
    EXPECT_NE(bar, 0x00FFFFFFu);  // the bar's track is drawn
}

}  // namespace

namespace {

TEST_F(WindowsTest, AHeldArrowRepeatsUntilReleased) {
    HWND main = MakeMain(WS_VISIBLE | WS_VSCROLL);
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_POS, 0, 100, 0, 50, 0};
    SetScrollInfo(main, SB_VERT, &si, TRUE);
    RECT wr;
    GetWindowRect(main, &wr);
    std::string at = std::to_string(wr.right - 8) + " " + std::to_string(wr.bottom - 4);
    // The button is held for 700 ms so that repeats can start. The wait after the release gives a
    // repeat that wrongly goes on time to show up.
    Script("press " + at + "\nwait 700\nrelease " + at + "\nwait 300\n");
    RunLoop();
    auto v = Only(WM_VSCROLL);
    ASSERT_GE(v.size(), 4u);  // the first request, repeats, the end
    for (size_t i = 0; i + 1 < v.size(); ++i) EXPECT_EQ(LOWORD(v[i].wParam), SB_LINEDOWN);
    // A repeat after the release would stand behind this message and fail the check.
    EXPECT_EQ(LOWORD(v.back().wParam), SB_ENDSCROLL);
    EXPECT_LE(v.size(), 12u);  // none after the release
}

}  // namespace
