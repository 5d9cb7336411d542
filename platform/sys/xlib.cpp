// SPDX-License-Identifier: MIT
// Loading libX11 and libXext from their lists (see xlib.h).
#include "platform/sys/xlib.h"

#include "platform/sys/dynlib.h"

XlibCalls xlib;
XextCalls xext;
XlibLossCalls xlibLoss;

namespace {

#define VELMORA_X_ROW(table, member, symbol) {PlatSlot(table.member), #symbol},
const PlatLibrarySymbol kXlibRows[] = {VELMORA_XLIB_CALLS(VELMORA_X_ROW, xlib)};
const PlatLibrarySymbol kXextRows[] = {VELMORA_XEXT_CALLS(VELMORA_X_ROW, xext)};
const PlatLibrarySymbol kXlibLossRows[] = {VELMORA_XLIB_LOSS_CALLS(VELMORA_X_ROW, xlibLoss)};
#undef VELMORA_X_ROW

}  // namespace

bool PlatLoadXlib() {
    static PlatLibrary library{"libX11.so.6", "libX11"};
    return PlatLoadLibrary(library, kXlibRows);
}

// Without libXext the X11 backend sends its frames through the connection.
bool PlatLoadXext() {
    static PlatLibrary library{"libXext.so.6", "libXext (shared-memory images)"};
    return PlatLoadLibrary(library, kXextRows);
}

// libX11 is already loaded by whoever holds the display, so this costs no
// loading of its own.
bool PlatLoadXlibLossCalls() {
    static PlatLibrary library{"libX11.so.6", "libX11 (I/O error handlers)"};
    return PlatLoadLibrary(library, kXlibLossRows);
}
