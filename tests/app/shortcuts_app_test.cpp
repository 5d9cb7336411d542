// SPDX-License-Identifier: MIT
// The reader's keys and wheel as a desktop user meets them: every key the
// Go menu's labels name does that item's command (the test reads the
// labels, so a label without a working key fails), the common desktop keys
// page and zoom, and the wheel scrolls the page by lines and zooms with
// Ctrl.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "platform/backend/headless/headless.h"
#include "platform/user/wm.h"
#include "shell/language.h"
#include "shell/mainwnd.h"
#include "shell/shortcuts.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

namespace apptest {
namespace {

constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"

// Records the commands that reach the main window instead of running them.
std::vector<WORD> g_commands;
WNDPROC g_mainProc = nullptr;
LRESULT RecordingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        g_commands.push_back(LOWORD(wParam));
        return 0;
    }
    return CallWindowProcW(g_mainProc, h, msg, wParam, lParam);
}

int Modifiers(BYTE flags) {
    return ((flags & FSHIFT) ? kKeyModShift : 0) | ((flags & FCONTROL) ? kKeyModCtrl : 0) |
           ((flags & FALT) ? kKeyModAlt : 0);
}

class ShortcutsTest : public AppTest {
protected:
    void StartAt(uint16_t article) {
        StoreFaceName();
        StoreNumber(u"Lesson", article);
        StoreNumber(u"Flags", kExplicitFlags);
    }
    // A key as the desktop sends it, before any step still waiting.
    static void Press(int vk, int mods = 0) {
        ScriptStep key;
        key.kind = ScriptStep::Kind::Key;
        key.value = vk;
        key.mods = mods;
        PlatHeadlessAddStepNext(key);
    }
    // A wheel turn over the middle of the page, in 1/120 notches.
    void Turn(int units, int mods = 0) {
        RECT r;
        GetWindowRect(MainWindow(), &r);
        ScriptStep wheel;
        wheel.kind = ScriptStep::Kind::Wheel;
        wheel.x = (r.left + r.right) / 2;
        wheel.y = (r.top + r.bottom) / 2;
        wheel.y2 = units;
        wheel.mods = mods;
        PlatHeadlessAddStepNext(wheel);
    }
    static int Top() { return AppState.view->topLine; }
};

