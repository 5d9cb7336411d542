// SPDX-License-Identifier: MIT
// What every backend of the table promises its caller, run against each
// row that can start here: the headless one always, the desktop ones on
// the private X server of extra.cmake (VELMORA_TEST_X11). A test acts as
// the user would: through a script for the offscreen backend, through the
// X server (XTest by xdotool, the screen's pixels, a client killed) for a
// window on the desktop.
//
// GoogleTest and the backend interface first: Xlib's macros (None, Bool,
// FocusIn) would rename their names.
#include <gtest/gtest.h>

#include "platform/api/windows.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/surface.h"
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool OnTestServer() { return std::getenv("VELMORA_TEST_X11") != nullptr; }

// The names of the rows that can start here, in the table's order.
std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const BackendEntry* e = kBackends; e->name; ++e)
        if ((e->roles & kBackendOffscreen) || OnTestServer()) rows.push_back(e->name);
    return rows;
}

bool Offscreen(const std::string& row) {
    return (PlatFindBackend(row.c_str())->roles & kBackendOffscreen) != 0;
}

Backend* Start(const std::string& row, std::string* failure) {
    BackendOptions options;
    options.width = 240;
    options.height = 320;
    options.failure = failure;
    Backend* b = PlatCreateBackend(*PlatFindBackend(row.c_str()), options);
    if (b) PlatFillBackendDefaults(b);
    return b;
}

// The events that come within `for_ms` (the wait ends early on none).
std::vector<BackendEvent> Drain(Backend* b, int for_ms = 600) {
    std::vector<BackendEvent> events;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(for_ms);
    while (Clock::now() < end) {
        BackendEvent ev;
        if (b->wait_event(b, &ev, 50)) events.push_back(ev);
    }
    return events;
}

bool Xdotool(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// The X display of the test server, for what a user sees and does there.
class TestServer {
public:
    TestServer() {
        // A connection may be refused for a moment while the server takes
        // the last test's clients down: a few tries.
        for (int attempt = 0; OnTestServer() && !display_ && attempt < 20; ++attempt) {
            display_ = XOpenDisplay(nullptr);
            if (!display_) usleep(100 * 1000);
        }
    }
    ~TestServer() {
        if (display_) XCloseDisplay(display_);
    }
    Display* display() const { return display_; }

    // One pixel of the screen, 0xRRGGBB.
    uint32_t Pixel(int x, int y) {
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xDEADu;
        const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixel;
    }

    // Ends the connection of the client that made our window (found by its
    // process id), as a server going away would.
    bool KillOurClient() {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!pidAtom ||
            !XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return false;
        bool killed = false;
        for (unsigned i = 0; i < count && !killed; ++i) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data && items == 1 && *reinterpret_cast<long*>(data) == getpid()) {
                XKillClient(display_, children[i]);
                XSync(display_, False);
                killed = true;
            }
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return killed;
    }

private:
    Display* display_ = nullptr;
};

class BackendContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        b_ = Start(GetParam(), &failure_);
        ASSERT_NE(b_, nullptr) << GetParam() << ": " << failure_;
        offscreen_ = Offscreen(GetParam());
        if (offscreen_) PlatHeadlessReset();
        ASSERT_TRUE(offscreen_ || server_.display()) << "cannot open the test's X display";
    }
    void TearDown() override {
        if (b_) b_->destroy(b_);
    }

    // Shows the frame and gives the backend time to put it on the screen.
    void Show(const PlatSurface& frame) {
        b_->present(b_, frame);
        Drain(b_, offscreen_ ? 0 : 400);
    }

    uint32_t ScreenPixel(int x, int y) {
        if (offscreen_) return PlatHeadlessScreen().pixels[y * PlatHeadlessScreen().width + x];
        int left = 0, top = 0, scale = 1;
        b_->desktop_place(b_, &left, &top, &scale);
        return server_.Pixel(left + x * scale, top + y * scale);
    }

    // Presses Ctrl+F and types "ab", as a user of this backend would.
    void PressCtrlFAndTypeAb() {
        if (offscreen_) {
            std::string error;
            ASSERT_TRUE(PlatHeadlessAddScript("key CTRL+F\ntype ab\n", &error)) << error;
            return;
        }
        ASSERT_TRUE(Xdotool("key --delay 20 ctrl+f") && Xdotool("type --delay 20 ab"))
            << "xdotool cannot send keys";
    }

    std::string failure_;
    Backend* b_ = nullptr;
    bool offscreen_ = false;
    TestServer server_;
};

TEST_P(BackendContract, EverySlotWorksFilledOrNot) {
    const void* slots[] = {reinterpret_cast<const void*>(b_->present),
                           reinterpret_cast<const void*>(b_->present_rects),
                           reinterpret_cast<const void*>(b_->wait_event),
                           reinterpret_cast<const void*>(b_->set_clipboard),
                           reinterpret_cast<const void*>(b_->get_clipboard_text),
                           reinterpret_cast<const void*>(b_->set_text_input),
                           reinterpret_cast<const void*>(b_->set_fullscreen),
                           reinterpret_cast<const void*>(b_->set_title),
                           reinterpret_cast<const void*>(b_->raise),
                           reinterpret_cast<const void*>(b_->desktop_place),
                           reinterpret_cast<const void*>(b_->destroy),
                           reinterpret_cast<const void*>(b_->screen_size),
                           reinterpret_cast<const void*>(b_->visible_area)};
    for (const void* slot : slots) EXPECT_NE(slot, nullptr);
    EXPECT_EQ(std::string(b_->name), GetParam());

    const std::string text = "copied \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    b_->set_clipboard(b_, &text, nullptr);
    std::string pasted;
    EXPECT_TRUE(b_->get_clipboard_text(b_, &pasted));
    EXPECT_EQ(pasted, text);

    b_->set_title(b_, "Velmora \xD7\xA9");
    b_->set_text_input(b_, true);
    b_->set_text_input(b_, false);
    b_->raise(b_);
    // The caller starts from the options' size; a backend that did not
    // choose its own leaves it.
    int width = 240, height = 320, left = -1, top = -1, scale = 0;
    b_->screen_size(b_, &width, &height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 320);
    b_->desktop_place(b_, &left, &top, &scale);
    EXPECT_GE(scale, 1);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    // What shows lies within the screen the caller started from.
    BackendRect seen{0, 0, 240, 320};
    b_->visible_area(b_, &seen);
    EXPECT_GE(seen.x, 0);
    EXPECT_GE(seen.y, 0);
    EXPECT_LE(seen.x + seen.width, 240);
    EXPECT_LE(seen.y + seen.height, 320);
}

