// SPDX-License-Identifier: MIT
// The program in Hebrew: the Go menu, the tool tips and the messages come
// from the Hebrew resources, the main window is mirrored and the arrow keys
// turn pages as in a Hebrew book, and what it stores means the same in
// both languages.
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app_fixture.h"
#include "index/navigation.h"
#include "platform/api/windows.h"
#include "platform/sys/sys.h"
#include "shell/language.h"
#include "shell/mainwnd.h"
#include "shell/shortcuts.h"

namespace {

using apptest::AppTest;

constexpr LANGID kHebrew = MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

class HebrewAppTest : public AppTest {
protected:
    void TearDown() override {
        ApplyInterfaceLanguage(kEnglish);
        AppTest::TearDown();
    }
    static std::u16string MenuText(UINT command) {
        WCHAR text[64] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE;
        info.dwTypeData = text;
        info.cch = 64;
        GetMenuItemInfoW(GetGoMenu(), command, FALSE, &info);
        return text;
    }
    // A fresh settings file with the font chosen, in one language.
    void Start(LANGID language) {
        unlink(registryPath.c_str());
        PlatRegistryReset();
        StoreFaceName();
        ApplyInterfaceLanguage(language);
    }
    static RECT ToolRect(int command) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(AppState.bar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&r)))
            << command;
        return r;
    }
    // Where the page's client area starts and ends inside the window frame.
    static void ClientSpan(LONG* left, LONG* right) {
        RECT frame{}, client{};
        GetWindowRect(AppState.mainWindow, &frame);
        GetClientRect(AppState.mainWindow, &client);
        POINT origin{0, 0};
        ClientToScreen(AppState.mainWindow, &origin);
        *left = origin.x - frame.left;
        *right = frame.right - (origin.x + client.right);
    }
    // The same reading session in either language: the next article, a
    // bookmark, a search that finds nothing.
    std::string SessionSettings(LANGID language) {
        unlink(registryPath.c_str());
        PlatRegistryReset();
        StoreFaceName();
        StoreNumber(u"Lesson", 5);
        StoreBytes(u"SearchString", {'z', 'z', 'z', 'z', 'z', 'z', 'z', 0});
        ApplyInterfaceLanguage(language);
        Step([&] {
            Command(kCmdNextArticle);
            Command(kCmdBookmark);
            Command(kCmdSearchAgain);
        });
        EXPECT_EQ(Run(), 0);
        std::string text = RegistryFileText();
        return text;
    }
};

