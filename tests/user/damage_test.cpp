// SPDX-License-Identifier: MIT
// Presenting only what changed: the rectangles the compositor hands the
// backend after painting, drawing outside WM_PAINT and moving a window, and
// that the composed screen still shows every change.
#include <vector>

#include "platform/backend/backend.h"
#include "platform/sys/uithread.h"
#include "platform/user/wm.h"
#include "tests/user/user_fixture.h"

namespace {

// Rectangles from successive presents are appended here while g_presents counts the calls, so a
// test can tell one present of two boxes from two presents. Both are shared by the tests and
// emptied by Flush, which SetUp runs last.
std::vector<BackendRect> g_presented;
int g_presents = 0;
// ChildProc reads this while painting, so a new colour reaches the screen once the window is
// invalidated and the queue pumped. SetUp restores white because tests leave it black.
COLORREF g_childColour = RGB(255, 255, 255);

Backend MakeRecorder() {
    Backend b{};
    b.name = "damage-recorder";
    b.present_rects = [](Backend*, const PlatSurface&, const BackendRect* rects, int count) {
        ++g_presents;
        g_presented.insert(g_presented.end(), rects, rects + count);
    };
    return b;
}

// BeginPaint validates the window; without it WM_PAINT would be generated again and the
// PeekMessageW loops below would not run dry.
LRESULT ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProcW(h, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    HBRUSH b = CreateSolidBrush(g_childColour);
    FillRect(dc, &c, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
}

// The bounding box of what was presented, in screen pixels.
RECT PresentedBox() {
    // The empty start does not drag the box to 0,0, since UnionRect ignores empty rectangles.
    // Boxes of 40 by 40 at 200,300 and 300,400 give 200,300 to 340,440. With nothing presented the
    // result stays empty.
    RECT all{};
    for (const BackendRect& r : g_presented) {
        RECT one{r.x, r.y, r.x + r.width, r.y + r.height};
        UnionRect(&all, &all, &one);
    }
    return all;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class DamageTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // The recorder is attached before the windows exist, so their first paint goes through it;
        // the Flush at the end then discards that paint.
        wm::SetBackend(&backend_);
        PlatUserReset();
        g_childColour = RGB(255, 255, 255);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = u"DamageMain";
        RegisterClassW(&wc);
        // The structure is reused, so DamageChild keeps the white background brush and differs in
        // its procedure and name.
        wc.lpfnWndProc = ChildProc;
        wc.lpszClassName = u"DamageChild";
        RegisterClassW(&wc);
        main_ = CreateWindowExW(0, u"DamageMain", u"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        child_ = CreateWindowExW(0, u"DamageChild", u"", WS_CHILD | WS_VISIBLE, 20, 30, 100, 50,
                                 main_, nullptr, nullptr, nullptr);
        Flush();
    }
    void TearDown() override {
        // The compositor was given the address of a fixture member, so it has to let go before the
        // fixture is destroyed.
        wm::DetachBackend(&backend_);
        UnregisterClassW(u"DamageChild", nullptr);
        UnregisterClassW(u"DamageMain", nullptr);
        UserTest::TearDown();
    }
    // Handles what is queued and paints, composes and presents; then
    // forgets what was presented so far.
    static void Flush() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        g_presented.clear();
        g_presents = 0;
    }
    // Drains the queue like Flush but keeps the record: Flush goes before the change under test,
    // Pump after it.
    static void Pump() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    static RECT ScreenRectOf(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }
    // Reads the compositor's own pixels, stored row by row: on a screen 480 wide, 210,310 is index
    // 310 * 480 + 210 = 149010. The at() call throws outside the buffer, and so for any point
    // while pixels is empty.
    static uint32_t At(int x, int y) {
        const PlatSurface& s = wm::Screen();
        return s.pixels.at(static_cast<size_t>(y) * s.width + x);
    }
    Backend backend_ = MakeRecorder();
    HWND main_ = nullptr, child_ = nullptr;
};

TEST_F(DamageTest, NothingChangedPresentsNothing) {
    Pump();
    InvalidateRect(child_, nullptr, FALSE);
    // Validating cancels the update region before the queue is looked at, so no WM_PAINT follows
    // and no present is due.
    ValidateRect(child_, nullptr);
    Pump();
    EXPECT_EQ(g_presents, 0);
}

TEST_F(DamageTest, RepaintingAChildPresentsOnlyItsBox) {
    g_childColour = RGB(0, 0, 0);
    InvalidateRect(child_, nullptr, FALSE);
    Pump();
    ASSERT_EQ(g_presents, 1);
    RECT child = ScreenRectOf(child_), box = PresentedBox();
    EXPECT_TRUE(EqualRect(&child, &box))
        << box.left << "," << box.top << " " << box.right << "," << box.bottom;
    EXPECT_EQ(At(child.left + 1, child.top + 1), 0u);
}

TEST_F(DamageTest, DrawingOutsidePaintPresentsTheDrawnBox) {
    // A caret-like bar drawn straight through GetDC.
    HDC dc = GetDC(main_);
    // Client coordinates, below the child, which ends at y 80, so the bar lands on the main
    // window's white background. Nothing is invalidated: the box has to come from the drawing
    // itself.
    RECT bar{60, 200, 62, 216};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(main_, dc);
    Pump();
    POINT origin{0, 0};
    ClientToScreen(main_, &origin);
    OffsetRect(&bar, origin.x, origin.y);
    RECT box = PresentedBox();
    EXPECT_TRUE(EqualRect(&bar, &box));
    EXPECT_EQ(At(bar.left, bar.top), 0u);
    // Right edges are exclusive: the bar covers client columns 60 and 61, so bar.right is the
    // first column still white.
    EXPECT_EQ(At(bar.right, bar.top), 0x00FFFFFFu);
}

