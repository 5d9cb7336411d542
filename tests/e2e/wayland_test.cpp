// SPDX-License-Identifier: MIT
// A session with Wayland alone: the program, without DISPLAY and without
// a backend named, opens its window on a Wayland compositor (weston) and
// ends by Ctrl+Q through its exit sequence. Weston draws its desktop into
// a window on Xvfb (its headless output has no seat, and SDL's Wayland
// driver does not start without one), so the picture of Xvfb's root shows
// what the compositor shows. Skipped when weston is not installed.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tests/e2e/reader_fixture.h"

namespace {

using namespace e2e;

class ReaderOnWayland : public ReaderOnXvfbBase {
protected:
    void SetUp() override {
        if (!OnPath("weston") || !OnPath("import") || !OnPath("convert"))
            GTEST_SKIP() << "weston or ImageMagick is not installed";
        screen_ = "1000x1000x24";  // room for the compositor's 800 x 800 output
        StartXvfb();
        if (IsSkipped()) return;
        const std::string runtime = dir_ + "/runtime";
        weston_ = Spawn({"weston", "--backend=x11-backend.so", "--use-pixman", "--idle-time=0",
                         "--width=800", "--height=800", "--socket=velmora-test",
                         "--log=" + dir_ + "/weston.log"});
        ASSERT_GT(weston_, 0);
        struct stat socket {};
        for (int i = 0; i < 100 && stat((runtime + "/velmora-test").c_str(), &socket) != 0; ++i)
            std::this_thread::sleep_for(100ms);
        ASSERT_EQ(stat((runtime + "/velmora-test").c_str(), &socket), 0)
            << "weston did not start: " << ReadFile(dir_ + "/weston.log");
        std::this_thread::sleep_for(1s);  // its desktop drawn
    }

    void TearDown() override {
        if (weston_ > 0) {
            kill(weston_, SIGTERM);
            int status;
            WaitFor(weston_, &status, 5s);
        }
        ReaderOnXvfbBase::TearDown();
    }

    std::string Root(const std::string& name) {
        const std::string path = dir_ + "/" + name + ".png";
        Capture("import -window root '" + path + "'");
        return path;
    }

    pid_t weston_ = -1;
};

// As the session starts it, and with SDL_FRAMEBUFFER_ACCELERATION=0 from
// the environment, which leaves SDL's Wayland driver without a window
// surface: the program then draws through a renderer of its own.
TEST_F(ReaderOnWayland, TheWindowOpensWithoutAnXDisplayAndCtrlQEndsIt) {
    for (const char* environment : {"", "SDL_FRAMEBUFFER_ACCELERATION=0"}) {
        SCOPED_TRACE(*environment ? environment : "as the session starts it");
        const std::string desktop = Root("desktop");
        // Only the compositor: no DISPLAY, no driver or backend named.
        const std::string errors = dir_ + "/stderr.txt";
        program_pid_ = Spawn({"sh", "-c",
                              std::string("exec env -u DISPLAY -u SDL_VIDEODRIVER -u "
                                          "VELMORA_RENDERER WAYLAND_DISPLAY=velmora-test ") +
                                  environment + " '" + program_ + "' 2>'" + errors + "'"});
        ASSERT_GT(program_pid_, 0);
        // The window is on the compositor's desktop once most of a 480 x 640
        // page has changed its picture.
        std::string changed;
        int width = 0, height = 0;
        for (int i = 0; i < 100 && (width < 400 || height < 500); ++i) {
            std::this_thread::sleep_for(200ms);
            int status;
            ASSERT_NE(waitpid(program_pid_, &status, WNOHANG), program_pid_)
                << "the program ended: " << ReadFile(errors);
            changed = Capture("convert '" + desktop + "' '" + Root("reader") +
                              "' -compose difference -composite -threshold 0 -trim "
                              "-format '%w %h' info: 2>/dev/null");
            if (std::sscanf(changed.c_str(), "%d %d", &width, &height) != 2) width = height = 0;
        }
        EXPECT_GE(width, 400) << changed << "\n" << ReadFile(errors);
        EXPECT_GE(height, 500) << changed;
        // Weston's window on Xvfb has the keyboard; it hands the key to ours.
        Capture("xdotool key ctrl+q");
        int status = -1;
        const bool ended = WaitFor(program_pid_, &status, 10s);
        program_pid_ = -1;
        ASSERT_TRUE(ended) << "Ctrl+Q did not end the program";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ReadFile(errors);
        EXPECT_FALSE(ValueLine(ReadFile(dir_ + "/registry.reg"), "Flags").empty())
            << "the exit sequence did not save";
        std::this_thread::sleep_for(500ms);  // the compositor's desktop again
    }
}

}  // namespace
