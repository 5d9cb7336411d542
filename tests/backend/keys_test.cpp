// SPDX-License-Identifier: MIT
// What an X key press means to the program: its virtual key and the text
// it types.
#include "platform/backend/keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/api/windows.h"
#include "platform/backend/sdl/sdl.h"

#include <string>
#include <vector>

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
        {XK_Menu, XK_Menu, VK_APPS},  // the Menu key: the context menu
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

// Ctrl and Alt shortcuts under any layout, by the key's Latin letter: a
// table of layouts (the key's keysym in each group, and the group that is
// active) for the keys of Ctrl+F, Ctrl+D, Ctrl+C and Alt+G, in the X11
// backend (groups and evdev key codes) and the SDL one (the active
// layout's key and its scan code).
TEST(Keysyms, ShortcutsFindTheirKeysUnderEveryLayout) {
    struct Key {
        int vk;
        int keycode;               // evdev
        SDL_Scancode scancode;     // SDL
        unsigned long us, il, ru;  // the keysym in each layout
        char32_t ilChar, ruChar;   // SDL's key code: the letter itself
    };
    const Key keys[] = {
        {'F', 41, SDL_SCANCODE_F, XK_f, XK_hebrew_kaph, XK_Cyrillic_a, U'כ', U'а'},
        {'D', 40, SDL_SCANCODE_D, XK_d, XK_hebrew_gimel, XK_Cyrillic_ve, U'ג', U'в'},
        {'C', 54, SDL_SCANCODE_C, XK_c, XK_hebrew_bet, XK_Cyrillic_es, U'ב', U'с'},
        {'G', 42, SDL_SCANCODE_G, XK_g, XK_hebrew_ayin, XK_Cyrillic_pe, U'ע', U'п'},
    };
    enum Script { kLatin, kHebrew, kCyrillic };
    const struct {
        const char* name;
        std::vector<Script> groups;  // the layout's groups, first group first
        int active;                  // the group in use
    } layouts[] = {
        {"us", {kLatin}, 0},
        {"il", {kHebrew}, 0},
        {"us+il, us active", {kLatin, kHebrew}, 0},
        {"us+il, il active", {kLatin, kHebrew}, 1},
        {"il+us", {kHebrew, kLatin}, 0},
        {"ru", {kCyrillic}, 0},
    };
    for (const Key& k : keys) {
        const unsigned long keysyms[] = {k.us, k.il, k.ru};
        const char32_t sdlCodes[] = {static_cast<char32_t>(k.us), k.ilChar, k.ruChar};
        for (const auto& l : layouts) {
            SCOPED_TRACE(std::string(l.name) + " " + char(k.vk));
            std::vector<unsigned long> groups;
            for (Script g : l.groups) groups.push_back(keysyms[g]);
            const unsigned long active = groups[static_cast<size_t>(l.active)];
            // X11: every group of the key, and its place.
            const unsigned long x11 = ShortcutKeysym(groups.data(), static_cast<int>(groups.size()),
                                                     UsKeysymAtKeycode(k.keycode));
            EXPECT_EQ(KeysymVirtualKey(active, x11), k.vk) << "x11";
            // SDL: the active layout's key (by its character) and its place.
            const char32_t sdlCode = sdlCodes[l.groups[static_cast<size_t>(l.active)]];
            const unsigned long sdlActive = SdlKeysym(static_cast<SDL_Keycode>(sdlCode));
            const unsigned long sdl = ShortcutKeysym(&sdlActive, 1, SdlUsKeysym(k.scancode));
            EXPECT_EQ(KeysymVirtualKey(sdlActive, sdl), k.vk) << "sdl";
        }
    }
    // Keys that are not letters keep their meaning, and a key without a
    // place keeps its own keysym.
    const unsigned long f5[] = {XK_F5};
    EXPECT_EQ(ShortcutKeysym(f5, 1, 0), static_cast<unsigned long>(XK_F5));
    const unsigned long kaph[] = {XK_hebrew_kaph};
    EXPECT_EQ(ShortcutKeysym(kaph, 1, 0), static_cast<unsigned long>(XK_hebrew_kaph));
    EXPECT_EQ(UsKeysymAtKeycode(59), static_cast<unsigned long>(','));  // the key of ת
    EXPECT_EQ(UsKeysymAtKeycode(9), 0ul);                               // Escape
}

}  // namespace

// SDL's key places as the hardware codes a screen reader matches its
// commands by: the codes an X server on evdev (Xvfb's own keymap) gives
// the same keys.
TEST(Keysyms, SdlPlacesHaveTheKeyCodesOfAnEvdevServer) {
    const struct {
        SDL_Scancode place;
        int keycode;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 9},
        {SDL_SCANCODE_1, 10},
        {SDL_SCANCODE_0, 19},
        {SDL_SCANCODE_Q, 24},
        {SDL_SCANCODE_A, 38},
        {SDL_SCANCODE_Z, 52},
        {SDL_SCANCODE_M, 58},
        {SDL_SCANCODE_MINUS, 20},
        {SDL_SCANCODE_SLASH, 61},
        {SDL_SCANCODE_BACKSPACE, 22},
        {SDL_SCANCODE_TAB, 23},
        {SDL_SCANCODE_RETURN, 36},
        {SDL_SCANCODE_SPACE, 65},
        {SDL_SCANCODE_LSHIFT, 50},
        {SDL_SCANCODE_LALT, 64},
        {SDL_SCANCODE_RCTRL, 105},
        {SDL_SCANCODE_CAPSLOCK, 66},
        {SDL_SCANCODE_F1, 67},
        {SDL_SCANCODE_F10, 76},
        {SDL_SCANCODE_F11, 95},
        {SDL_SCANCODE_F12, 96},
        {SDL_SCANCODE_KP_PLUS, 86},
        {SDL_SCANCODE_KP_0, 90},
        {SDL_SCANCODE_KP_ENTER, 104},
        {SDL_SCANCODE_KP_DIVIDE, 106},
        {SDL_SCANCODE_INSERT, 118},
        {SDL_SCANCODE_DELETE, 119},
        {SDL_SCANCODE_PAGEUP, 112},
        {SDL_SCANCODE_PAGEDOWN, 117},
        {SDL_SCANCODE_RIGHT, 114},
        {SDL_SCANCODE_DOWN, 116},
        {SDL_SCANCODE_LGUI, 133},
        {SDL_SCANCODE_APPLICATION, 135},
        {SDL_SCANCODE_NONUSBACKSLASH, 94},
        // No key of a PC keyboard: no code.
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_AC_BACK, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlX11Keycode(c.place), c.keycode) << c.place;
}
