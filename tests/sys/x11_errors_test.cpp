// SPDX-License-Identifier: MIT
// The X error handler the program owns: errors of our connections are kept
// from libX11's handler (which would end the process), a trap around
// requests tells which failed and why, and other connections' errors go on
// to the handler that was there before. Runs on a private X server
// (extra.cmake); elsewhere it skips.
// GoogleTest first: Xlib's macros (None, Bool) would rename its names.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sys/x11_errors.h"
#include "platform/sys/xlib.h"

namespace {

int g_handedOn = 0;
int CountHandedOn(Display*, XErrorEvent*) {
    ++g_handedOn;
    return 0;
}

// A window id no client made: every request on it fails with BadWindow.
constexpr Window kNoWindow = 0x3fffff;
constexpr int kMapWindowRequest = 8;  // X_MapWindow

class XErrors : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("VELMORA_TEST_X11")) GTEST_SKIP() << "runs on a private X server only";
        ASSERT_TRUE(PlatLoadXlib());
        ours_ = xlib.OpenDisplay(nullptr);
        other_ = xlib.OpenDisplay(nullptr);
        ASSERT_NE(ours_, nullptr);
        ASSERT_NE(other_, nullptr);
        g_handedOn = 0;
        xlib.SetErrorHandler(CountHandedOn);  // as another library would
        PlatOwnXErrors(ours_);
    }
    void TearDown() override {
        if (ours_) {
            PlatDisownXErrors(ours_);
            xlib.CloseDisplay(ours_);
        }
        if (other_) xlib.CloseDisplay(other_);
    }
    Display* ours_ = nullptr;
    Display* other_ = nullptr;
};

TEST_F(XErrors, ATrapTellsWhichRequestFailedAndWhy) {
    {
        PlatXErrorTrap trap(ours_);
        EXPECT_EQ(trap.Check(), "");
        xlib.MapWindow(ours_, kNoWindow);
        xlib.MapWindow(ours_, kNoWindow);  // only the first error is told
        const std::string error = trap.Check();
        EXPECT_NE(error.find("BadWindow"), std::string::npos) << error;
        EXPECT_NE(error.find("request 8.0"), std::string::npos) << error;
        EXPECT_EQ(trap.FailedRequest(), kMapWindowRequest);
    }
    PlatXErrorTrap next(ours_);
    EXPECT_EQ(next.Check(), "") << "a new trap starts clean";
    EXPECT_EQ(g_handedOn, 0);
}

TEST_F(XErrors, OurErrorsStayOursAndOthersGoToTheHandlerBefore) {
    xlib.MapWindow(ours_, kNoWindow);
    xlib.Sync(ours_, False);  // kept from the process-ending default
    EXPECT_EQ(g_handedOn, 0);
    xlib.MapWindow(other_, kNoWindow);
    xlib.Sync(other_, False);
    EXPECT_EQ(g_handedOn, 1);
    PlatDisownXErrors(ours_);  // closing: no longer ours
    xlib.MapWindow(ours_, kNoWindow);
    xlib.Sync(ours_, False);
    EXPECT_EQ(g_handedOn, 2);
}

TEST_F(XErrors, NestedTrapsEachTakeTheirOwnDisplaysErrors) {
    PlatXErrorTrap outer(other_);
    {
        PlatXErrorTrap inner(ours_);
        xlib.MapWindow(other_, kNoWindow);
        xlib.Sync(other_, False);
        EXPECT_EQ(inner.Check(), "");
    }
    EXPECT_NE(outer.Check().find("BadWindow"), std::string::npos);
    EXPECT_EQ(g_handedOn, 0);
}

}  // namespace
