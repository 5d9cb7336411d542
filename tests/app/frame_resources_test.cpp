// SPDX-License-Identifier: MIT
// The frame's resources as the program reads them: the "Go" menu with its
// shortcut texts, the menu-bar record, the bar's string and the pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/api/windows.h"
#include "platform/res/restable.h"

namespace {

// Checks the program's embedded resources at the byte level and through the loading calls. Each
// test first registers the built-in resources; raw data is then copied out by type and id, and a
// resource that isn't found gives an empty vector, which the size assertions turn into a test
// failure. The menu and record are decoded as little-endian 16-bit words, with a shared byte
// offset that moves forward as each menu string is consumed.
std::vector<uint8_t> Resource(LPCWSTR type, int id) {
    HMODULE m = GetModuleHandleW(nullptr);
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(id), type);
    if (!r) return {};
    const uint8_t* p = static_cast<const uint8_t*>(LoadResource(m, r));
    return std::vector<uint8_t>(p, p + SizeofResource(m, r));
}

// Reads low byte first, so bytes 26 00 give 0x0026, '&'. A read that would pass the end gives
// 0xFFFF, which the text reader takes as a stop.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
    return at + 1 < b.size() ? static_cast<uint16_t>(b[at] | (b[at + 1] << 8)) : 0xFFFF;
}

// Leaves the offset just past the terminator, ready for the next item: "&Go" starting at byte 6
// takes three units and a zero, so the offset becomes 14.
std::u16string Text(const std::vector<uint8_t>& b, size_t* at) {
    std::u16string s;
    for (uint16_t u; (u = Word(b, *at)) != 0 && u != 0xFFFF; *at += 2) s.push_back(u);
    *at += 2;
    return s;
}

TEST(FrameResources, TheGoMenuListsEveryCommandWithItsShortcutText) {
    VelmoraRegisterBuiltinResources();
    const std::vector<uint8_t> menu = Resource(RT_MENU, 102);
    ASSERT_GT(menu.size(), 8u);
    size_t at = 4;  // the template header
    // A popup entry has flags but no id word, so its text follows at once, unlike the items read
    // in the loop below.
    const uint16_t popupFlags = Word(menu, at);
    at += 2;
    EXPECT_TRUE(popupFlags & 0x10) << "the first item is not a popup";
    EXPECT_EQ(Text(menu, &at), u"&Go");
    struct Item {
        uint16_t id;
        std::u16string text;
    };
    const std::vector<Item> expected = {
        {40004, u"&About\bF1"},
        {129, u"Check For &Updates"},
        {0, u""},
        {40006, u"F&ont\bCtrl+F"},
        {122, u"Re&verse"},
        {40010, u"Nig&ht Page"},
        {40011, u"Co&mpact Verses"},
        {40012, u"Full &Width"},
        {40141, u"A&liyot"},
        {0, u""},
        {40110, u"Consonants\bCtrl+1"},
        {40111, u"Vowel Points\bCtrl+2"},
        {40112, u"Points and Accents\bCtrl+3"},
        {0, u""},
        {108, u"&This Week\bCtrl+Home"},
        {40140, u"Toda&y's Reading\bCtrl+T"},
        {40013, u"Schedule by Time &Zone"},
        {40014, u"Is&rael"},
        {40015, u"Outsi&de Israel"},
        {0, u""},
        {119, u"&Index\bCtrl+D"},
        {40120, u"Go To V&erse...\bCtrl+G"},
        {40121, u"Bac&k\bAlt+Left"},
        {40122, u"&Forward\bAlt+Right"},
        {123, u"&Bookmark"},
        {110, u"&Previous Article"},
        {109, u"&Next Article"},
        {0, u""},
        {116, u"&Search\bAlt+F3"},
        {117, u"Search A&gain\bF3"},
        {0, u""},
        {40007, u"&Copy\bCtrl+C"},
        {40113, u"Copy Without Marks"},
        {40009, u"&Append to ClipBoard\bCtrl+E"},
        {0, u""},
        {40005, u"E&xit\bCtrl+Q"},
    };
    std::vector<Item> items;
    for (bool last = false; !last && at < menu.size();) {
        const uint16_t flags = Word(menu, at);
        // 0x80 marks the final item of a popup. Reading past the end gives 0xFFFF, which also has
        // this bit, so truncated data ends the loop too.
        last = flags & 0x80;
        const uint16_t id = Word(menu, at + 2);
        at += 4;
        items.push_back({id, Text(menu, &at)});
    }
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].id) << "item " << i;
        EXPECT_TRUE(items[i].text == expected[i].text) << "item " << i;
    }
}

TEST(FrameResources, TheMenuBarRecordDropsDownTheGoPopup) {
    VelmoraRegisterBuiltinResources();
    const std::vector<uint8_t> record = Resource(RT_RCDATA, 102);
    // Nine words, so 18 bytes. The 302 among them is also the string id loaded below.
    const std::vector<uint16_t> expected = {102, 1, 0xFFFE, 40001, 0x04, 0x18, 302, 0, 0};
    ASSERT_EQ(record.size(), expected.size() * 2);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Word(record, 2 * i), expected[i]) << "word " << i;

    WCHAR go[8] = {};
    // The returned length leaves out the terminating zero, hence 2 for "Go".
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 302, go, 8), 2);
    EXPECT_EQ(std::u16string(go), u"Go");
}

TEST(FrameResources, ToolImagesAreOneStripOfSevenAtFourBitsAndTheIconIsThere) {
    VelmoraRegisterBuiltinResources();
    const std::vector<uint8_t> dib = Resource(RT_BITMAP, 114);
    // A bitmap resource starts directly with its 40-byte info header: width at byte 4, height at
    // 8, bit count at 14.
    ASSERT_GE(dib.size(), 40u);
    int32_t width, height;
    memcpy(&width, &dib[4], 4);
    memcpy(&height, &dib[8], 4);
    // Seven images of 16 pixels each: 7 * 16 = 112.
    EXPECT_EQ(width, 112);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(Word(dib, 14), 4) << "bits per pixel";
    HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(114));
    EXPECT_NE(bitmap, nullptr);
    if (bitmap) DeleteObject(bitmap);
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    EXPECT_NE(icon, nullptr);
    if (icon) DestroyIcon(icon);
}

}  // namespace