TEST_F(HebrewAppTest, MenuAndMessagesAreHebrew) {
    StoreFaceName();
    StoreBytes(u"SearchString", {'z', 'z', 'z', 'z', 'z', 'z', 'z', 0});
    ApplyInterfaceLanguage(kHebrew);
    Step([&] {
        EXPECT_EQ(MenuText(kCmdThisWeek), u"&פרשת השבוע\bCtrl+Home");
        EXPECT_EQ(MenuText(kCmdExit), u"יציא&ה\bCtrl+Q");
        Command(kCmdSearchAgain);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, u"לא נמצאו תוצאות.");
    EXPECT_EQ(messages[0].caption, u"Velmora");
}

TEST_F(HebrewAppTest, EnglishStaysAsItWas) {
    StoreFaceName();
    StoreBytes(u"SearchString", {'z', 'z', 'z', 'z', 'z', 'z', 'z', 0});
    Step([&] {
        EXPECT_EQ(MenuText(kCmdThisWeek), u"&This Week\bCtrl+Home");
        Command(kCmdSearchAgain);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, u"Not Found!");
}

TEST_F(HebrewAppTest, TheSettingsFileIsTheSameInBothLanguages) {
    const std::string english = SessionSettings(kEnglish);
    const std::string hebrew = SessionSettings(kHebrew);
    // Guards the comparison below: two files that both lack the bookmark would be equal as well.
    EXPECT_NE(english.find("\"Bookmarks\""), std::string::npos) << english;
    EXPECT_EQ(hebrew, english);
}

TEST_F(HebrewAppTest, TheBarAndTheScrollBarFollowTheLanguage) {
    for (const LANGID language : {kEnglish, kHebrew}) {
        const bool hebrew = language == kHebrew;
        Start(language);
        Step([&] {
            ASSERT_NE(AppState.bar, nullptr);
            const int scroll = GetSystemMetrics(SM_CXVSCROLL);
            RECT frame{}, bar{}, barClient{};
            GetWindowRect(AppState.mainWindow, &frame);
            GetWindowRect(AppState.bar, &bar);
            GetClientRect(AppState.bar, &barClient);
            LONG left = 0, right = 0;
            ClientSpan(&left, &right);
            // The scroll bar's width is kept free beside the client area on
            // one side, and the bar leaves it free at the same side.
            EXPECT_EQ(left >= scroll, hebrew) << "client starts " << left;
            EXPECT_EQ(right >= scroll, !hebrew) << "client ends " << right << " from the edge";
            EXPECT_EQ(bar.right - bar.left, frame.right - frame.left - scroll);
            EXPECT_EQ(bar.left == frame.left + scroll, hebrew);

            // The tools in their order, Previous first: left to right in
            // English, right to left in Hebrew, with the menu button before
            // them at the start of the line.
            const int order[] = {kCmdPreviousArticle, kCmdThisWeek,    kCmdNextArticle,  kCmdFont,
                                 kCmdSearch,          kCmdSearchAgain, kCmdChooseArticle};
            for (size_t i = 1; i < std::size(order); ++i) {
                const RECT before = ToolRect(order[i - 1]), after = ToolRect(order[i]);
                if (hebrew)
                    EXPECT_LE(after.right, before.left) << "tool " << i;
                else
                    EXPECT_GE(after.left, before.right) << "tool " << i;
            }
            const RECT previous = ToolRect(kCmdPreviousArticle);
            const LONG menuRoom = hebrew ? barClient.right - previous.right : previous.left;
            EXPECT_GT(menuRoom, 30) << "no room for the menu button before Previous";
        });
        EXPECT_EQ(Run(), 0);
    }
}

TEST_F(HebrewAppTest, ArrowKeysTurnPagesByLanguageOrSetting) {
    struct Case {
        LANGID language;
        std::optional<uint32_t> arrowKeys;  // the stored "ArrowKeys", if any
        int key;
        uint16_t to;  // from article 10
    } cases[] = {
        {kEnglish, std::nullopt, VK_RIGHT, 11},
        {kEnglish, std::nullopt, VK_LEFT, 9},
        {kHebrew, std::nullopt, VK_LEFT, 11},
        {kHebrew, std::nullopt, VK_RIGHT, 9},
        {kHebrew, 0, VK_LEFT, 11},
        {kHebrew, 1, VK_RIGHT, 11},
        {kHebrew, 1, VK_LEFT, 9},
        {kEnglish, 2, VK_LEFT, 11},
        {kEnglish, 2, VK_RIGHT, 9},
        {kEnglish, 7, VK_RIGHT, 11},  // out of range: by language
        {kHebrew, 7, VK_LEFT, 11},
    };
    for (const Case& c : cases) {
        Start(c.language);
        if (c.arrowKeys) StoreNumber(u"ArrowKeys", *c.arrowKeys);
        Step([&] {
            ASSERT_EQ(OpenArticle(MainWindow(), 10, 0, 0), 0);
            Key(c.key);
        });
        Step([&] {
            EXPECT_EQ(AppState.Lesson, c.to)
                << (c.language == kHebrew ? "he" : "en") << " ArrowKeys "
                << (c.arrowKeys ? static_cast<int>(*c.arrowKeys) : -1) << " key " << c.key;
        });
        EXPECT_EQ(Run(), 0);
    }
}

// The Go menu's labels name every key of their command, the arrows the
// way they go in the interface's language or by "ArrowKeys"; the arrows
// and F1 stay the windows' own keys (an accelerator would take them from
// the index's list), while the other labelled keys are accelerators.
TEST_F(HebrewAppTest, MenuLabelsNameTheArrowsAndF1WithoutTakingThem) {
    const struct {
        LANGID language;
        std::optional<uint32_t> arrowKeys;
        const char16_t *previous, *next;
    } cases[] = {
        {kEnglish, std::nullopt, u"Left", u"Right"},
        {kHebrew, std::nullopt, u"Right", u"Left"},
        {kHebrew, 1, u"Left", u"Right"},
        {kEnglish, 2, u"Right", u"Left"},
    };
    auto keyOf = [](UINT command) {
        const std::u16string label = MenuText(command);
        const size_t at = label.find(u'\b');
        return at == std::u16string::npos ? std::u16string(u"(none)") : label.substr(at + 1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        Start(c.language);
        if (c.arrowKeys) StoreNumber(u"ArrowKeys", *c.arrowKeys);
        Step([&] {
            EXPECT_EQ(keyOf(kCmdPreviousArticle), c.previous);
            EXPECT_EQ(keyOf(kCmdNextArticle), c.next);
            EXPECT_EQ(keyOf(IDM_ABOUT), u"F1");
            HACCEL table = CreateReaderAccelerators(GetGoMenu());
            std::vector<ACCEL> keys(static_cast<size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
            CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
            DestroyAcceleratorTable(table);
            auto has = [&](BYTE modifiers, WORD key) {
                return std::any_of(keys.begin(), keys.end(), [&](const ACCEL& a) {
                    return a.key == key && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == modifiers;
                });
            };
            for (WORD own : {WORD{VK_LEFT}, WORD{VK_RIGHT}, WORD{VK_F1}}) EXPECT_FALSE(has(0, own));
            EXPECT_TRUE(has(FALT, VK_LEFT));  // Back
            EXPECT_TRUE(has(FCONTROL, 'F'));
            EXPECT_TRUE(has(0, VK_F3));
        });
        EXPECT_EQ(Run(), 0);
    }
}

}  // namespace