// A wait with nothing to report ends by its time-out, however the backend
// waits (it may also end early, woken by the loop).
TEST_P(BackendContract, AWaitWithoutInputEndsByItsTimeOut) {
    Drain(b_);
    for (const int timeout_ms : {0, 150}) {
        const Clock::time_point start = Clock::now();
        BackendEvent ev;
        EXPECT_FALSE(b_->wait_event(b_, &ev, timeout_ms))
            << "an event of type " << static_cast<int>(ev.type);
        const auto spent_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_LT(spent_ms, timeout_ms + 2000) << "a wait of " << timeout_ms << " ms";
    }
}

TEST_P(BackendContract, APresentOfDamagedRectanglesShowsThem) {
    PlatSurface frame;
    frame.Resize(240, 320);
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0xFFFFFFu);
    Show(frame);
    EXPECT_EQ(ScreenPixel(25, 35), 0xFFFFFFu);
    // Two damaged rectangles: only they are said to have changed.
    for (int y = 30; y < 40; ++y)
        for (int x = 20; x < 30; ++x) frame.pixels[y * 240 + x] = 0xCC2200u;
    for (int y = 300; y < 310; ++y)
        for (int x = 200; x < 230; ++x) frame.pixels[y * 240 + x] = 0x0033AAu;
    const BackendRect damaged[] = {{20, 30, 10, 10}, {200, 300, 30, 10}};
    b_->present_rects(b_, frame, damaged, 2);
    Drain(b_, offscreen_ ? 0 : 300);
    EXPECT_EQ(ScreenPixel(25, 35), 0xCC2200u);
    EXPECT_EQ(ScreenPixel(229, 309), 0x0033AAu);
    EXPECT_EQ(ScreenPixel(19, 35), 0xFFFFFFu);
    EXPECT_EQ(ScreenPixel(120, 160), 0xFFFFFFu);
}

TEST_P(BackendContract, KeysAndTextArriveAsEvents) {
    PlatSurface frame;
    frame.Resize(240, 320);
    Show(frame);
    b_->set_text_input(b_, true);
    b_->raise(b_);
    Drain(b_, offscreen_ ? 0 : 300);
    PressCtrlFAndTypeAb();
    bool ctrlF = false;
    std::string typed;
    for (const BackendEvent& ev : Drain(b_, 1000)) {
        if (ev.type == BackendEventType::KeyDown && ev.vk == 'F') ctrlF = ev.mods == kKeyModCtrl;
        if (ev.type == BackendEventType::Text) typed += ev.text;
    }
    EXPECT_TRUE(ctrlF) << "no Ctrl+F as KeyDown 'F' with kKeyModCtrl";
    EXPECT_EQ(typed, "ab");
}

// The display goes away under a desktop backend: the caller hears Quit
// once (and saves and ends), then only time-outs, and the backend can
// still be destroyed. A lost display stays lost for the process, so each
// row runs in a child process of its own.
void LoseTheDisplay(const std::string& row) {
    std::string failure;
    Backend* b = Start(row, &failure);
    if (!b) {
        std::fprintf(stderr, "cannot start %s: %s\n", row.c_str(), failure.c_str());
        std::exit(2);
    }
    PlatSurface frame;
    frame.Resize(240, 320);
    b->present(b, frame);
    Drain(b, 400);
    TestServer server;
    if (!server.display() || !server.KillOurClient()) {
        std::fprintf(stderr, "no window of ours to take away\n");
        std::exit(3);
    }
    int quits = 0, others = 0;
    for (int round = 0; round < 20; ++round) {
        BackendEvent ev;
        if (!b->wait_event(b, &ev, 50)) continue;
        (ev.type == BackendEventType::Quit ? quits : others) += 1;
    }
    b->present(b, frame);  // nothing is drawn, nothing fails
    b->raise(b);
    b->destroy(b);
    std::fprintf(stderr, "Quit %d time(s), %d other event(s)\n", quits, others);
    std::exit(quits == 1 ? 0 : 1);
}

using BackendLoss = BackendContract;

TEST_P(BackendLoss, QuitOnceAfterTheDisplayGoes) {
    if (offscreen_) GTEST_SKIP() << "no display to lose";
    b_->destroy(b_);  // the child starts its own
    b_ = nullptr;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoseTheDisplay(GetParam()), ::testing::ExitedWithCode(0), "Quit 1 time");
}

std::string RowName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Rows, BackendContract, ::testing::ValuesIn(Rows()), RowName);
INSTANTIATE_TEST_SUITE_P(Rows, BackendLoss, ::testing::ValuesIn(Rows()), RowName);

}  // namespace
