// SPDX-License-Identifier: MIT
// The settings store as the running program uses it: what a first run
// starts with, what an exit writes, and the stored forms that matter.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/appstate.h"
#include "app/settings.h"
#include "app/stop.h"
#include "shell/session.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

namespace apptest {
namespace {

using SettingsTest = AppTest;

TEST_F(SettingsTest, FirstRunStartsFromDefaultsAndExitWritesTheAlwaysValues) {
    AppStateRecord seen = {};
    // No face name yet: the font dialog may be open; the reader cancels it.
    Step([&] {
        HWND active = GetActiveWindow();
        if (active && active != MainWindow()) PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
    });
    Step([&] { seen = AppState; });
    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(seen.Flags, 0xD1140040u);
    EXPECT_EQ(seen.font.FontAsciiBase, 0x5D0);
    EXPECT_EQ(seen.font.FontSize, 0);
    EXPECT_EQ(seen.font.FontName[0], 0);
    EXPECT_EQ(seen.SearchString[0], 0);
    EXPECT_EQ(seen.PreviousLesson, 0);
    EXPECT_EQ(seen.PreviousPosition, 0);
    EXPECT_EQ(seen.bookmarks, nullptr);
    EXPECT_EQ(seen.bookmarkCount, 0);

    EXPECT_EQ(StoredNumber(u"Flags"), 0xD1140040u);
    EXPECT_EQ(StoredNumber(u"PreviousLesson"), 0u);
    EXPECT_EQ(StoredNumber(u"PreviousPosition"), 0u);
    EXPECT_EQ(StoredNumber(u"FontAsciiBase"), 0x5D0u);
    EXPECT_EQ(StoredBytes(u"Bookmarks"), (std::vector<uint8_t>{0, 0}));
    // Empty or zero values are not written.
    EXPECT_FALSE(HasValue(u"FontName"));
    EXPECT_FALSE(HasValue(u"SearchString"));
    EXPECT_FALSE(HasValue(u"FontSize"));
    // The program file's path is stored at start-up for other programs.
    EXPECT_NE(StoredText(u"Program Path").find(u"/"), std::u16string::npos);
}

TEST_F(SettingsTest, WithoutAFaceNameEveryStartAsksForAFont) {
    if (!FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(105), RT_DIALOG))
        GTEST_SKIP() << "the font dialog is not in the resources";
    for (int run = 0; run < 2; ++run) {
        bool asked = false;
        FontSettings font = {};
        // The first step runs inside the dialog's own loop: the reader cancels.
        Step([&] {
            HWND active = GetActiveWindow();
            asked = active && active != MainWindow();
            if (asked) PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
        });
        Step([&] {
            font = AppState.font;
            EXPECT_NE(AppState.view, nullptr);
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(asked) << "run " << run;
        EXPECT_EQ(font.FontName[0], 0);
        EXPECT_EQ(font.FontSize, 0);
        EXPECT_EQ(font.FontAsciiBase, 0x5D0);
        EXPECT_FALSE(HasValue(u"FontName"));
    }
}

TEST_F(SettingsTest, ValuesChangedDuringARunAreThereAtTheNextStart) {
    StoreFaceName();
    Step([&] {
        memcpy(AppState.SearchString, "abc", 4);
        AppState.font.FontSize = 18;
        AppState.font.FontAsciiBase = 0xE0;
        AppState.Flags = 0xD1140040u | kFlagReverse;
        AppState.PreviousLesson = 7;
        AppState.PreviousPosition = 3;
    });
    EXPECT_EQ(Run(), 0);

    AppStateRecord seen = {};
    Step([&] { seen = AppState; });
    EXPECT_EQ(Run(), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(seen.SearchString), "abc");
    EXPECT_EQ(seen.font.FontSize, 18);
    EXPECT_EQ(seen.font.FontAsciiBase, 0xE0);
    EXPECT_EQ(seen.Flags & kFlagReverse, kFlagReverse);
    EXPECT_EQ(seen.PreviousLesson, 7);
    EXPECT_EQ(seen.PreviousPosition, 3);
    EXPECT_EQ(std::u16string(seen.font.FontName), u"DejaVu Sans");
}

TEST_F(SettingsTest, EmptyOrZeroValuesAtExitLeaveTheStoredOnes) {
    StoreFaceName();
    StoreBytes(u"SearchString", {'x', 'y', 0});
    StoreNumber(u"FontSize", 20);
    Step([&] {
        AppState.SearchString[0] = 0;
        AppState.font.FontName[0] = 0;
        AppState.font.FontSize = 0;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredBytes(u"SearchString"), (std::vector<uint8_t>{'x', 'y', 0}));
    EXPECT_EQ(StoredText(u"FontName"), u"DejaVu Sans");
    EXPECT_EQ(StoredNumber(u"FontSize"), 20u);
}

TEST_F(SettingsTest, StoredFormsAreReadAsTheProgramExpects) {
    StoreFaceName();
    StoreText(u"FontSize", u"14");               // a number stored as text
    StoreNumber(u"FontAsciiBase", 0);            // 0 is a value, not "missing"
    StoreNumber(u"LastPosition", 70000);         // keeps the low 16 bits
    StoreNumber(u"Lesson", 5);                   // reopened: chosen explicitly
    StoreNumber(u"Flags", 0x40040000u | 0x45u);  // bits no one reads survive
    AppStateRecord seen = {};
    Step([&] { seen = AppState; });
    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(seen.font.FontSize, 14);
    EXPECT_EQ(seen.font.FontAsciiBase, 0);
    EXPECT_EQ(seen.LastPosition, 4464);
    EXPECT_EQ(seen.Flags & 0x40040000u, 0x40040000u);
    // "FontAsciiBase" 0 is not written back: it stays as stored.
    EXPECT_EQ(StoredNumber(u"FontAsciiBase"), 0u);
    EXPECT_EQ(StoredNumber(u"Flags") & 0x40040000u, 0x40040000u);
}

TEST_F(SettingsTest, ReadRegistryNumberTakesTextDigitByDigit) {
    struct Case {
        const char16_t* text;
        int32_t expected;
    } cases[] = {
        {u"14", 14}, {u"1a", 59}, {u"", 0}, {u"4294967295", -1}, {u"007", 7},
    };
    for (const Case& c : cases) {
        StoreText(u"Number", c.text);
        EXPECT_EQ(ReadSettingNumber(u"Number", 99), c.expected)
            << "text \"" << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text))
            << "\"";
    }
    StoreNumber(u"Number", 0xFFFFFFFEu);
    EXPECT_EQ(ReadSettingNumber(u"Number", 99), -2);
    EXPECT_EQ(ReadSettingNumber(u"Missing", 99), 99);
    EXPECT_EQ(ReadRegistryNumber(u"Software\\Nobody\\Here", u"Number", -7), -7);
    // The maker key is one level up and may be spelt in another case.
    StoreNumber(u"SurroundingGutter", 12, u"Software\\Quillane");
    EXPECT_EQ(ReadRegistryNumber(kMakerKey, u"SurroundingGutter", 0), 12);
}

TEST_F(SettingsTest, LongTextsAreCutToTheirFields) {
    StoreText(u"FontName", std::u16string(40, u'F'));
    std::vector<uint8_t> search(40, 'q');
    StoreBytes(u"SearchString", search);  // no terminator at all
    AppStateRecord seen = {};
    Step([&] { seen = AppState; });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(std::u16string(seen.font.FontName), std::u16string(31, u'F'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(seen.SearchString)), std::string(33, 'q'));
}

TEST_F(SettingsTest, BookmarkBlocksOfEveryLengthGiveATerminatedList) {
    struct Case {
        std::vector<uint8_t> stored;
        uint16_t count;
        std::vector<uint16_t> list;
    } cases[] = {
        {{5, 0, 9, 0, 0, 0}, 2, {5, 9}},
        {{0, 0}, 0, {}},
        {{7}, 0, {}},               // too short for one entry
        {{5, 0, 9, 0}, 2, {5, 9}},  // no 0 entry: kept, terminated
    };
    for (const Case& c : cases) {
        ResetSettingsState();
        StoreFaceName();
        StoreBytes(u"Bookmarks", c.stored);
        uint16_t count = 0xFFFF;
        std::vector<uint16_t> list;
        Step([&] {
            count = AppState.bookmarkCount;
            ASSERT_NE(AppState.bookmarks, nullptr);
            for (const uint16_t* p = AppState.bookmarks; *p; ++p) list.push_back(*p);
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(list, c.list);
        // Written back as the list and its 0 entry.
        std::vector<uint8_t> expected;
        for (uint16_t n : c.list) expected.insert(expected.end(), {uint8_t(n), uint8_t(n >> 8)});
        expected.insert(expected.end(), {0, 0});
        EXPECT_EQ(StoredBytes(u"Bookmarks"), expected);
    }
}

TEST_F(SettingsTest, OutOfMemoryStopsOnceAndNothingTouchesTheReleasedView) {
    StoreFaceName();
    void* second = reinterpret_cast<void*>(1);
    Step([&] {
        EXPECT_EQ(AllocateOrQuit(SIZE_MAX / 2), nullptr);
        EXPECT_EQ(AppState.view, nullptr);
        EXPECT_EQ(AppState.bookmarks, nullptr);
        // A second failure in the interval only gives none.
        second = AllocateOrQuit(SIZE_MAX / 2);
        // Messages that reach the window before the quit message.
        HWND w = AppState.mainWindow;
        SendMessageW(w, WM_KEYDOWN, VK_NEXT, 0);
        SendMessageW(w, WM_KEYDOWN, VK_RIGHT, 0);
        SendMessageW(w, WM_COMMAND, 109, 0);
        SendMessageW(w, WM_COMMAND, 122, 0);
        SendMessageW(w, WM_VSCROLL, SB_PAGEDOWN, 0);
        SendMessageW(w, WM_LBUTTONDOWN, 1, MAKELPARAM(100, 300));
        SendMessageW(w, WM_SIZE, 0, MAKELPARAM(300, 300));
        SendMessageW(w, WM_PAINT, 0, 0);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, u"There is not enough memory, aborting");
    EXPECT_EQ(messages[0].caption, u"Error");
    EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_ICONHAND | MB_OK));
    // The exit sequence wrote the settings.
    EXPECT_EQ(StoredNumber(u"Flags"), 0xD1140040u);
}

TEST_F(SettingsTest, TheMakerKeyIsReadAndNeverWritten) {
    StoreFaceName();
    StoreText(u"SurroundingGutter", u"6", u"software\\Quillane");
    StoreNumber(u"IgnoreActivate", 1, u"software\\Quillane");
    int32_t gutter = -1, ignore = -1, sip = -1;
    Step([&] {
        gutter = AppState.SurroundingGutter;
        ignore = IgnoreActivate;
        sip = AllowSipInHebrewSearch;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(gutter, 6);
    EXPECT_EQ(ignore, 1);
    EXPECT_EQ(sip, 1);
    DWORD type = 0;
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kMakerKey, 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(k, u"SurroundingGutter", nullptr, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_NE(RegQueryValueExW(k, u"FullScreen", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(k);
}

// The start-up stores the program's path; a start from the same place
// leaves the settings file untouched until the exit writes it.
TEST_F(SettingsTest, StartUpRewritesTheFileOnlyWhenTheProgramPathChanged) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::u16string here(self, self + n);  // the test's path is plain ASCII
    struct Case {
        const char* what;
        std::u16string stored;
        bool rewritten;
    } cases[] = {
        {"same path", here, false},
        {"moved program", u"/old/place/velmora", true},
        {"path one character longer", here + u"x", true},
        {"path one character shorter", here.substr(0, here.size() - 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFaceName();
        StoreText(u"Program Path", c.stored);
        struct stat before {
        }, atStart{};
        ASSERT_EQ(stat(registryPath.c_str(), &before), 0);
        Step([&] { ASSERT_EQ(stat(registryPath.c_str(), &atStart), 0); });
        EXPECT_EQ(Run(), 0);
        // Each write replaces the file by a new one.
        EXPECT_EQ(atStart.st_ino != before.st_ino, c.rewritten);
        EXPECT_EQ(StoredText(u"Program Path"), here);
    }
}

// Another copy's save replaces the settings file (a new file put in place
// by rename); every read sees the file as it is then: the product key gone
// and made again, and a text too long to be read at one go.
TEST_F(SettingsTest, ReadsFollowTheFileAsAnotherCopyReplacesIt) {
    const std::string longName(300, 'F');  // 600 bytes as stored
    const struct {
        const char* what;
        const char* keyAndValues;  // the file after its header; null: left as it is
        int32_t flags;             // ReadSettingNumber(u"Flags", -1)
        const char* fontName;      // ReadSettingText(u"FontName"); null for none
    } cases[] = {
        {"no file", nullptr, -1, nullptr},
        {"the key with both values",
         "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n\"Flags\"=dword:00000002\n", 2,
         longName.c_str()},
        {"the key removed", "[HKEY_CURRENT_USER\\Software\\Quillane]\n", -1, nullptr},
        {"the key made again",
         "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n\"Flags\"=dword:00000003\n", 3,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.keyAndValues) {
            std::string text =
                std::string("Windows Registry Editor Version 5.00\n\n") + c.keyAndValues;
            if (c.fontName) text += "\"FontName\"=\"" + std::string(c.fontName) + "\"\n";
            const std::string staging = registryPath + ".other";
            std::ofstream(staging) << text;
            ASSERT_EQ(rename(staging.c_str(), registryPath.c_str()), 0);
        }
        EXPECT_EQ(ReadSettingNumber(u"Flags", -1), c.flags);
        WCHAR* name = ReadSettingText(u"FontName");
        if (c.fontName) {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::u16string(name), std::u16string(c.fontName, c.fontName + 300));
        } else {
            EXPECT_EQ(name, nullptr);
        }
        free(name);
    }
}

}  // namespace
}  // namespace apptest
