// Temporary message box until the window manager's real one lands: calls
// the test hook when one is set, otherwise prints the text on stderr and
// answers IDOK. The window layer replaces this file.
#include <cstdio>
#include <string>

#include "platform/api/wintypes.h"
#include "platform/user/hooks.h"

namespace {
PlatMessageBoxHook g_hook = nullptr;
}

void PlatSetMessageBoxHook(PlatMessageBoxHook hook) { g_hook = hook; }

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (g_hook) return g_hook(owner, text, caption, type);
    std::string utf8;
    for (const WCHAR* p = text; p && *p; ++p) {
        char32_t c = *p;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    std::fprintf(stderr, "velmora: %s\n", utf8.c_str());
    return 1;  // IDOK
}
