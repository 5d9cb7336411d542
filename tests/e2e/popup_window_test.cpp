// SPDX-License-Identifier: MIT
// Menus, tool tips and dialogs of the real program under Xvfb and openbox,
// through each desktop backend: they are desktop windows of their own,
// typed for the desktop, reaching past a small reader window and kept on
// the screen; a dialog is a modal transient of the reader's window.
#include "tests/e2e/reader_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

// A window of the program that is a child of the root: under openbox the
// reader's own window is framed, so these are its popups.
struct PopupWindow {
    std::string id;
    int x = 0, y = 0, width = 0, height = 0;
};

class PopupWindows : public ReaderOnXvfb {
protected:
    void SetUp() override {
        ReaderOnXvfb::SetUp();
        if (IsSkipped()) return;
        if (!OnPath("openbox") || !OnPath("xprop") || !OnPath("xwininfo"))
            GTEST_SKIP() << "openbox, xprop or xwininfo is missing";
        // The smallest window the issue names: the Go menu (34 items) is
        // twice as tall as it.
        std::ofstream(dir_ + "/registry.reg")
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
               "\"FontName\"=\"DejaVu Sans\"\n"
               "\"WindowWidth\"=dword:000001a4\n\"WindowHeight\"=dword:00000140\n";
        manager_ = Spawn({"openbox", "--sm-disable"});
        std::this_thread::sleep_for(1500ms);
    }
    void TearDown() override {
        if (manager_ > 0) {
            kill(manager_, SIGTERM);
            int status;
            WaitFor(manager_, &status, 5s);
        }
        ReaderOnXvfb::TearDown();
    }

