// SPDX-License-Identifier: MIT
// The text each top-level window shows (see shown.h).
#include "platform/a11y/shown.h"

#include <map>

#include "platform/gdi/observer.h"
#include "platform/user/wm.h"

namespace a11y {
namespace {

std::map<HWND, TextLayer> g_layers;

// The top-level window that owns a surface; null for bitmaps and the screen.
HWND OwnerOf(const PlatSurface* surface) {
    for (wm::Window* w : wm::ZOrder())
        if (w->surface.get() == surface) return w->handle;
    return nullptr;
}

void Filled(const PlatSurface* surface, int x0, int y0, int x1, int y1) {
    if (g_layers.empty()) return;  // nothing drawn yet, nothing to wipe
    HWND owner = OwnerOf(surface);
    auto it = owner ? g_layers.find(owner) : g_layers.end();
    if (it != g_layers.end()) it->second.Filled(RECT{x0, y0, x1, y1});
}

void Drawn(const PlatSurface* surface, int x0, int y0, int x1, int y1, const WCHAR* text,
           int count) {
    if (HWND owner = OwnerOf(surface)) g_layers[owner].Drawn(RECT{x0, y0, x1, y1}, text, count);
}

void Framed(const PlatSurface* surface, int x0, int y0, int x1, int y1) {
    if (HWND owner = OwnerOf(surface)) g_layers[owner].Framed(RECT{x0, y0, x1, y1});
}

const PlatDrawObserver kObserver{Filled, Drawn, Framed};

}  // namespace

void StartShownText() { PlatSetDrawObserver(&kObserver); }

void StopShownText() {
    PlatSetDrawObserver(nullptr);
    g_layers.clear();
}

const TextLayer* ShownTextOf(HWND topLevel) {
    auto it = g_layers.find(topLevel);
    return it == g_layers.end() ? nullptr : &it->second;
}

void ForgetShownText(HWND topLevel) { g_layers.erase(topLevel); }

}  // namespace a11y