TEST_F(ShortcutsTest, EveryKeyAMenuLabelNamesGivesItsCommand) {
    StartAt(3);
    struct Labelled {
        std::u16string shortcut;
        WORD command;
    };
    std::vector<Labelled> labels;
    Step([&] {
        HMENU go = GetGoMenu();
        ASSERT_NE(go, nullptr);
        for (int i = 0; i < GetMenuItemCount(go); ++i) {
            WCHAR text[128] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_TYPE | MIIM_ID;
            info.dwTypeData = text;
            info.cch = 128;
            ASSERT_TRUE(GetMenuItemInfoW(go, static_cast<UINT>(i), TRUE, &info));
            std::u16string label = text;
            size_t k = label.find_first_of(u"\x08\t");
            if (k != std::u16string::npos)
                labels.push_back({label.substr(k + 1), static_cast<WORD>(info.wID)});
        }
        ASSERT_FALSE(labels.empty());
        g_commands.clear();
        g_mainProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            MainWindow(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
        for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
            ACCEL key{};
            ASSERT_TRUE(ParseShortcutW(it->shortcut.c_str(), &key))
                << "the label names no key: "
                << std::string(it->shortcut.begin(), it->shortcut.end());
            Press(key.key, Modifiers(key.fVirt));
        }
    });
    Step([&] {
        SetWindowLongPtrW(MainWindow(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
        std::vector<WORD> expected;
        for (const Labelled& l : labels) expected.push_back(l.command);
        EXPECT_EQ(g_commands, expected);
    });
    EXPECT_EQ(Run(), 0);
}

// Keys act with exactly their modifiers: Ctrl+Home is This Week, Home alone
// the top of the page; Space and Shift+Space page; Ctrl+plus, Ctrl+minus
// and Ctrl+0 step the text size through the font dialog's list.
TEST_F(ShortcutsTest, DesktopKeysPageAndZoom) {
    StartAt(3);
    StoreNumber(u"FontSize", 16);
    int page = 0;
    Step([&] {
        page = AppState.view->linesPerPage - 1;
        ASSERT_GT(AppState.view->largestTopLine, page) << "article 3 is too short";
        Press(VK_SPACE);
    });
    Step([&] {
        EXPECT_EQ(Top(), page);
        Press(VK_SPACE, kKeyModShift);
    });
    Step([&] {
        EXPECT_EQ(Top(), 0);
        Press(VK_HOME);  // runs after the Down below: a step put next goes first
        Press(VK_DOWN);
    });
    Step([&] {
        EXPECT_EQ(Top(), 0);
        EXPECT_EQ(AppState.Lesson, 3) << "Home alone acted as Ctrl+Home";
        EXPECT_NE(AppState.Flags & kFlagExplicitArticle, 0u);
        Press(VK_OEM_PLUS, kKeyModCtrl);
    });
    Step([&] {
        EXPECT_EQ(AppState.font.FontSize, 18);
        EXPECT_EQ(AppState.view->font.FontSize, 18) << "the page was not laid out again";
        Press(VK_OEM_MINUS, kKeyModCtrl);
        Press(VK_OEM_MINUS, kKeyModCtrl);
    });
    Step([&] {
        EXPECT_EQ(AppState.font.FontSize, 14);
        Press('0', kKeyModCtrl);
    });
    Step([&] {
        EXPECT_EQ(AppState.font.FontSize, kZoomResetSize);
        Press(VK_ADD, kKeyModCtrl);
    });
    Step([&] {
        EXPECT_EQ(AppState.font.FontSize, 18);
        Press(VK_HOME, kKeyModCtrl);
    });
    Step([] { EXPECT_EQ(AppState.Flags & kFlagExplicitArticle, 0u) << "Ctrl+Home is This Week"; });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredNumber(u"FontSize"), 18u);  // kept like a size chosen in the dialog
}

TEST_F(ShortcutsTest, TheWheelScrollsByLinesAndZoomsWithCtrl) {
    StartAt(3);
    StoreNumber(u"FontSize", 16);
    Step([&] { Turn(-WHEEL_DELTA); });  // a notch toward the reader
    Step([&] {
        EXPECT_EQ(Top(), 3);
        Turn(-2 * WHEEL_DELTA);
    });
    Step([&] {
        EXPECT_EQ(Top(), 9);
        Turn(WHEEL_DELTA);
    });
    Step([&] {
        EXPECT_EQ(Top(), 6);
        // A touchpad turns in fractions: three thirds of a notch make its
        // three lines, none lost and none early.
        Turn(-40);
    });
    Step([&] {
        EXPECT_EQ(Top(), 7);
        Turn(-40);
        Turn(-40);
    });
    Step([&] {
        EXPECT_EQ(Top(), 9);
        // A sideways turn (a touchpad swipe) has nothing to move here.
        RECT r;
        GetWindowRect(MainWindow(), &r);
        ScriptStep sideways;
        sideways.kind = ScriptStep::Kind::Wheel;
        sideways.x = (r.left + r.right) / 2;
        sideways.y = (r.top + r.bottom) / 2;
        sideways.x2 = -3 * WHEEL_DELTA;
        PlatHeadlessAddStepNext(sideways);
    });
    Step([&] {
        EXPECT_EQ(Top(), 9);
        EXPECT_EQ(AppState.Lesson, 3);
        Turn(WHEEL_DELTA, kKeyModCtrl);
    });
    Step([&] {
        EXPECT_EQ(AppState.font.FontSize, 18);
        EXPECT_EQ(AppState.view->font.FontSize, 18);
        Turn(-2 * WHEEL_DELTA, kKeyModCtrl);
    });
    Step([&] { EXPECT_EQ(AppState.font.FontSize, 14); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredNumber(u"FontSize"), 14u);
}

// The lines a notch scrolls: the settings file's desktop value when it
// holds a number from 1 to 100 (as text or as a number), else KDE's
// setting in kdeglobals, else three.
TEST_F(ShortcutsTest, TheDesktopSettingSetsTheLinesANotchScrolls) {
    struct Case {
        const char16_t* text;  // stored as text, or null to store `number` (0: nothing)
        uint32_t number;
        const char* kdeglobals;  // the file's text, or null for none
        int expected;
    } cases[] = {
        {u"5", 0, nullptr, 5},
        {nullptr, 1, nullptr, 1},
        {u"0", 0, nullptr, 3},
        {nullptr, 1000, nullptr, 3},
        {u"many", 0, nullptr, 3},
        {nullptr, 0, "[General]\nName=x\n[KDE]\nWheelScrollLines=7\n", 7},
        {u"2", 0, "[KDE]\nWheelScrollLines=7\n", 2},
        {nullptr, 0, "[General]\nWheelScrollLines=7\n", 3},
    };
    const char* was = getenv("XDG_CONFIG_HOME");
    const std::string saved = was ? was : "";
    const std::string config = registryPath.substr(0, registryPath.rfind('/')) + "/config";
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        StartAt(3);
        StoreNumber(u"LastPosition", 0);
        if (c.text)
            StoreText(u"WheelScrollLines", c.text, u"Control Panel\\Desktop");
        else if (c.number)
            StoreNumber(u"WheelScrollLines", c.number, u"Control Panel\\Desktop");
        const std::string kde = config + "/kdeglobals";
        unlink(kde.c_str());
        if (c.kdeglobals) std::ofstream(kde) << c.kdeglobals;
        Step([&] { Turn(-WHEEL_DELTA); });
        Step([&] { EXPECT_EQ(Top(), c.expected); });
        EXPECT_EQ(Run(), 0);
        HKEY desktop = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, KEY_ALL_ACCESS,
                          &desktop) == ERROR_SUCCESS) {
            RegDeleteValueW(desktop, u"WheelScrollLines");
            RegCloseKey(desktop);
        }
    }
    if (was)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// Without a pointer every dialog of the Go menu opens from the keyboard
