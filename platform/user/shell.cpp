// SPDX-License-Identifier: MIT
// The Pocket PC shell services: full screen, the input panel, settings
// changes and the launcher that hands a web address to the desktop; plus
// the text helpers of the window manager.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/backend.h"
#include "platform/sys/utf.h"
#include "platform/user/hooks.h"
#include "platform/user/wm.h"

extern char** environ;

namespace wm {
namespace {

bool g_sipRequested = false;
bool g_editFocused = false;
// An opener started for an address, until it has ended.
struct Opener {
    pid_t pid;
    std::string program;
    std::string address;
};
std::vector<Opener> g_children;

// An opener that ends with a failure (no browser, no handler for the
// address) says nothing itself in many desktops, so the program does.
void ReportEnded(const Opener& child, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    if (WIFEXITED(status))
        std::fprintf(stderr, "velmora: %s could not open %s (exit status %d)\n",
                     child.program.c_str(), child.address.c_str(), WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        std::fprintf(stderr, "velmora: %s could not open %s (ended by signal %d)\n",
                     child.program.c_str(), child.address.c_str(), WTERMSIG(status));
}

void ApplyTextInput() {
    Backend* b = BackendIfAny();
    if (b) b->set_text_input(b, g_sipRequested || g_editFocused);
}

void ReapChildren(void*) {
    g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                    [](const Opener& child) {
                                        int status = 0;
                                        const pid_t ended = waitpid(child.pid, &status, WNOHANG);
                                        if (ended == child.pid) ReportEnded(child, status);
                                        return ended != 0;
                                    }),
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

size_t Length16(LPCWSTR s) {
    size_t n = 0;
    while (s && s[n]) ++n;
    return n;
}

std::u16string ToLower16(const std::u16string& s) {
    std::u16string out = s;
    for (char16_t& c : out) {
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 32);
    }
    return out;
}

}  // namespace wm

using namespace wm;

BOOL SHFullScreen(HWND window, DWORD state) {
    if (!FromHandle(window)) return FALSE;
    Backend* b = CurrentBackend();
    if (Taskbar()) {
        if (state & SHFS_HIDETASKBAR) {
            SetTaskbarWanted(false);
            if (b) b->set_fullscreen(b, true);
        } else if (state & SHFS_SHOWTASKBAR) {
            SetTaskbarWanted(true);
            if (b) b->set_fullscreen(b, false);
        }
    }
    if (state & SHFS_HIDESIPBUTTON)
        SetSipButton(false);
    else if (state & SHFS_SHOWSIPBUTTON)
        SetSipButton(true);
    return TRUE;
}

BOOL SHSetTitleDocument(HWND window, LPCWSTR document) {
    Window* w = FromHandle(window);
    if (!w) return FALSE;
    w->titleDocument = document ? std::u16string(document) : std::u16string();
    TaskbarTitleChanged();
    return TRUE;
}

BOOL SHGetDesktopPlacement(SHDESKTOPPLACEMENT* place) {
    Backend* b = CurrentBackend();
    if (!place || !b) return FALSE;
    BackendPlacement now;
    b->placement(b, &now);
    if (!now.known) return FALSE;
    *place = SHDESKTOPPLACEMENT{now.x, now.y, now.maximized, now.fullScreen};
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
    if (state == SIP_UP)
        SetTextInput(true);
    else if (state == SIP_DOWN || state == SIP_FORCEDOWN)
        SetTextInput(false);
    return TRUE;
}

BOOL SipShowIM(DWORD flags) {
    SetTextInput((flags & SIPF_ON) != 0);
    return TRUE;
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (!info || !info->lpFile || !info->lpFile[0]) return FALSE;
    std::string target = PlatWideToUtf8(info->lpFile);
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
        std::fprintf(stderr, "velmora: cannot start %s to open %s: %s\n", program.c_str(),
                     target.c_str(), std::strerror(rc));
        info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(2));
        return FALSE;
    }
    if (g_children.empty()) PlatAddIdleSource(ReapChildren, nullptr);
    g_children.push_back(Opener{pid, program, target});
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
    return TRUE;
}
