// SPDX-License-Identifier: MIT
// The program in Hebrew: the Go menu, the tool tips and the messages come
// from the Hebrew resources, and what it stores means the same in both
// languages.
#include <unistd.h>

#include <string>
#include <vector>

#include "app/appstate.h"
#include "app_fixture.h"
#include "platform/api/windows.h"
#include "platform/sys/sys.h"
#include "shell/language.h"
#include "shell/mainwnd.h"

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
    EXPECT_NE(english.find("\"Bookmarks\""), std::string::npos) << english;
    EXPECT_EQ(hebrew, english);
}

}  // namespace
