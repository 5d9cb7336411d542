// The table of built-in backends and the working defaults for the slots a
// backend leaves empty.
#include "platform/backend/backend.h"

#include <chrono>
#include <thread>

#include "platform/backend/headless/headless.h"

Backend* PlatCreateSdlBackend(const BackendOptions& options);

const BackendEntry kBackends[] = {
    {"sdl", PlatCreateSdlBackend},
    {"headless", PlatCreateHeadlessBackend},
    {nullptr, nullptr},
};

namespace {

// The in-memory clipboard of backends without a desktop clipboard.
struct MemoryClipboard {
    bool hasText = false;
    std::string text;
};
MemoryClipboard g_clipboard;

void NoPresent(Backend*, const PlatSurface&) {}

bool SleepWait(Backend*, BackendEvent*, int timeout) {
    // No input ever comes; a caller that waits forever is woken regularly.
    int ms = timeout < 0 || timeout > 50 ? 50 : timeout;
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
}

void MemorySetClipboard(Backend*, const std::string* text, const std::string*) {
    g_clipboard.hasText = text != nullptr;
    g_clipboard.text = text ? *text : std::string();
}

bool MemoryGetClipboard(Backend*, std::string* text) {
    if (!g_clipboard.hasText) return false;
    if (text) *text = g_clipboard.text;
    return true;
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

}  // namespace

void PlatFillBackendDefaults(Backend* b) {
    if (!b) return;
    if (!b->name) b->name = "unnamed";
    if (!b->present) b->present = NoPresent;
    if (!b->wait_event) b->wait_event = SleepWait;
    if (!b->set_clipboard) b->set_clipboard = MemorySetClipboard;
    if (!b->get_clipboard_text) b->get_clipboard_text = MemoryGetClipboard;
    if (!b->set_text_input) b->set_text_input = NoTextInput;
    if (!b->set_fullscreen) b->set_fullscreen = NoFullscreen;
    if (!b->set_title) b->set_title = NoTitle;
    if (!b->raise) b->raise = NoRaise;
    if (!b->desktop_place) b->desktop_place = AtDesktopOrigin;
    if (!b->destroy) b->destroy = NoDestroy;
}
