// The Pocket PC shell services: full screen, the input panel, settings
// changes and the launcher that hands a web address to the desktop; plus
// the text helpers of the window manager.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/backend/backend.h"
#include "platform/user/hooks.h"
#include "platform/user/wm.h"

extern char** environ;

namespace wm {
namespace {

bool g_sipRequested = false;
bool g_editFocused = false;
std::vector<pid_t> g_children;

void ApplyTextInput() {
    Backend* b = BackendIfAny();
    if (b) b->set_text_input(b, g_sipRequested || g_editFocused);
}

void ReapChildren(void*) {
    g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                    [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                     g_children.end());
    if (g_children.empty()) PlatRemoveIdleSource(ReapChildren, nullptr);
}

}  // namespace

void SetTextInput(bool on) {
    g_sipRequested = on;
    ApplyTextInput();
}

bool TextInputRequested() { return g_sipRequested; }

void EditFocusChanged(bool focused) {
    g_editFocused = focused;
    ApplyTextInput();
}

std::u16string Utf16FromUtf8(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
        else { out.push_back(0xFFFD); ++i; continue; }
        if (i + n > s.size()) { out.push_back(0xFFFD); break; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf8FromUtf16(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

size_t Length16(LPCWSTR s) {
    size_t n = 0;
    while (s && s[n]) ++n;
    return n;
}

std::u16string ToLower16(const std::u16string& s) {
    std::u16string out = s;
    for (char16_t& c : out) {
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 32);
    }
    return out;
}

}  // namespace wm

using namespace wm;

BOOL SHFullScreen(HWND window, DWORD state) {
    if (!FromHandle(window)) return FALSE;
    Backend* b = CurrentBackend();
    if (Window* t = Taskbar()) {
        if (state & SHFS_HIDETASKBAR) {
            ShowWindow(t->handle, SW_HIDE);
            if (b) b->set_fullscreen(b, true);
        } else if (state & SHFS_SHOWTASKBAR) {
            ShowWindow(t->handle, SW_SHOWNA);
            if (b) b->set_fullscreen(b, false);
        }
    }
    if (state & SHFS_HIDESIPBUTTON) SetSipButton(false);
    else if (state & SHFS_SHOWSIPBUTTON) SetSipButton(true);
    return TRUE;
}

BOOL SHHandleWMSettingChange(HWND window, WPARAM, LPARAM, SHACTIVATEINFO*) {
    // The desktop has no input panel that changes the work area; nothing
    // to follow.
    return FromHandle(window) != nullptr;
}

BOOL SHHandleWMActivate(HWND window, WPARAM, LPARAM, SHACTIVATEINFO*, DWORD) {
    return FromHandle(window) != nullptr;
}

BOOL SHSipPreference(HWND, SIPSTATE state) {
    if (state == SIP_UP) SetTextInput(true);
    else if (state == SIP_DOWN || state == SIP_FORCEDOWN) SetTextInput(false);
    return TRUE;
}

BOOL SipShowIM(DWORD flags) {
    SetTextInput((flags & SIPF_ON) != 0);
    return TRUE;
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (!info || !info->lpFile || !info->lpFile[0]) return FALSE;
    std::string target = Utf8FromUtf16(info->lpFile);
    // The address is one argument of the opener, never read by a shell; one
    // that starts with '-' could pass for an option and is refused.
    if (target[0] == '-' || target.find('\0') != std::string::npos) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(2));
        return FALSE;
    }
    const char* opener = std::getenv("VELMORA_OPENER");
    std::string program = opener && *opener ? opener : "xdg-open";
    char* argv[] = {program.data(), target.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(2));
        return FALSE;
    }
    if (g_children.empty()) PlatAddIdleSource(ReapChildren, nullptr);
    g_children.push_back(pid);
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
    return TRUE;
}
