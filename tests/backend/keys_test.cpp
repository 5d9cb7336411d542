// SPDX-License-Identifier: MIT
// What an X key press means to the program: its virtual key and the text
// it types.
#include "platform/backend/keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/api/windows.h"

namespace {

TEST(Keysyms, VirtualKeysFollowTheBaseKeyExceptOnTheKeypad) {
    const struct {
        unsigned long current, base;
        int vk;
    } cases[] = {
        {XK_c, XK_c, 'C'},
        {XK_C, XK_c, 'C'},                  // with Shift
        {XK_hebrew_bet, XK_c, 'C'},         // a Hebrew layout: Ctrl+C still copies
        {XK_hebrew_bet, XK_hebrew_bet, 0},  // a Hebrew first group has no Latin letters
        {XK_exclam, XK_1, '1'},
        {XK_plus, XK_equal, VK_OEM_PLUS},
        {XK_minus, XK_minus, VK_OEM_MINUS},
        {XK_ISO_Left_Tab, XK_Tab, VK_TAB},  // Shift+Tab
        {XK_Next, XK_Next, VK_NEXT},
        {XK_F5, XK_F5, VK_F5},
        {XK_F12, XK_F12, VK_F12},
        {XK_Alt_L, XK_Alt_L, VK_MENU},
        {XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, 0},  // AltGr types, it is not the menu
        {XK_KP_9, XK_KP_Prior, 0},                      // Num Lock on: a digit, no key
        {XK_KP_Prior, XK_KP_Prior, VK_PRIOR},           // Num Lock off: Page Up
        {XK_KP_0, XK_KP_Insert, VK_NUMPAD0},
        {XK_KP_Add, XK_KP_Add, VK_ADD},
        {XK_KP_Enter, XK_KP_Enter, VK_RETURN},
        {XK_Menu, XK_Menu, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeysymVirtualKey(c.current, c.base), c.vk)
            << std::hex << c.current << " " << c.base;
}

TEST(Keysyms, KeysymsTypeTheirCharacters) {
    const struct {
        unsigned long keysym;
        const char* text;
    } cases[] = {
        {XK_a, "a"},
        {XK_question, "?"},
        {XK_asterisk, "*"},
        {XK_eacute, "\xC3\xA9"},
        {XK_hebrew_aleph, "\xD7\x90"},
        {XK_hebrew_shin, "\xD7\xA9"},
        {XK_hebrew_taw, "\xD7\xAA"},
        {0x010005BE, "\xD6\xBE"},  // a Unicode keysym: maqaf
        {0x0101F600, "\xF0\x9F\x98\x80"},
        {XK_KP_7, "7"},
        {XK_Return, ""},
        {XK_BackSpace, ""},
        {XK_Left, ""},
        {XK_Shift_L, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KeysymText(c.keysym), c.text) << std::hex << c.keysym;
}

TEST(Keysyms, ControlCharactersAreNotTyped) {
    EXPECT_TRUE(IsTypedText("a"));
    EXPECT_TRUE(IsTypedText("\xD7\x90"));
    EXPECT_TRUE(IsTypedText(" "));
    for (const char* control : {"", "\x01", "\x08", "\x1B", "\x7F", "\r"})
        EXPECT_FALSE(IsTypedText(control)) << static_cast<int>(control[0]);
}

TEST(Keysyms, HelpIsF1OrTheHelpKey) {
    EXPECT_TRUE(IsHelpKeysym(XK_F1));
    EXPECT_TRUE(IsHelpKeysym(XK_Help));
    EXPECT_FALSE(IsHelpKeysym(XK_F2));
}

}  // namespace
