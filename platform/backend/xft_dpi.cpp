// SPDX-License-Identifier: MIT
// The X resource Xft.dpi of the display in DISPLAY: the DPI desktops set
// for their fonts (and the one a user changes in the desktop's settings),
// read from the root window's RESOURCE_MANAGER string through libX11,
// loaded only here.
// The backend interface (through desktop_size.h) first: Xlib's macros would
// otherwise rename its enumerators.
#include "platform/backend/desktop_size.h"
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <cstdlib>

#include "platform/sys/dynlib.h"

namespace {

struct XlibCalls {
    decltype(&::XOpenDisplay) OpenDisplay;
    decltype(&::XResourceManagerString) ResourceManagerString;
    decltype(&::XCloseDisplay) CloseDisplay;
};
XlibCalls xlib;

}  // namespace

double DesktopXftDpi() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 0;
    static PlatLibrary library{"libX11.so.6", "libX11"};
    const PlatLibrarySymbol calls[] = {
        {PlatSlot(xlib.OpenDisplay), "XOpenDisplay"},
        {PlatSlot(xlib.ResourceManagerString), "XResourceManagerString"},
        {PlatSlot(xlib.CloseDisplay), "XCloseDisplay"},
    };
    if (!PlatLoadLibrary(library, calls, sizeof calls / sizeof calls[0])) return 0;
    Display* d = xlib.OpenDisplay(nullptr);
    if (!d) return 0;
    const double dpi = XftDpiFromResources(xlib.ResourceManagerString(d));
    xlib.CloseDisplay(d);
    return dpi;
}
