// SPDX-License-Identifier: MIT
// The keyboard beyond single keys: the modifiers held with the key being
// handled (GetKeyState, and bits of WM_KEYDOWN's lParam), accelerator
// tables made from entries or from a menu's shortcut labels and their
// translation into commands, Alt alone or F10 opening the bar's menu, and
// the key that types a character (VkKeyScanW).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// Turns key events into menu actions and commands. KeyboardTakes stores the event's modifiers in
// g_mods and returns true when the key is used up here; GetKeyState answers from that record
// alone, so its result belongs to the event last passed in. Accelerator tables are owned by
// g_tables, whether built from entries or from menu labels read by ParseShortcutW.
// TranslateAcceleratorW searches them with the modifiers in the message's lParam, in the bits
// KeyParam fills, and not with g_mods, so a queued message keeps its own modifiers.
int g_mods = 0;           // kKeyMod* of the key event being handled
bool g_altAlone = false;  // Alt is down and nothing else was pressed with it

struct AccelTable {
    std::vector<ACCEL> entries;
};
// A handle is the table's address, so the tables sit behind unique_ptr: growing or erasing in the
// vector moves the pointers but not the tables.
std::vector<std::unique_ptr<AccelTable>> g_tables;

// The handle is only compared with the addresses of live tables, never dereferenced, so null or an
// unknown handle gives nullptr.
AccelTable* TableOf(HACCEL h) {
    for (auto& t : g_tables)
        if (reinterpret_cast<HACCEL>(t.get()) == h) return t.get();
    return nullptr;
}

// No table is kept without entries. A menu with no shortcuts therefore yields a null handle, which
// TranslateAcceleratorW answers with 0.
HACCEL NewTable(std::vector<ACCEL> entries) {
    if (entries.empty()) return nullptr;
    g_tables.push_back(std::make_unique<AccelTable>());
    g_tables.back()->entries = std::move(entries);
    return reinterpret_cast<HACCEL>(g_tables.back().get());
}

BYTE ModifierFlags(int mods) {
    return static_cast<BYTE>(((mods & kKeyModShift) ? FSHIFT : 0) |
                             ((mods & kKeyModCtrl) ? FCONTROL : 0) |
                             ((mods & kKeyModAlt) ? FALT : 0));
}

// Changes only A to Z, whose codes lie 32 below their small letters; other characters pass as they
// are.
std::u16string Lower(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return s;
}

// The virtual key a shortcut text names ("f", "home", "f3", ...), or 0.
int KeyOfName(const std::u16string& name) {
    if (name.empty()) return 0;
    if (name.size() == 1) {
        char16_t c = name[0];
        // Virtual keys of letters equal the capital's code, so "c" gives 'A' + 2, which is 'C'.
        if (c >= u'a' && c <= u'z') return 'A' + (c - u'a');
        if (c >= u'0' && c <= u'9') return c;
        if (c == u'+' || c == u'=') return VK_OEM_PLUS;
        if (c == u'-') return VK_OEM_MINUS;
        return 0;
    }
    // A lone "f" has already returned as a letter. "f12" builds n = 1, then 12, and gives VK_F1 +
    // 11; "f0" and "f13" give 0. No name in the table below starts with f, so returning early
    // hides none of them.
    if (name[0] == u'f' && name.size() <= 3) {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < u'0' || name[i] > u'9') return 0;
            n = n * 10 + (name[i] - u'0');
        }
        return n >= 1 && n <= 12 ? VK_F1 + n - 1 : 0;
    }
    struct Named {
        const char16_t* name;
        int vk;
    };
    // The names must be in small letters: the comparison is exact and ParseShortcutW lowers its
    // text first.
    static const Named kNames[] = {
        {u"home", VK_HOME},      {u"end", VK_END},       {u"pgup", VK_PRIOR},
        {u"pgdn", VK_NEXT},      {u"pageup", VK_PRIOR},  {u"pagedown", VK_NEXT},
        {u"left", VK_LEFT},      {u"right", VK_RIGHT},   {u"up", VK_UP},
        {u"down", VK_DOWN},      {u"enter", VK_RETURN},  {u"esc", VK_ESCAPE},
        {u"escape", VK_ESCAPE},  {u"space", VK_SPACE},   {u"tab", VK_TAB},
        {u"del", VK_DELETE},     {u"delete", VK_DELETE}, {u"ins", VK_INSERT},
        {u"insert", VK_INSERT},  {u"plus", VK_OEM_PLUS}, {u"minus", VK_OEM_MINUS},
        {u"backspace", VK_BACK},
    };
    for (const Named& n : kNames)
        if (name == n.name) return n.vk;
    return 0;
}

