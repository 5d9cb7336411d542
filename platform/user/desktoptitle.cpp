// SPDX-License-Identifier: MIT
// The taskbar strip at the top of the screen carries the program's title.
// When the desktop's window manager draws a title bar of its own, the strip
// would say the same thing a second time: it is left out and its height
// goes to the windows below it. Without a window manager, or in full
// screen (no title bar), it comes back. Whether the program itself hides
// the strip (its full-screen option) is kept apart from this.
#include "platform/user/wm.h"

namespace wm {

namespace {

bool g_desktopTitle = false;  // the desktop draws a title bar
bool g_taskbarWanted = true;  // the program has not hidden the strip

void ApplyTaskbar() {
    Window* t = Taskbar();
    if (!t) return;
    const bool show = g_taskbarWanted && !g_desktopTitle;
    if (((t->style & WS_VISIBLE) != 0) != show) ShowWindow(t->handle, show ? SW_SHOWNA : SW_HIDE);
}

}  // namespace

void SetDesktopTitle(bool drawn) {
    g_desktopTitle = drawn;
    ApplyTaskbar();
}

void SetTaskbarWanted(bool shown) {
    g_taskbarWanted = shown;
    ApplyTaskbar();
}

void ResetDesktopTitle() {
    g_desktopTitle = false;
    g_taskbarWanted = true;
}

}  // namespace wm
