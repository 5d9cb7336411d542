// SPDX-License-Identifier: MIT
// Keysyms to the program's virtual keys and typed characters.
#include "platform/backend/keys.h"

#include <string>

#include <X11/keysym.h>

#include "platform/api/windows.h"
#include "platform/sys/utf.h"

namespace {

// Keys whose meaning does not depend on the layout: one row each.
struct KeyRow {
    unsigned long keysym;
    int vk;
};

constexpr KeyRow kKeys[] = {
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_KP_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_KP_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_KP_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_KP_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},
    {XK_Menu, VK_APPS},
    {XK_equal, VK_OEM_PLUS},
    {XK_plus, VK_OEM_PLUS},
    {XK_minus, VK_OEM_MINUS},
    // The punctuation keys that carry Hebrew letters on the Israeli layout
    // (ף, ת, ץ): their mnemonics need a key code.
    {XK_semicolon, VK_OEM_1},
    {XK_comma, VK_OEM_COMMA},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_apostrophe, VK_OEM_7},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    // Ctrl+keypad 0 resets the zoom, beside Ctrl+0; the other keypad digits
    // have no shortcut and stay typed text.
    {XK_KP_0, VK_NUMPAD0},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    // The right Alt is AltGr on many layouts: a way to type, not the menu.
    {XK_Alt_L, VK_MENU},
    {XK_Meta_L, VK_MENU},
};

bool IsKeypad(unsigned long keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_Equal; }

int FromTable(unsigned long keysym) {
    for (const KeyRow& row : kKeys)
        if (row.keysym == keysym) return row.vk;
    return 0;
}

}  // namespace

int KeysymVirtualKey(unsigned long current, unsigned long base) {
    if (IsKeypad(current)) return FromTable(current);
    if (int vk = FromTable(base)) return vk;
    if (base >= XK_F1 && base <= XK_F12) return VK_F1 + static_cast<int>(base - XK_F1);
    if (base >= XK_a && base <= XK_z) return 'A' + static_cast<int>(base - XK_a);
    if (base >= XK_A && base <= XK_Z) return 'A' + static_cast<int>(base - XK_A);
    if (base >= XK_0 && base <= XK_9) return '0' + static_cast<int>(base - XK_0);
    return 0;
}

unsigned long ShortcutKeysym(const unsigned long* groups, int count, unsigned long usKey) {
    if (count <= 0) return usKey;
    // A character keysym beyond Latin-1 that gives no virtual key (the
    // legacy sets of Cyrillic, Greek, Hebrew, Arabic ..., or a Unicode
    // keysym) is a letter of a script the shortcuts do not name.
    auto otherScript = [](unsigned long keysym) {
        const bool character =
            (keysym >= 0x100 && keysym < 0x2000) || (keysym >= 0x01000100 && keysym <= 0x0110FFFF);
        return character && KeysymVirtualKey(keysym, keysym) == 0;
    };
    if (!otherScript(groups[0])) return groups[0];
    for (int g = 1; g < count; ++g)
        if (groups[g] != 0 && KeysymVirtualKey(groups[g], groups[g]) != 0) return groups[g];
    return usKey ? usKey : groups[0];
}

unsigned long UsKeysymAtKeycode(int keycode) {
    // The rows of a US keyboard by evdev key code: digits from 10, then the
    // letter rows from 24, 38 and 52 with the punctuation keys among them.
    static const char kDigits[] = "1234567890";
    static const char kTop[] = "qwertyuiop";
    static const char kMiddle[] = "asdfghjkl;'";
    static const char kBottom[] = "zxcvbnm,./";
    struct Row {
        int first;
        const char* keys;
    };
    for (const Row& r : {Row{10, kDigits}, Row{24, kTop}, Row{38, kMiddle}, Row{52, kBottom}}) {
        const int at = keycode - r.first;
        if (at >= 0 && at < static_cast<int>(std::char_traits<char>::length(r.keys)))
            return static_cast<unsigned char>(r.keys[at]);
    }
    return 0;
}

bool IsHelpKeysym(unsigned long base) { return base == XK_F1 || base == XK_Help; }

std::string KeysymText(unsigned long keysym) {
    unsigned long code = 0;
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) {
        code = keysym - 0x01000000;  // a Unicode keysym
    } else if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        code = keysym;  // Latin-1 keysyms are their code points
    } else if (keysym == XK_hebrew_doublelowline) {
        code = 0x2017;
    } else if (keysym >= XK_hebrew_aleph && keysym <= XK_hebrew_taw) {
        code = 0x05D0 + (keysym - XK_hebrew_aleph);
    } else if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
        code = '0' + (keysym - XK_KP_0);
    } else if (keysym == XK_KP_Decimal) {
        code = '.';
    }
    std::string out;
    if (code) PlatAppendUtf8(out, static_cast<char32_t>(code));
    return out;
}

bool IsTypedText(const std::string& utf8) {
    if (utf8.empty()) return false;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    return lead >= 0x20 && lead != 0x7F;
}
