// SPDX-License-Identifier: MIT
// Dialogs as desktop windows of their own, on a backend that shows them
// (one that gives a popup_area): they leave the composed frame, go to the
// backend with their place and title, keep their content's size on a small
// screen, are centred on it and kept in the work area, and are taken away
// when they go.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/user/queue.h"
#include "platform/user/wm.h"
#include "tests/user/user_fixture.h"

namespace {

struct Shown {
    uintptr_t id;
    BackendPopupKind kind;
    BackendRect place;
    std::string title;
};
std::vector<Shown> g_shown;
std::vector<uintptr_t> g_hidden;
std::vector<BackendRect> g_framed;  // what the frame presented
BackendRect g_work;                 // the work area the backend reports

Backend MakeDesktop() {
    Backend b{};
    b.name = "popup-recorder";
    b.present_rects = [](Backend*, const PlatSurface&, const BackendRect* rects, int count) {
        g_framed.insert(g_framed.end(), rects, rects + count);
    };
    b.popup_area = [](Backend*, BackendRect* area) {
        *area = g_work;
        return true;
    };
    b.popup_show = [](Backend*, const BackendPopup& p, const PlatSurface&, const BackendRect*,
                      int) {
        g_shown.push_back(Shown{p.id, p.kind, p.place, p.title});
    };
    b.popup_hide = [](Backend*, uintptr_t id) { g_hidden.push_back(id); };
    return b;
}

BOOL DialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

class PopupsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_shown.clear();
        g_hidden.clear();
        g_framed.clear();
        g_work = BackendRect{-300, -200, 1280, 800};
        wm::SetBackend(&backend_);
        PlatUserReset();
    }
    void TearDown() override {
        wm::DetachBackend(&backend_);
        UserTest::TearDown();
    }
    static void Pump() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    // A modeless dialog of cx x cy dialog units titled "Apart".
    static HWND OpenDialog(DWORD style, short cx, short cy) {
        TemplateBuilder t(style | WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 0, cx, cy, u"Apart");
        t.Item(0x80, BS_PUSHBUTTON, 4, 4, 40, 14, IDOK, u"OK");
        return CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, DialogProc, 0);
    }
    Backend backend_ = MakeDesktop();
};

// Centred and full-screen dialogs on a screen of 480 x 640 and one smaller
// than they are: each goes to the backend as a dialog with its title, of
// its content's size or (full screen) the screen's when that is larger,
// centred on the screen and within the work area; the frame never shows it.
TEST_F(PopupsTest, ADialogIsShownApartCentredAtItsContentsSize) {
    struct Case {
        const char* what;
        int screenW, screenH;
        bool fullScreen;
    } cases[] = {
        {"centred on a large screen", 480, 640, false},
        {"centred on a small screen", 200, 150, false},
        {"full screen on a large screen", 480, 640, true},
        {"full screen on a small screen", 200, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_shown.clear();
        wm::ResizeScreen(c.screenW, c.screenH);
        wm::ScreenResized(c.screenW, c.screenH);
        Pump();
        g_framed.clear();
        HWND dialog = OpenDialog(c.fullScreen ? 0 : DS_CENTER, 160, 160);
        ASSERT_NE(dialog, nullptr);
        RECT content;
        GetWindowRect(dialog, &content);
        if (c.fullScreen) {
            SHINITDLGINFO info{};
            info.dwMask = SHIDIM_FLAGS;
            info.hDlg = dialog;
            info.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
            SHInitDialog(&info);
        }
        Pump();
        ASSERT_FALSE(g_shown.empty()) << "the dialog did not go to the backend";
        const Shown& s = g_shown.back();
        EXPECT_EQ(s.id, reinterpret_cast<uintptr_t>(dialog));
        EXPECT_EQ(s.kind, BackendPopupKind::Dialog);
        EXPECT_EQ(s.title, "Apart");
        const int contentW = content.right - content.left, contentH = content.bottom - content.top;
        const int wantW = c.fullScreen ? std::max(contentW, c.screenW) : contentW;
        EXPECT_EQ(s.place.width, wantW);
        EXPECT_GE(s.place.height, contentH) << "the dialog is cut";
        EXPECT_LE(std::abs(2 * s.place.x + s.place.width - c.screenW), 1) << "not centred";
        EXPECT_GE(s.place.x, g_work.x);
        EXPECT_GE(s.place.y, g_work.y);
        // Only the taskbar, which names the window in front, is composed again.
        for (const BackendRect& r : g_framed)
            EXPECT_LE(r.y + r.height, wm::kTaskbarHeight)
                << "the frame was composed for the dialog";
        DestroyWindow(dialog);
        Pump();
        ASSERT_FALSE(g_hidden.empty());
        EXPECT_EQ(g_hidden.back(), reinterpret_cast<uintptr_t>(dialog)) << "not taken away";
    }
}

// The work area keeps a dialog on the desktop: with the frame's corner
// near the work area's right end, a centred dialog is moved back into it.
TEST_F(PopupsTest, ADialogStaysInTheWorkArea) {
    g_work = BackendRect{-400, -10, 500, 400};  // the frame reaches past its right end
    HWND dialog = OpenDialog(DS_CENTER, 160, 160);
    ASSERT_NE(dialog, nullptr);
    Pump();
    ASSERT_FALSE(g_shown.empty());
    const BackendRect p = g_shown.back().place;
    EXPECT_LE(p.x + p.width, g_work.x + g_work.width);
    EXPECT_GE(p.y, g_work.y);
    DestroyWindow(dialog);
    Pump();
}

}  // namespace
