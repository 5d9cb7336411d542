// SPDX-License-Identifier: MIT
// Composing the screen: the surfaces of the visible top-level windows,
// back to front, make the frame the backend presents.
#include <algorithm>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/user/queue.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

PlatSurface g_screen;  // composed where windows changed, for every present (device pixels)
// Where the screen is composed: g_screen's pixels, or the backend's own
// memory when it gives some (then g_screen holds none).
uint32_t* g_pixels = nullptr;
SIZE g_size{0, 0};                            // the screen in logical units
double g_scale = 1.0;                         // device pixels a logical unit
int g_startWidth = 480, g_startHeight = 640;  // the screen size the run began with

// The screen's surface for a logical size at the scale.
void SizeScreenSurface() {
    g_screen.scale = g_scale;
    g_screen.SetSize(static_cast<int>(PlatToDevice(g_size.cx, g_scale)),
                     static_cast<int>(PlatToDevice(g_size.cy, g_scale)));
}

}  // namespace

const PlatSurface& Screen() { return g_screen; }
SIZE ScreenSize() { return g_size; }
double ScreenScale() { return g_scale; }

void SetScreenScale(double scale) {
    if (!(scale > 0) || scale == g_scale) return;
    g_scale = scale;
    SizeScreenSurface();
}

bool ResizeScreen(int width, int height) {
    if (width <= 0 || height <= 0 || (width == g_size.cx && height == g_size.cy)) return false;
    g_size = SIZE{width, height};
    SizeScreenSurface();
    return true;
}

void RestoreStartScreenSize() {
    g_size = SIZE{g_startWidth, g_startHeight};
    SizeScreenSurface();
}

// Sets the screen size the backend starts with (before the first window).
void SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        g_size = SIZE{width, height};
        SizeScreenSurface();
        g_startWidth = width;
        g_startHeight = height;
    }
}

namespace {

// A visible top-level window as the last frame showed it.
struct Shown {
    const Window* window;
    RECT rect;  // device pixels of the screen
};

// Where a top-level window's surface lies on the screen, in device pixels.
RECT DeviceRect(const Window* w) {
    const int64_t left = PlatToDevice(w->rect.left, g_scale),
                  top = PlatToDevice(w->rect.top, g_scale);
    return RECT{static_cast<LONG>(left), static_cast<LONG>(top),
                static_cast<LONG>(left + PlatToDevice(w->rect.right - w->rect.left, g_scale)),
                static_cast<LONG>(top + PlatToDevice(w->rect.bottom - w->rect.top, g_scale))};
}
std::vector<Shown> g_shown;       // back to front
std::vector<RECT> g_damage;       // screen rectangles to compose again
constexpr size_t kMaxDamage = 8;  // beyond this, their bounding box

void AddDamage(RECT r) {
    RECT screen{0, 0, g_screen.width, g_screen.height};
    if (!IntersectRect(&r, &r, &screen)) return;
    for (RECT& d : g_damage) {
        RECT both;
        if (IntersectRect(&both, &d, &r)) {
            UnionRect(&d, &d, &r);
            return;
        }
    }
    g_damage.push_back(r);
}

// What changed since the last frame: windows that moved, appeared, went or
// changed places in the stack (their old and new places), and what was
// drawn into each window's surface.
void CollectDamage() {
    std::vector<Shown> now;
    for (Window* w : ZOrder()) {
        // A popup the desktop shows apart is not the frame's (popups.cpp).
        if (!w->surface || w->apart != ApartKind::None) continue;
        RECT drawn = w->surface->TakeDrawn();
        if (!(w->style & WS_VISIBLE)) continue;
        const RECT at = DeviceRect(w);
        now.push_back(Shown{w, at});
        OffsetRect(&drawn, at.left, at.top);
        AddDamage(drawn);
    }
    for (size_t i = 0; i < std::max(now.size(), g_shown.size()); ++i) {
        const Shown* a = i < g_shown.size() ? &g_shown[i] : nullptr;
        const Shown* b = i < now.size() ? &now[i] : nullptr;
        if (a && b && a->window == b->window && EqualRect(&a->rect, &b->rect)) continue;
        if (a) AddDamage(a->rect);
        if (b) AddDamage(b->rect);
    }
    g_shown = std::move(now);
    if (g_damage.size() > kMaxDamage) {
        RECT all = g_damage[0];
        for (const RECT& d : g_damage) UnionRect(&all, &all, &d);
        g_damage.assign(1, all);
    }
}

void MapNightPart(const Window* w, const RECT& part, const RECT& at);

uint32_t* ScreenAt(LONG x, LONG y) {
    return g_pixels + static_cast<size_t>(y) * g_screen.width + x;
}

// Composes one screen rectangle: white, then the windows back to front.
void ComposeRect(const RECT& r) {
    const size_t width = static_cast<size_t>(r.right - r.left);
    for (LONG y = r.top; y < r.bottom; ++y) PlatFillPixels(ScreenAt(r.left, y), width, 0x00FFFFFFu);
    for (const Shown& shown : g_shown) {
        const PlatSurface& s = *shown.window->surface;
        RECT part;
        RECT at{shown.rect.left, shown.rect.top, shown.rect.left + s.width,
                shown.rect.top + s.height};
        if (!IntersectRect(&part, &at, &r)) continue;
        const size_t n = static_cast<size_t>(part.right - part.left) * sizeof(uint32_t);
        for (LONG y = part.top; y < part.bottom; ++y)
            std::memcpy(
                ScreenAt(part.left, y),
                &s.pixels[static_cast<size_t>(y - at.top) * s.width + (part.left - at.left)], n);
        MapNightPart(shown.window, part, at);
    }
}

// The night page's colour map over what a window put into `part` (device
// pixels of the screen; the window's surface lies at `at`): the whole of a
// dialog or menu, the scroll bar of the others.
void MapNightPart(const Window* w, const RECT& part, const RECT& at) {
    RECT mapped = at;
    if (!NightMapped(w)) {
        const RECT p = NightMappedPart(w);  // logical units of the window
        mapped = RECT{static_cast<LONG>(PlatToDevice(p.left, g_scale)),
                      static_cast<LONG>(PlatToDevice(p.top, g_scale)),
                      static_cast<LONG>(PlatToDevice(p.right, g_scale)),
                      static_cast<LONG>(PlatToDevice(p.bottom, g_scale))};
        OffsetRect(&mapped, at.left, at.top);
    }
    RECT r;
    if (IsRectEmpty(&mapped) || !IntersectRect(&r, &mapped, &part)) return;
    for (LONG y = r.top; y < r.bottom; ++y) MapNightRow(ScreenAt(r.left, y), r.right - r.left);
}

}  // namespace

