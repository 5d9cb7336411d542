// SPDX-License-Identifier: MIT
// Choosing and starting a backend for the program's main() and the tests.
#include "platform/backend/start.h"

#include <cstdlib>
#include <vector>

#include "platform/a11y/bridge.h"
#include "platform/gdi/prefetch.h"
#include "platform/sys/sys.h"
#include "platform/user/wm.h"

namespace {

// Picks a backend by name, environment or display, checks the options against its table entry,
// creates it and hands it to the window manager. A start that fails leaves these two pointers as
// they were; a successful one sets both, and the stop uses them to shut down and clears them. Each
// start needs its stop before the next start, which would overwrite them.
Backend* g_started = nullptr;
const BackendEntry* g_startedEntry = nullptr;  // its row of the table

// Makes the row's backend; null, with the reason in *error, when it cannot
// start.
Backend* TryStart(const BackendEntry& entry, const BackendOptions& options, std::string* error) {
    if (entry.check_options && !entry.check_options(options, error)) return nullptr;
    std::string failure;
    BackendOptions asked = options;
    asked.failure = &failure;
    Backend* b = PlatCreateBackend(entry, asked);
    if (!b) {
        *error = std::string("cannot start the ") + entry.name + " backend";
        if (!failure.empty()) *error += ": " + failure;
    }
    return b;
}

void Started(Backend* b, const BackendEntry& entry, const BackendOptions& options) {
    int width = options.width, height = options.height;
    if (b->screen_size) b->screen_size(b, &width, &height);
    wm::SetScreenScale(b->frame_scale ? b->frame_scale(b) : 1.0);
    wm::SetScreenSize(width, height);
    wm::SetBackend(b);
    g_started = b;
    g_startedEntry = &entry;
    // Screen readers see the windows from the first one on.
    PlatStartAccessibility();
}

}  // namespace

std::vector<const BackendEntry*> PlatBackendsToTry(const char* name, std::string* asked) {
    asked->clear();
    if (name && *name) {
        *asked = name;
    } else if (const char* env = std::getenv("VELMORA_BACKEND"); env && *env) {
        *asked = env;
    }
    if (asked->empty()) return PlatAutomaticBackends();
    if (const BackendEntry* entry = PlatFindBackend(asked->c_str())) return {entry};
    return {};
}

bool PlatStartBackend(const char* name, const BackendOptions& options, std::string* error) {
    std::string dummy;
    if (!error) error = &dummy;
    std::string asked;
    const std::vector<const BackendEntry*> rows = PlatBackendsToTry(name, &asked);
    if (rows.empty() && !asked.empty()) {
        *error = "unknown backend \"" + asked + "\" (known: " + PlatBackendNames(", ", ", ") + ")";
        return false;
    }
    if (rows.empty()) {
        *error = std::string(
                     "no display found (DISPLAY and WAYLAND_DISPLAY are unset); use "
                     "--backend ") +
                 PlatBackendNameWithRoles(kBackendOffscreen);
        return false;
    }
    if ((options.script || options.screenshot) && !(rows.front()->roles & kBackendOffscreen)) {
        *error = std::string("--script and --screenshot need the ") +
                 PlatBackendNameWithRoles(kBackendOffscreen) + " backend";
        return false;
    }
    if (options.width < 16 || options.height < 16 || !(options.scale >= 1) || options.scale > 8) {
        *error = "bad screen size or scale";
        return false;
    }
    // A first start reads fontconfig's configuration while the window opens.
    PlatPrefetchFonts();
    // Without a name, a backend that cannot start hands on to the next one;
    // the reasons of all of them are told when none starts.
    std::string reasons;
    for (const BackendEntry* entry : rows) {
        std::string why;
        if (Backend* b = TryStart(*entry, options, &why)) {
            Started(b, *entry, options);
            return true;
        }
        reasons += (reasons.empty() ? "" : "; ") + why;
    }
    *error = reasons;
    return false;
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