// The bar showing the active window's menu, when that window takes keys.
HWND ActiveMenuBar() {
    Window* active = ActiveWindow();
    if (!active || !TakesInput(active) || (active->style & WS_DISABLED)) return nullptr;
    return MenuBarFor(active);
}

// Opens the active window's bar menu from the keyboard, or closes the
// drop-down that runs.
void ToggleBarMenu() {
    if (HWND popup = TrackingPopup()) {
        // Posted, so the event is finished with before the menu reacts to it.
        PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    if (HWND bar = ActiveMenuBar()) PostMessageW(bar, WM_SYSCOMMAND, SC_KEYMENU, 0);
}

}  // namespace

// The 1 is WM_KEYDOWN's repeat count. The three modifier bits go above it, where
// TranslateAcceleratorW takes them out with the same shift and mask.
LPARAM KeyParam(int mods) { return 1 | (static_cast<LPARAM>(mods & 7) << kKeyModShiftInParam); }

// Whatever is not KeyUp is handled as a key down. Releases are always reported as taken; a key
// down gives false when it is left for the caller to handle.
bool KeyboardTakes(const BackendEvent& ev) {
    if (ev.type == BackendEventType::KeyUp) {
        // Read before the flag is cleared on the next line. After Alt down, F down, F up, Alt up
        // it is false, because F's key down already ended the "alone" state.
        const bool alone = g_altAlone && ev.vk == VK_MENU;
        g_altAlone = false;
        g_mods = ev.mods;
        if (alone) ToggleBarMenu();
        return true;
    }
    g_mods = ev.mods;
    if (ev.vk == VK_MENU) {
        // The menu waits for the release, since another key may still follow while Alt is held.
        g_altAlone = true;
        return true;
    }
    // Cleared before the Shift and Ctrl test, so that these two also keep a held Alt from opening
    // the menu.
    g_altAlone = false;
    // Shift and Ctrl alone are only modifiers.
    if (ev.vk == VK_SHIFT || ev.vk == VK_CONTROL) return true;
    // F10 with a modifier, such as Shift+F10, is not taken here.
    if (ev.vk == VK_F10 && ev.mods == 0) {
        ToggleBarMenu();
        return true;
    }
    // Alt with a letter a bar's menu button names ("&Go") opens that menu.
    if (ev.mods == kKeyModAlt && ev.vk > 0 && ev.vk <= 0xFF && !TrackingPopup())
        if (HWND bar = ActiveMenuBar(); bar && BarNamesMenu(bar, static_cast<UINT>(ev.vk))) {
            // The key goes along as lParam to say which menu to open; ToggleBarMenu passes 0
            // there, naming none.
            PostMessageW(bar, WM_SYSCOMMAND, SC_KEYMENU, ev.vk);
            return true;
        }
    return false;
}

// Drops both states, so that an Alt release arriving afterwards does not open the menu.
void ResetKeyboard() {
    g_mods = 0;
    g_altAlone = false;
}

}  // namespace wm

using namespace wm;

SHORT GetKeyState(int vk) {
    // Keys other than these three get a mask of 0 and so read as up, even while they are held.
    const int mod = vk == VK_SHIFT     ? kKeyModShift
                    : vk == VK_CONTROL ? kKeyModCtrl
                    : vk == VK_MENU    ? kKeyModAlt
                                       : 0;
    return (g_mods & mod) ? static_cast<SHORT>(0x8000) : 0;
}

HACCEL LoadAcceleratorsW(HINSTANCE, LPCWSTR) { return nullptr; }

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    return NewTable(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    auto it = std::find_if(g_tables.begin(), g_tables.end(), [&](const auto& t) {
        return reinterpret_cast<HACCEL>(t.get()) == table;
    });
    if (it == g_tables.end()) return FALSE;
    g_tables.erase(it);
    return TRUE;
}

int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count) {
    AccelTable* t = TableOf(table);
    if (!t) return 0;
    const int n = static_cast<int>(t->entries.size());
    // Without a buffer the result is the number of entries, so a caller can size one and call
    // again.
    if (!entries) return n;
    const int copied = std::min(n, count);
    for (int i = 0; i < copied; ++i) entries[i] = t->entries[static_cast<size_t>(i)];
    return copied;
}