void ComposeAllAgain() {
    g_damage.assign(1, RECT{0, 0, g_screen.width, g_screen.height});
    ShowApartAgain();
}

void ComposeAndPresent() {
    Backend* backend = BackendIfAny();
    if (!backend) return;
    static Backend* presentedTo = nullptr;
    const size_t area = static_cast<size_t>(g_screen.width) * g_screen.height;
    bool fresh = false;
    uint32_t* memory = backend->screen_memory(backend, g_screen.width, g_screen.height, &fresh);
    if (memory) {
        // The backend's memory is the one copy of the screen.
        if (g_screen.pixels.capacity()) PlatPixels().swap(g_screen.pixels);
    } else if (g_screen.pixels.size() != area) {
        if (!PlatTryResize(g_screen.pixels, area)) {
            // No memory for a screen of this size: nothing is shown until
            // the out-of-memory stop ends the run (its pixels stay empty).
            g_screen.pixels.clear();
            g_pixels = nullptr;
            return;
        }
        fresh = true;
    }
    uint32_t* pixels = memory ? memory : g_screen.pixels.data();
    if (fresh || pixels != g_pixels || backend != presentedTo) {
        // New memory (a new screen size) or backend: everything is composed again.
        g_pixels = pixels;
        presentedTo = backend;
        g_shown.clear();
        g_damage.assign(1, RECT{0, 0, g_screen.width, g_screen.height});
    }
    CollectDamage();
    if (!g_damage.empty()) {
        std::vector<BackendRect> rects;
        for (const RECT& d : g_damage) {
            ComposeRect(d);
            rects.push_back(BackendRect{d.left, d.top, d.right - d.left, d.bottom - d.top});
        }
        g_damage.clear();
        backend->present_rects(backend, g_screen, rects.data(), static_cast<int>(rects.size()));
    }
    // Over the frame they belong to: the popups the desktop shows apart.
    PresentApart();
}
}  // namespace wm