TEST_F(DamageTest, AMovedWindowUncoversItsOldPlace) {
    HWND popup = CreateWindowExW(0, u"DamageChild", u"", WS_POPUP | WS_VISIBLE, 200, 300, 40, 40,
                                 nullptr, nullptr, nullptr, nullptr);
    g_childColour = RGB(0, 0, 0);
    InvalidateRect(popup, nullptr, FALSE);
    // Discards the presents for creating and blackening the popup, leaving those of the move to be
    // measured.
    Flush();
    ASSERT_EQ(At(210, 310), 0u);
    // The two flags make the zero size and the null insert-after window be ignored, so the popup
    // stays 40 by 40.
    SetWindowPos(popup, nullptr, 300, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    RECT oldPlace{200, 300, 240, 340}, newPlace{300, 400, 340, 440};
    RECT box = PresentedBox();
    EXPECT_TRUE(Inside(oldPlace, box));
    EXPECT_TRUE(Inside(newPlace, box));
    EXPECT_EQ(At(210, 310), 0x00FFFFFFu);
    EXPECT_EQ(At(310, 410), 0u);
    DestroyWindow(popup);
    Pump();
    EXPECT_EQ(At(310, 410), 0x00FFFFFFu);
}

// A backend that gives its own memory for the screen gets the frame
// composed there (no pixels of the compositor's own) and, while the memory
// stays, only what changed; new memory is composed whole, and without
// memory the compositor's own is composed whole again.
std::vector<uint32_t> g_memory;
// Fresh is set when the memory is refilled and cleared once reported, so a buffer counts as new
// for a single frame.
bool g_memoryFresh = false, g_memoryGiven = true;
size_t g_presentedPixels = 0;

TEST_F(DamageTest, AFrameComposedInTheBackendsMemory) {
    const PlatSurface& screen = wm::Screen();
    // The junk differs from the white and black checked below, so a pixel that was not composed
    // shows up. Refilling at the same size can keep the vector's address, so the fresh flag is
    // what announces the lost contents.
    auto memoryOf = [&](uint32_t junk) {
        g_memory.assign(static_cast<size_t>(screen.width) * screen.height, junk);
        g_memoryFresh = true;
    };
    backend_.screen_memory = [](Backend*, int width, int height, bool* fresh) -> uint32_t* {
        if (!g_memoryGiven || g_memory.size() != static_cast<size_t>(width) * height)
            return nullptr;
        *fresh = g_memoryFresh;
        g_memoryFresh = false;
        return g_memory.data();
    };
    backend_.present_rects = [](Backend*, const PlatSurface& frame, const BackendRect* rects,
                                int count) {
        ++g_presents;
        g_presented.insert(g_presented.end(), rects, rects + count);
        g_presentedPixels = frame.pixels.size();
    };
    const RECT child = ScreenRectOf(child_);
    auto memoryAt = [&](LONG x, LONG y) { return g_memory.at(y * screen.width + x); };
    const RECT whole{0, 0, screen.width, screen.height};

    memoryOf(0x123456);
    InvalidateRect(child_, nullptr, FALSE);
    Flush();
    // This point lies outside the invalidated child, so it is white only if the whole frame was
    // composed over the junk.
    EXPECT_EQ(memoryAt(child.right + 5, child.bottom + 5), 0xFFFFFFu) << "not composed whole";
    EXPECT_TRUE(screen.pixels.empty());

    g_childColour = RGB(0, 0, 0);
    InvalidateRect(child_, nullptr, FALSE);
    Pump();
    ASSERT_EQ(g_presents, 1);
    EXPECT_EQ(g_presentedPixels, 0u);
    RECT box = PresentedBox();
    EXPECT_TRUE(EqualRect(&child, &box));
    EXPECT_EQ(memoryAt(child.left + 1, child.top + 1), 0u);
    Flush();

    struct Case {
        const char* what;
        bool given;
    };
    for (const Case& c : {Case{"new memory", true}, Case{"no memory", false}}) {
        // In the second case the memory is refilled but withheld, so the compositor has to fall
        // back to its own pixels. The size of g_memory, width times height, then serves as the
        // expected pixel count.
        memoryOf(0x123456);
        g_memoryGiven = c.given;
        InvalidateRect(child_, nullptr, FALSE);
        Pump();
        box = PresentedBox();
        EXPECT_TRUE(EqualRect(&whole, &box)) << c.what;
        const uint32_t corner = c.given ? memoryAt(0, screen.height - 1) : At(0, screen.height - 1);
        EXPECT_EQ(corner, 0xFFFFFFu) << c.what;
        EXPECT_EQ(g_presentedPixels, c.given ? 0u : g_memory.size()) << c.what;
        Flush();
    }
    g_memoryGiven = true;
}

// The idle sources (the single-copy socket among them) run once what was
// painted is on the screen: the frame does not wait for them.
int g_presentsSeenWhenIdle = -1;

TEST_F(DamageTest, IdleSourcesRunAfterTheFrameIsPresented) {
    g_childColour = RGB(0, 0, 0);
    InvalidateRect(child_, nullptr, FALSE);
    auto poll = [](void*) {
        if (g_presentsSeenWhenIdle < 0) g_presentsSeenWhenIdle = g_presents;
    };
    PlatAddIdleSource(poll, nullptr);
    Pump();
    // The source is removed with the same function pointer it was added with, so it does not go on
    // running in later tests.
    PlatRemoveIdleSource(poll, nullptr);
    EXPECT_EQ(g_presentsSeenWhenIdle, 1);
}

}  // namespace