// (F10, then the item's underlined letter, or Enter on the first item that
// F10 marks) and Escape closes it again.
TEST_F(ShortcutsTest, EveryDialogOpensFromTheMenuKeysAndEscapeClosesIt) {
    struct Case {
        std::vector<int> keys;  // after F10
        const char16_t* title;
    } cases[] = {
        {{VK_RETURN}, u"Velmora"},  // "&About", the first item
        // "&About" and "&Append to ClipBoard" share the A: it marks them in
        // turn, Append first (About is marked already), then About again.
        {{'A', 'A', VK_RETURN}, u"Velmora"},
        {{'O'}, u"Choose Font"},
        {{'S'}, u"Velmora"},  // the search dialog
        {{'I'}, u"Choose Article"},
    };
    StartAt(3);
    for (const Case& c : cases) {
        Step([&c] {
            for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) Press(*it);
            Press(VK_F10);
        });
        Step([&c, this] {
            HWND front = GetForegroundWindow();
            ASSERT_NE(front, MainWindow()) << "no dialog for " << c.keys[0];
            WCHAR title[64] = {};
            GetWindowTextW(front, title, 64);
            EXPECT_EQ(std::u16string(title), c.title);
            Press(VK_ESCAPE);
        });
        Step([&c, this] {
            EXPECT_EQ(GetForegroundWindow(), MainWindow()) << "Escape left " << c.keys[0];
        });
    }
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(messages.empty());
}

// The Hebrew menu's underlined letters by their keys: the key that types
// the letter on the Israeli layout, which is also that key's Latin letter
// (ג on D, ר on R, א on T); a typed Hebrew letter that came without a key
// code chooses as well; and Alt with the bar button's letter (ת, on the
// comma key) opens the menu.
TEST_F(ShortcutsTest, HebrewMnemonicsWorkByTheirKeysAndByTypedLetters) {
    ApplyInterfaceLanguage(MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL));
    struct Case {
        int key;  // after F10; 0: the letter typed instead
        char16_t typed;
        const char16_t* title;
    } cases[] = {
        {'D', 0, u"בחירת גופן"},  {'R', 0, u"בחירת מאמר"},  {'T', 0, u"Velmora"},  // אודות
        {0, u'ג', u"בחירת גופן"}, {0, u'ר', u"בחירת מאמר"},
    };
    StartAt(3);
    for (const Case& c : cases) {
        Step([&c] {
            if (c.key) Press(c.key);
            Press(VK_F10);
        });
        if (c.typed)
            Step([&c] {
                ASSERT_NE(wm::TrackingPopup(), nullptr);
                PostMessageW(wm::TrackingPopup(), WM_CHAR, c.typed, 1);
            });
        Step([&c, this] {
            HWND front = GetForegroundWindow();
            ASSERT_NE(front, MainWindow())
                << "no dialog for key " << c.key << ", letter " << static_cast<int>(c.typed);
            WCHAR title[64] = {};
            GetWindowTextW(front, title, 64);
            EXPECT_EQ(std::u16string(title), c.title);
            Press(VK_ESCAPE);
        });
    }
    Step([] { Press(VK_OEM_COMMA, kKeyModAlt); });
    Step([] { EXPECT_NE(wm::TrackingPopup(), nullptr) << "Alt+ת did not open the menu"; });
    EXPECT_EQ(Run(), 0);
    ApplyInterfaceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace apptest
