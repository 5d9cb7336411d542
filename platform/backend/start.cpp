// Choosing and starting a backend for the program's main() and the tests.
#include "platform/backend/start.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/a11y/bridge.h"
#include "platform/backend/headless/headless.h"
#include "platform/user/wm.h"

namespace {

Backend* g_started = nullptr;

bool ReadFile(const char* path, std::string* text, std::string* error) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        *error = std::string("cannot read the script ") + path + ": " + std::strerror(errno);
        return false;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
    std::fclose(f);
    return true;
}

}  // namespace

bool PlatStartBackend(const char* name, const BackendOptions& options, std::string* error) {
    std::string dummy;
    if (!error) error = &dummy;
    std::string chosen;
    if (name && *name) {
        chosen = name;
    } else if (const char* env = std::getenv("VELMORA_BACKEND"); env && *env) {
        chosen = env;
    } else {
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if ((x && *x) || (wl && *wl)) {
            chosen = "sdl";
        } else {
            *error =
                "no display found (DISPLAY and WAYLAND_DISPLAY are unset); use --backend headless";
            return false;
        }
    }
    const BackendEntry* entry = nullptr;
    for (const BackendEntry* e = kBackends; e->name; ++e)
        if (chosen == e->name) entry = e;
    if (!entry) {
        *error = "unknown backend \"" + chosen + "\" (known: sdl, headless)";
        return false;
    }
    if ((options.script || options.screenshot) && chosen != "headless") {
        *error = "--script and --screenshot need the headless backend";
        return false;
    }
    if (options.width < 16 || options.height < 16 || options.scale < 1 || options.scale > 8) {
        *error = "bad screen size or scale";
        return false;
    }
    if (options.script) {
        // The whole script is checked before anything runs.
        std::string text;
        std::vector<ScriptStep> steps;
        std::string why;
        if (!ReadFile(options.script, &text, error)) return false;
        if (!PlatParseScript(text, &steps, &why)) {
            *error = std::string(options.script) + ": " + why;
            return false;
        }
    }
    Backend* b = entry->create(options);
    if (!b) {
        *error = "cannot start the " + chosen + " backend";
        return false;
    }
    wm::SetScreenSize(options.width, options.height);
    wm::SetBackend(b);
    g_started = b;
    // Screen readers see the windows from the first one on.
    PlatStartAccessibility();
    return true;
}

int PlatStopBackend() {
    if (!g_started) return 0;
    PlatStopAccessibility();
    int status = std::strcmp(g_started->name, "headless") == 0 ? PlatHeadlessStatus() : 0;
    wm::DetachBackend(g_started);
    g_started->destroy(g_started);
    g_started = nullptr;
    return status;
}