    // The program's popups now, from `xwininfo -root -children`.
    std::vector<PopupWindow> Popups() {
        std::vector<PopupWindow> found;
        std::istringstream lines(Capture("xwininfo -root -children 2>/dev/null"));
        for (std::string line; std::getline(lines, line);) {
            if (line.find("(\"velmora\" \"velmora\")") == std::string::npos) continue;
            PopupWindow p;
            std::istringstream in(line);
            in >> p.id;
            const size_t geometry = line.rfind(")  ");
            if (geometry == std::string::npos ||
                std::sscanf(line.c_str() + geometry + 3, "%dx%d+%d+%d", &p.width, &p.height, &p.x,
                            &p.y) != 4)
                continue;
            found.push_back(p);
        }
        return found;
    }
    // Waits up to 5 s for `count` popups.
    std::vector<PopupWindow> WaitForPopups(size_t count) {
        std::vector<PopupWindow> now = Popups();
        for (int i = 0; i < 50 && now.size() != count; ++i) {
            std::this_thread::sleep_for(100ms);
            now = Popups();
        }
        return now;
    }
    std::string Property(const std::string& id, const std::string& name) {
        return Capture("xprop -id " + id + " " + name + " 2>/dev/null");
    }
    // The reader window's place on the root: x, y, width, height.
    std::vector<int> Geometry(const std::string& window) {
        const std::string info = Capture("xwininfo -id " + window);
        std::vector<int> values;
        for (const char* key :
             {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"}) {
            const size_t at = info.find(key);
            values.push_back(at == std::string::npos ? -1
                                                     : std::stoi(info.substr(at + strlen(key))));
        }
        return values;
    }

    // Starts the reader and gives its window and *reader its geometry once
    // the window manager has taken it in; "" when no window came.
    std::string StartReader(pid_t* pid, std::vector<int>* reader) {
        const std::string window = Start(pid);
        if (window.empty()) return window;
        std::this_thread::sleep_for(800ms);
        *reader = Geometry(window);
        return window;
    }

    pid_t manager_ = -1;
};

INSTANTIATE_TEST_SUITE_P(Backends, PopupWindows, ::testing::Values("x11", "sdl"), BackendName);

// The Go menu of a 420 x 320 window opens as a menu window of its own,
// taller than the reader, on the screen, and a click elsewhere closes it.
// Opened by a key with About marked, Up marks Exit, which the menu shows
// (its navy row is in the window), and Enter ends the program.
TEST_P(PopupWindows, TheGoMenuOfASmallWindowShowsAllItsItemsOutsideIt) {
    if (!OnPath("convert")) GTEST_SKIP() << "convert is missing";
    pid_t pid = 0;
    std::vector<int> reader;
    const std::string window = StartReader(&pid, &reader);
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(reader[2], 420);
    ASSERT_EQ(reader[3], 320);
    ASSERT_TRUE(Popups().empty());

    // The Go button starts the bottom bar.
    Capture("xdotool mousemove --window " + window + " 16 " + std::to_string(reader[3] - 12) +
            " click 1");
    std::vector<PopupWindow> menus = WaitForPopups(1);
    ASSERT_EQ(menus.size(), 1u) << "no menu window";
    const PopupWindow& menu = menus[0];
    EXPECT_NE(Capture("xwininfo -id " + menu.id).find("Override Redirect State: yes"),
              std::string::npos);
    EXPECT_NE(Property(menu.id, "_NET_WM_WINDOW_TYPE").find("MENU"), std::string::npos);
    EXPECT_GT(menu.height, reader[3]) << "the menu is no taller than the window";
    EXPECT_LT(menu.y, reader[1]) << "the menu does not reach above the window";
    EXPECT_GE(menu.y, 0);
    EXPECT_LE(menu.y + menu.height, 800) << "the menu runs off the screen";

    Capture("xdotool mousemove 590 790 click 1");
    EXPECT_TRUE(WaitForPopups(0).empty()) << "a click elsewhere left the menu open";

    Capture("xdotool windowfocus --sync " + window + " key F10");
    menus = WaitForPopups(1);
    ASSERT_EQ(menus.size(), 1u) << "F10 opened no menu window";
    Capture("xdotool key Up");
    std::this_thread::sleep_for(500ms);
    // The marked row is navy (0, 0, 156): Exit, the last item, at the bottom.
    const std::string shot = dir_ + "/menu.png";
    Capture("import -window " + menus[0].id + " '" + shot + "' 2>/dev/null");
    const std::string marked =
        Capture("convert '" + shot + "' -crop " + std::to_string(menus[0].width) + "x30+0+" +
                std::to_string(menus[0].height - 30) +
                " -fill white +opaque 'rgb(0,0,156)' -format '%[fx:minima.r]' info: 2>/dev/null");
    EXPECT_EQ(marked, "0") << "Exit is not marked in view";
    Capture("xdotool key Return");
    int status = -1;
    ASSERT_TRUE(WaitFor(pid, &status, 10s)) << "Exit did not end the program";
    program_pid_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A tool button's tip is a tool-tip window of its own, and it goes when
// the pointer leaves the reader's window.
TEST_P(PopupWindows, AToolTipIsAWindowThatGoesWhenThePointerLeaves) {
    pid_t pid = 0;
    std::vector<int> reader;
    const std::string window = StartReader(&pid, &reader);
    ASSERT_FALSE(window.empty());
    // The first tool after the Go button.
    Capture("xdotool mousemove --window " + window + " 64 " + std::to_string(reader[3] - 12) +
            " sleep 0.2 mousemove_relative 1 0");
    const std::vector<PopupWindow> tips = WaitForPopups(1);
    ASSERT_EQ(tips.size(), 1u) << "no tool-tip window";
    EXPECT_NE(Property(tips[0].id, "_NET_WM_WINDOW_TYPE").find("TOOLTIP"), std::string::npos);
    Capture("xdotool mousemove 590 790");
    EXPECT_TRUE(WaitForPopups(0).empty()) << "the tip stayed after the pointer left";
    Close(pid);
}

// Go To is a modal dialog window of its own over the reader, taller than
// the reader and centred on it; it takes the keys (a verse typed and Enter
// open it), and the window manager's close key (Alt+F4) cancels it
// without closing the reader.
TEST_P(PopupWindows, ADialogIsAModalWindowOfItsOwnOverTheReader) {
    pid_t pid = 0;
    std::vector<int> reader;
    const std::string window = StartReader(&pid, &reader);
    ASSERT_FALSE(window.empty());
    auto dialog = [&] {
        std::string id;
        for (int i = 0; i < 50 && id.empty(); ++i) {
            std::this_thread::sleep_for(100ms);
            id = Capture("xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -1");
        }
        return id;
    };
    auto gone = [&](const std::string& id) {
        for (int i = 0; i < 50; ++i) {
            if (Capture("xwininfo -id " + id + " 2>&1").find("IsViewable") == std::string::npos)
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    };
    const std::string title = Property(window, "_NET_WM_NAME");

    Capture("xdotool windowfocus --sync " + window + " key ctrl+g");
    std::string id = dialog();
    ASSERT_FALSE(id.empty()) << "Ctrl+G opened no window of its own";
    EXPECT_NE(Property(id, "WM_TRANSIENT_FOR").find(Capture("printf '0x%x' " + window)),
              std::string::npos)
        << Property(id, "WM_TRANSIENT_FOR");
    EXPECT_NE(Property(id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
              std::string::npos);
    EXPECT_NE(Property(id, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
    const std::vector<int> box = Geometry(id);
    EXPECT_GT(box[3], reader[3]) << "the dialog is no taller than the reader";
    EXPECT_NEAR(box[0] + box[2] / 2, reader[0] + reader[2] / 2, 2) << "not centred on the reader";
    EXPECT_NEAR(box[1] + box[3] / 2, reader[1] + reader[3] / 2, 2) << "not centred on the reader";
    Capture("xdotool type --delay 20 'Exodus 20:2'");
    Capture("xdotool key Return");
    EXPECT_TRUE(gone(id)) << "Enter left the dialog open";
    std::string moved = title;
    for (int i = 0; i < 50 && moved == title; ++i) {
        std::this_thread::sleep_for(100ms);
        moved = Property(window, "_NET_WM_NAME");
    }
    EXPECT_NE(moved, title) << "the verse typed into the dialog was not opened";

    Capture("xdotool windowfocus --sync " + window + " key ctrl+g");
    id = dialog();
    ASSERT_FALSE(id.empty());
    Capture("xdotool key alt+F4");
    EXPECT_TRUE(gone(id)) << "the close key left the dialog open";
    std::this_thread::sleep_for(300ms);
    int status = 0;
    EXPECT_NE(waitpid(pid, &status, WNOHANG), pid) << "closing the dialog ended the reader";
    Close(pid);
}

}  // namespace
