// SPDX-License-Identifier: MIT
// The X resource Xft.dpi of the display in DISPLAY: the DPI desktops set
// for their fonts (and the one a user changes in the desktop's settings),
// read from the root window's RESOURCE_MANAGER string through libX11,
// loaded only when a desktop window asks.
#include <cstdlib>

// The backend interface (through desktop_size.h) first: Xlib's macros would
// otherwise rename its enumerators.
#include "platform/backend/desktop_size.h"
#include "platform/sys/xlib.h"

double DesktopXftDpi() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 0;
    if (!PlatLoadXlib()) return 0;
    Display* d = xlib.OpenDisplay(nullptr);
    if (!d) return 0;
    const double dpi = XftDpiFromResources(xlib.ResourceManagerString(d));
    xlib.CloseDisplay(d);
    return dpi;
}
