// SPDX-License-Identifier: MIT
// Choosing and starting a backend for the program's main() and the tests.
#include "platform/backend/start.h"

#include <cstdlib>

#include "platform/a11y/bridge.h"
#include "platform/sys/sys.h"
#include "platform/user/wm.h"

namespace {

// Picks a backend by name, environment or display, checks the options against its table entry,
// creates it and hands it to the window manager. A start that fails leaves these two pointers as
// they were; a successful one sets both, and the stop uses them to shut down and clears them. Each
// start needs its stop before the next start, which would overwrite them.
Backend* g_started = nullptr;
const BackendEntry* g_startedEntry = nullptr;  // its row of the table

}  // namespace

bool PlatStartBackend(const char* name, const BackendOptions& options, std::string* error) {
    std::string dummy;
    // Lets every failure path below write a message without testing for null.
    if (!error) error = &dummy;
    std::string chosen;
    // An empty name counts as null, and empty environment variables count as unset.
    if (name && *name) {
        chosen = name;
    } else if (const char* env = std::getenv("VELMORA_BACKEND"); env && *env) {
        chosen = env;
    } else {
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if ((x && *x) || (wl && *wl)) {
            chosen = PlatBackendNameWithRoles(kBackendDesktop);
        } else {
            *error = std::string(
                         "no display found (DISPLAY and WAYLAND_DISPLAY are unset); use "
                         "--backend ") +
                     PlatBackendNameWithRoles(kBackendOffscreen);
            return false;
        }
    }
    const BackendEntry* entry = PlatFindBackend(chosen.c_str());
    if (!entry) {
        *error = "unknown backend \"" + chosen + "\" (known: " + PlatBackendNames(", ", ", ") + ")";
        return false;
    }
    if ((options.script || options.screenshot) && !(entry->roles & kBackendOffscreen)) {
        *error = std::string("--script and --screenshot need the ") +
                 PlatBackendNameWithRoles(kBackendOffscreen) + " backend";
        return false;
    }
    // Both limits are inclusive: 16 by 16 at scale 8 passes, 15 by 16 does not.
    if (options.width < 16 || options.height < 16 || options.scale < 1 || options.scale > 8) {
        *error = "bad screen size or scale";
        return false;
    }
    if (entry->check_options && !entry->check_options(options, error)) return false;
    std::string failure;
    BackendOptions asked = options;
    // Points at a local string, so it is valid only until this function returns.
    asked.failure = &failure;
    Backend* b = PlatCreateBackend(*entry, asked);
    if (!b) {
        *error = "cannot start the " + chosen + " backend";
        if (!failure.empty()) *error += ": " + failure;
        return false;
    }
    wm::SetScreenSize(options.width, options.height);
    wm::SetBackend(b);
    g_started = b;
    g_startedEntry = entry;
    // Screen readers see the windows from the first one on.
    PlatStartAccessibility();
    return true;
}

int PlatStopBackend() {
    // Without a started backend, or on a second call, there is nothing to end.
    if (!g_started) return 0;
    PlatStopAccessibility();
    // Read before destroy, while the backend still exists; an entry without run_status reports 0.
    const int status = g_startedEntry->run_status ? g_startedEntry->run_status() : 0;
    // What was copied outlives the program under a clipboard manager.
    PlatClipboardHandOver();
    // Detached first, so the window manager is not left with a destroyed backend.
    wm::DetachBackend(g_started);
    g_started->destroy(g_started);
    g_started = nullptr;
    g_startedEntry = nullptr;
    return status;
}
