// SPDX-License-Identifier: MIT
// A dialog opened while another client has moved the window partly off the
// screen shows whole on the screen, with each desktop backend under Xvfb.
#include <string>

#include "tests/e2e/reader_fixture.h"

namespace {

using namespace e2e;

class ReaderPartlyOffTheScreen : public ReaderOnXvfb {
protected:
    void SetUp() override {
        screen_ = "1000x1000x24";
        ReaderOnXvfb::SetUp();
    }

    // Where the root's pixels changed between two pictures of it, as
    // ImageMagick's geometry "WxH+X+Y"; "" when nothing did.
    std::string Changed(const std::string& before, const std::string& after) {
        const std::string box = Capture("convert '" + before + "' '" + after +
                                        "' -compose difference -composite -threshold 0 -trim "
                                        "-format '%wx%h%O' info: 2>/dev/null");
        return box == "1x1+0+0" ? "" : box;
    }

    // Opens Go To Verse (Ctrl+G) with the window's corner at x, y and gives
    // what of the root changed; Escape closes it again.
    std::string DialogAt(const std::string& window, int x, int y, const std::string& name) {
        Capture("xdotool windowmove --sync " + window + " " + std::to_string(x) + " " +
                std::to_string(y));
        std::this_thread::sleep_for(500ms);
        const std::string before = dir_ + "/" + name + "-before.png";
        const std::string after = dir_ + "/" + name + "-after.png";
        Capture("import -window root '" + before + "'");
        Capture("xdotool windowfocus --sync " + window + " key ctrl+g");
        std::string box;
        for (int i = 0; i < 30 && box.empty(); ++i) {
            std::this_thread::sleep_for(100ms);
            Capture("import -window root '" + after + "'");
            box = Changed(before, after);
        }
        std::this_thread::sleep_for(300ms);  // the whole dialog drawn
        Capture("import -window root '" + after + "'");
        box = Changed(before, after);
        Capture("xdotool windowfocus --sync " + window + " key Escape");
        std::this_thread::sleep_for(300ms);
        return box;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, ReaderPartlyOffTheScreen, ::testing::Values("x11", "sdl"),
                         BackendName);

// The dialog is centred on the part of the window that shows: its whole
// picture is there, clear of the screen's edges, where centred on the
// whole window it lay partly above and left of the screen.
TEST_P(ReaderPartlyOffTheScreen, ADialogShowsWholeOnTheScreen) {
    if (!OnPath("import") || !OnPath("convert")) GTEST_SKIP() << "ImageMagick is missing";
    pid_t pid = 0;
    const std::string window = Start(&pid);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    std::this_thread::sleep_for(500ms);
    const std::string whole = DialogAt(window, 200, 150, "on");
    ASSERT_FALSE(whole.empty()) << "Ctrl+G showed no dialog";
    const std::string size = whole.substr(0, whole.find('+'));
    // 480 x 640 at (-150, -250): 330 x 390 of it shows.
    const std::string moved = DialogAt(window, -150, -250, "off");
    Close(pid);
    ASSERT_FALSE(moved.empty()) << "Ctrl+G showed no dialog";
    EXPECT_EQ(moved.substr(0, moved.find('+')), size) << "cut off: " << moved;
    EXPECT_EQ(moved.find("+0"), std::string::npos) << "at the screen's edge: " << moved;
}

}  // namespace
