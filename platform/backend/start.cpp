// Choosing and starting a backend for the program's main() and the tests.
#include "platform/backend/start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/user/wm.h"

namespace {

Backend* g_started = nullptr;

// Reads the script whole, once: a pipe or /dev/stdin has nothing left for
// a second reading. A folder or a read error is an error, not an empty run.
bool ReadFile(const char* path, std::string* text, std::string* error) {
    auto fail = [&](int code) {
        *error = std::string("cannot read the script ") + path + ": " + std::strerror(code);
        return false;
    };
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int code = errno;
            ::close(fd);
            return fail(code);
        }
        if (n == 0) break;
        text->append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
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
    // The whole script is read once and checked before anything runs; the
    // backend takes the text read here.
    std::string text;
    BackendOptions given = options;
    if (options.script) {
        std::vector<ScriptStep> steps;
        std::string why;
        if (!ReadFile(options.script, &text, error)) return false;
        if (!PlatParseScript(text, &steps, &why)) {
            *error = std::string(options.script) + ": " + why;
            return false;
        }
        given.script_text = &text;
    }
    Backend* b = entry->create(given);
    if (!b) {
        *error = "cannot start the " + chosen + " backend";
        return false;
    }
    wm::SetScreenSize(options.width, options.height);
    wm::SetBackend(b);
    g_started = b;
    return true;
}

int PlatStopBackend() {
    if (!g_started) return 0;
    int status = std::strcmp(g_started->name, "headless") == 0 ? PlatHeadlessStatus() : 0;
    wm::DetachBackend(g_started);
    g_started->destroy(g_started);
    g_started = nullptr;
    return status;
}
