// SPDX-License-Identifier: MIT
// The shell services against a backend that records what it is asked:
// full screen hides the taskbar and moves the work area, the input panel
// and edit-box focus switch the backend's text input.
#include "platform/user/wm.h"
#include "tests/user/user_fixture.h"

namespace {

struct Recorder {
    bool textInput = false;
    bool fullScreen = false;
    std::string title;
};
Recorder g_rec;

Backend MakeRecorder() {
    Backend b{};
    b.name = "recorder";
    b.set_text_input = [](Backend*, bool on) { g_rec.textInput = on; };
    b.set_fullscreen = [](Backend*, bool on) { g_rec.fullScreen = on; };
    b.set_title = [](Backend*, const char* t) { g_rec.title = t; };
    return b;
}

class ShellTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_rec = Recorder{};
        wm::SetBackend(&backend_);
        PlatUserReset();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ShellMain";
        RegisterClassW(&wc);
        main_ =
            CreateWindowExW(0, u"ShellMain", u"Velmora", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        wm::DetachBackend(&backend_);
        UnregisterClassW(u"ShellMain", nullptr);
        UserTest::TearDown();
    }
    static LONG Top(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return r.top;
    }
    Backend backend_ = MakeRecorder();
    HWND main_ = nullptr;
};

TEST_F(ShellTest, FullScreenHidesTheTaskbarAndGivesItsPlaceToTheWindow) {
    HWND taskbar = FindWindowW(u"HHTaskBar", u"");
    ASSERT_NE(taskbar, nullptr);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    EXPECT_EQ(Top(main_), GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(g_rec.title, "Velmora");
    SHFullScreen(main_, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
    EXPECT_FALSE(IsWindowVisible(taskbar));
    EXPECT_TRUE(g_rec.fullScreen);
    EXPECT_EQ(Top(main_), 0);
    SHFullScreen(main_, SHFS_SHOWTASKBAR);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    EXPECT_FALSE(g_rec.fullScreen);
    EXPECT_EQ(Top(main_), GetSystemMetrics(SM_CYCAPTION));
    // The program hides the taskbar itself, as the full-screen mode does.
    ShowWindow(taskbar, SW_HIDE);
    EXPECT_EQ(Top(main_), 0);
}

// The desktop's title names the document before the window's text; the
// text itself, which a second start looks the window up by, stays.
TEST_F(ShellTest, TheDesktopTitleNamesTheDocumentAndKeepsTheWindowText) {
    EXPECT_TRUE(SHSetTitleDocument(main_, u"\u05e4\u05e8\u05e9\u05ea \u05d0"));
    EXPECT_EQ(g_rec.title, "\u05e4\u05e8\u05e9\u05ea \u05d0 \u2013 Velmora");
    WCHAR text[32] = {};
    GetWindowTextW(main_, text, 32);
    EXPECT_EQ(std::u16string(text), u"Velmora");
    EXPECT_EQ(FindWindowW(u"ShellMain", u"Velmora"), main_);
    EXPECT_TRUE(SHSetTitleDocument(main_, nullptr));
    EXPECT_EQ(g_rec.title, "Velmora");
    EXPECT_FALSE(SHSetTitleDocument(nullptr, u"x"));
}

TEST_F(ShellTest, InputPanelAndEditFocusSwitchTextInput) {
    SipShowIM(SIPF_ON);
    EXPECT_TRUE(g_rec.textInput);
    SHSipPreference(main_, SIP_FORCEDOWN);
    EXPECT_FALSE(g_rec.textInput);
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 100, 20,
                                main_, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    SetFocus(edit);
    EXPECT_TRUE(g_rec.textInput);  // typing reaches a focused edit box
    SetFocus(main_);
    EXPECT_FALSE(g_rec.textInput);
    SipShowIM(SIPF_OFF);
    EXPECT_FALSE(g_rec.textInput);
}

}  // namespace
