// SPDX-License-Identifier: MIT
// The table of built-in backends and the working defaults for the slots a
// backend leaves empty.
#include "platform/backend/backend.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/backend/headless/headless.h"

Backend* PlatCreateX11Backend(const BackendOptions& options);
Backend* PlatCreateSdlBackend(const BackendOptions& options);

namespace {

// A variable that is set but empty counts as absent, so DISPLAY="" does not pass for a display.
bool EnvironmentNames(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// An X display, and no Wayland compositor in front of it.
bool X11DesktopThere() {
    // With both variables set, as under Xwayland, this is false: the automatic choice skips x11
    // and begins with sdl, though x11 can still be asked for by name.
    return EnvironmentNames("DISPLAY") && !EnvironmentNames("WAYLAND_DISPLAY");
}

// An X display or a Wayland compositor.
bool AnyDesktopThere() {
    return EnvironmentNames("DISPLAY") || EnvironmentNames("WAYLAND_DISPLAY");
}

}  // namespace

// In the order a start without a backend named tries them: our own X11
// window first (it shows its first frame soonest), SDL for Wayland and
// wherever the X11 one cannot start.
const BackendEntry kBackends[] = {
    {"x11", PlatCreateX11Backend, "a window on an X11 desktop",
     "חלון בשולחן עבודה של \u2066X11\u2069", kBackendDesktop | kBackendOnX11, nullptr, nullptr,
     X11DesktopThere},
    {"sdl", PlatCreateSdlBackend, "a desktop window through SDL: X11 or Wayland",
     "חלון דרך \u2066SDL\u2069: \u2066X11\u2069 או \u2066Wayland\u2069", kBackendDesktop, nullptr,
     nullptr, AnyDesktopThere},
    {"headless", PlatCreateHeadlessBackend, "no window", "ללא חלון", kBackendOffscreen,
     PlatHeadlessCheckOptions, PlatHeadlessStatus, nullptr},
    {nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

const BackendEntry* PlatFindBackend(const char* name) {
    if (!name) return nullptr;
    for (const BackendEntry* e = kBackends; e->name; ++e)
        if (std::strcmp(e->name, name) == 0) return e;
    return nullptr;
}

std::vector<const BackendEntry*> PlatAutomaticBackends() {
    std::vector<const BackendEntry*> rows;
    // Table order is the order of preference. A row without an availability test, such as
    // headless, is never chosen automatically, so the result can be empty.
    for (const BackendEntry* e = kBackends; e->name; ++e)
        if (e->available && e->available()) rows.push_back(e);
    return rows;
}

const BackendEntry* PlatBackendWithRoles(unsigned roles) {
    // Every requested bit must be present, and the first such row wins. Zero asks for nothing and
    // therefore matches the first row, x11.
    for (const BackendEntry* e = kBackends; e->name; ++e)
        if ((e->roles & roles) == roles) return e;
    return nullptr;
}

// Gives an empty string instead of null when no row matches, so the result can go straight into
// text.
const char* PlatBackendNameWithRoles(unsigned roles) {
    const BackendEntry* e = PlatBackendWithRoles(roles);
    return e ? e->name : "";
}

namespace {

// The names with `separator` between and `lastSeparator` before the last;
// with `summaries`, each followed by its summary in brackets; in Hebrew
// the names are left-to-right isolates.
enum class Summaries { Without, With };
std::string JoinRows(const char* separator, const char* lastSeparator, Summaries summaries,
                     BackendTextLanguage language = BackendTextLanguage::English) {
    const bool hebrew = language == BackendTextLanguage::Hebrew;
    std::string out;
    for (const BackendEntry* e = kBackends; e->name; ++e) {
        // Looking one row ahead is valid because the closing row follows the last real one. With
        // ", " and " or " the names become "x11, sdl or headless".
        if (e != kBackends) out += e[1].name ? separator : lastSeparator;
        out += hebrew ? std::string("\u2066") + e->name + "\u2069" : std::string(e->name);
        const char* summary = hebrew ? e->summaryHebrew : e->summary;
        if (summaries == Summaries::With && summary) out += std::string(" (") + summary + ")";
    }
    return out;
}

}  // namespace

std::string PlatBackendNames(const char* separator, const char* lastSeparator) {
    return JoinRows(separator, lastSeparator, Summaries::Without);
}

std::string PlatBackendSummaries(BackendTextLanguage language) {
    return language == BackendTextLanguage::Hebrew
               ? JoinRows(", ", " או ", Summaries::With, language)
               : JoinRows(", ", " or ", Summaries::With);
}

// Returns null when creation fails. The name set here replaces one the backend chose itself and
// points into the table. Empty slots stay empty until PlatFillBackendDefaults runs.
Backend* PlatCreateBackend(const BackendEntry& entry, const BackendOptions& options) {
    Backend* b = entry.create(options);
    if (b) b->name = entry.name;
    return b;
}

namespace {

// The in-memory clipboard of backends without a desktop clipboard.
struct MemoryClipboard {
    // Tells copied empty text apart from no text at all.
    bool hasText = false;
    std::string text;
};
MemoryClipboard g_clipboard;

void NoPresent(Backend*, const PlatSurface&) {}

// Sleeps at most 50 ms: -1 and 200 both become 50, 10 stays 10, and 0 returns at once. The event
// is left untouched, so callers must not read it after false.
bool SleepWait(Backend*, BackendEvent*, int timeout_ms) {
    // No input ever comes; a caller that waits forever is woken regularly.
    const int sleep_ms = timeout_ms < 0 || timeout_ms > 50 ? 50 : timeout_ms;
    if (sleep_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    return false;
}

// A null text empties the clipboard. The second string is ignored.
void MemorySetClipboard(Backend*, const std::string* text, const std::string*) {
    g_clipboard.hasText = text != nullptr;
    g_clipboard.text = text ? *text : std::string();
}

// A null destination just asks whether there is text.
bool MemoryGetClipboard(Backend*, std::string* text) {
    if (!g_clipboard.hasText) return false;
    if (text) *text = g_clipboard.text;
    return true;
}

// Ignores the changed rectangles and redraws the full frame.
void PresentWhole(Backend* b, const PlatSurface& frame, const BackendRect*, int) {
    b->present(b, frame);
}

void PresentAsOneRect(Backend* b, const PlatSurface& frame) {
    const BackendRect whole{0, 0, frame.width, frame.height};
    b->present_rects(b, frame, &whole, 1);
}

void NoTextInput(Backend*, bool) {}
void NoFullscreen(Backend*, bool) {}
void NoTitle(Backend*, const char*) {}
void NoRaise(Backend*) {}
void AtDesktopOrigin(Backend*, int* x, int* y, int* scale) {
    *x = 0;
    *y = 0;
    *scale = 1;
}
void NoDestroy(Backend*) {}
// Leaves the caller's values as they were, so they must be set before the call.
void KeepScreenSize(Backend*, int*, int*) {}
void NoPlacement(Backend*, BackendPlacement* place) { *place = BackendPlacement{}; }
void AllVisible(Backend*, BackendRect*) {}
uint32_t* NoScreenMemory(Backend*, int, int, bool*) { return nullptr; }
bool NoPopupArea(Backend*, BackendRect*) { return false; }
void NoPopupShow(Backend*, const BackendPopup&, const PlatSurface&, const BackendRect*, int) {}
void NoPopupHide(Backend*, uintptr_t) {}
double UnscaledFrames(Backend*) { return 1.0; }

}  // namespace

// The caller keeps the flag between calls. The first call reports Quit without waiting; later ones
// report nothing and sleep up to 100 ms, which keeps an event loop that is still running from
// spinning.
bool PlatWaitAfterDisplayLoss(bool* quitSent, BackendEvent* ev, int timeout_ms) {
    if (!*quitSent) {
        *quitSent = true;
        *ev = BackendEvent{};
        ev->type = BackendEventType::Quit;
        return true;
    }
    const int sleep_ms = timeout_ms < 0 || timeout_ms > 100 ? 100 : timeout_ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    return false;
}

void PlatFillBackendDefaults(Backend* b) {
    if (!b) return;
    if (!b->name) b->name = "unnamed";
    // This must come before the present_rects default, while that slot still shows what the
    // backend supplied. In the other order, a backend with neither would get PresentAsOneRect and
    // PresentWhole, which would call each other endlessly.
    if (!b->present) b->present = b->present_rects ? PresentAsOneRect : NoPresent;
    if (!b->present_rects) b->present_rects = PresentWhole;
    if (!b->wait_event) b->wait_event = SleepWait;
    if (!b->set_clipboard) b->set_clipboard = MemorySetClipboard;
    if (!b->get_clipboard_text) b->get_clipboard_text = MemoryGetClipboard;
    if (!b->set_text_input) b->set_text_input = NoTextInput;
    if (!b->set_fullscreen) b->set_fullscreen = NoFullscreen;
    if (!b->set_title) b->set_title = NoTitle;
    if (!b->raise) b->raise = NoRaise;
    if (!b->desktop_place) b->desktop_place = AtDesktopOrigin;
    if (!b->destroy) b->destroy = NoDestroy;
    if (!b->screen_size) b->screen_size = KeepScreenSize;
    if (!b->placement) b->placement = NoPlacement;
    if (!b->visible_area) b->visible_area = AllVisible;
    if (!b->screen_memory) b->screen_memory = NoScreenMemory;
    if (!b->popup_area) b->popup_area = NoPopupArea;
    if (!b->popup_show) b->popup_show = NoPopupShow;
    if (!b->popup_hide) b->popup_hide = NoPopupHide;
    if (!b->frame_scale) b->frame_scale = UnscaledFrames;
}
