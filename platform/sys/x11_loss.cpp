// SPDX-License-Identifier: MIT
// Noting a lost X connection instead of exiting (see x11_loss.h).
#include "platform/sys/x11_loss.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/sys/xlib.h"

namespace {

std::atomic<bool> g_lost{false};

// Called by Xlib on the thread whose call found the connection broken. It
// may be any thread and Xlib holds the display's lock: only note the loss
// (one line for the user) and return.
int OnIOError(Display*) {
    if (!g_lost.exchange(true)) {
        static const char kLine[] = "velmora: the connection to the X server was lost\n";
        (void)!::write(2, kLine, sizeof kLine - 1);
    }
    return 0;
}

// Replaces the exit() that follows the handler: returning lets the Xlib
// call that noticed the loss return to its caller.
void OnIOErrorExit(Display*, void*) {}

}  // namespace

bool PlatWatchXDisplay(void* display) {
    if (!display || !PlatLoadXlibLossCalls()) return false;
    // The handler is process-wide (SDL may have set its own, which would
    // exit); the exit handler is per display.
    xlibLoss.SetIOErrorHandler(OnIOError);
    xlibLoss.SetIOErrorExitHandler(static_cast<Display*>(display), OnIOErrorExit, nullptr);
    return true;
}

bool PlatXServerLost() { return g_lost.load(); }