// Fills fVirt and key but leaves cmd to the caller. On failure the entry is untouched.
BOOL ParseShortcutW(LPCWSTR text, ACCEL* entry) {
    if (!text || !entry) return FALSE;
    std::u16string s = Lower(std::u16string(text));
    BYTE flags = FVIRTKEY;
    // Modifiers before the last "+"; a last "+" alone is the plus key.
    size_t start = 0;
    for (;;) {
        size_t plus = s.find(u'+', start);
        // In "ctrl++" the first plus (4) ends "ctrl"; the second (5) is the last character, so the
        // loop stops and "+" remains as the key. Spaces are not trimmed: "Ctrl + F" fails on the
        // part "ctrl ".
        if (plus == std::u16string::npos || plus + 1 == s.size()) break;
        std::u16string part = s.substr(start, plus - start);
        if (part == u"ctrl" || part == u"control")
            flags |= FCONTROL;
        else if (part == u"alt")
            flags |= FALT;
        else if (part == u"shift")
            flags |= FSHIFT;
        else
            return FALSE;
        start = plus + 1;
    }
    const int vk = KeyOfName(s.substr(start));
    if (!vk) return FALSE;
    entry->fVirt = flags;
    entry->key = static_cast<WORD>(vk);
    return TRUE;
}

HACCEL CreateMenuAcceleratorTableW(HMENU menu) {
    std::vector<ACCEL> entries;
    // The lambda receives itself as self because it cannot name itself inside its own body.
    auto walk = [&](auto&& self, HMENU m, int depth) -> void {
        const int n = GetMenuItemCount(m);
        // The depth limit reads eight levels of menus, 0 to 7, and ends the recursion even if a
        // menu contains itself.
        for (int i = 0; i < n && depth < 8; ++i) {
            if (HMENU sub = GetSubMenu(m, i)) {
                self(self, sub, depth + 1);
                continue;
            }
            WCHAR text[128] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_TYPE | MIIM_ID;
            info.dwTypeData = text;
            info.cch = 128;
            if (!GetMenuItemInfoW(m, static_cast<UINT>(i), TRUE, &info)) continue;
            std::u16string label = text;
            // The shortcut is what follows the first tab or backspace character: "Open\tCtrl+O"
            // gives "Ctrl+O". Items without either are skipped.
            size_t k = label.find_first_of(u"\x08\t");
            if (k == std::u16string::npos) continue;
            ACCEL a{};
            if (!ParseShortcutW(label.substr(k + 1).c_str(), &a)) continue;
            a.cmd = static_cast<WORD>(info.wID);
            entries.push_back(a);
        }
    };
    if (menu) walk(walk, menu, 0);
    return NewTable(std::move(entries));
}

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg) {
    AccelTable* t = TableOf(table);
    if (!t || !msg || msg->message != WM_KEYDOWN) return 0;
    Window* w = FromHandle(window);
    if (!w || !TakesInput(w) || (TopLevelOf(w)->style & WS_DISABLED)) return 0;
    // The modifiers must match exactly, so an entry for Ctrl+S does not fire on Ctrl+Shift+S. The
    // comparison masks off FVIRTKEY, which is no modifier.
    const BYTE mods = ModifierFlags(static_cast<int>((msg->lParam >> kKeyModShiftInParam) & 7));
    for (const ACCEL& a : t->entries)
        if (a.key == msg->wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods) {
            // The 1 in the high word marks the command as coming from an accelerator. The first
            // match wins, and the table is not touched after the send, as the handler may destroy
            // it.
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    return 0;
}

SHORT VkKeyScanW(WCHAR ch) {
    if (ch >= u'a' && ch <= u'z') return static_cast<SHORT>(ch - u'a' + 'A');
    // The low byte is the key and 0x100 means Shift: 'a' gives 0x41, 'A' gives 0x141.
    if (ch >= u'A' && ch <= u'Z') return static_cast<SHORT>(0x100 | ch);
    if (ch >= u'0' && ch <= u'9') return static_cast<SHORT>(ch);
    // The Israeli layout's letters, alef to tav, and the keys they are on.
    static constexpr BYTE kHebrewKeys[27] = {
        'T', 'C',      'D', 'S',           'V', 'U', 'Z', 'J', 'Y',
        'H', 'L',      'F', 'K',           'O', 'N', 'I', 'B', 'X',
        'G', VK_OEM_1, 'P', VK_OEM_PERIOD, 'M', 'E', 'R', 'A', VK_OEM_COMMA,
    };
    // The range holds 27 codes, one for each table entry; 0x05D0 is index 0 and gives 'T'.
    if (ch >= 0x05D0 && ch <= 0x05EA) return kHebrewKeys[ch - 0x05D0];
    switch (ch) {
    case u';':
        return VK_OEM_1;
    case u',':
        return VK_OEM_COMMA;
    case u'.':
        return VK_OEM_PERIOD;
    case u'/':
        return VK_OEM_2;
    case u'\'':
        return VK_OEM_7;
    default:
        return -1;
    }
}
