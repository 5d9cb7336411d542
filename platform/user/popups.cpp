// SPDX-License-Identifier: MIT
// Menus and tool tips as desktop windows of their own: on a backend that
// can show them (popup_area says where), such a window is left out of the
// composed frame and handed to the backend with its pixels instead, so it
// may reach past the frame and is never cut by it. Elsewhere (the headless
// screen) they stay inside the frame.
#include <algorithm>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/sys/utf.h"
#include "platform/user/wm.h"

namespace wm {
namespace {

// A popup the backend shows, as it was last handed over.
struct ShownApart {
    HWND handle;
    RECT rect;
};
std::vector<ShownApart> g_apart;
Backend* g_apartBackend = nullptr;  // the backend they were handed to
bool g_wholeAgain = false;

BackendPopupKind KindOf(ApartKind kind) {
    switch (kind) {
    case ApartKind::Tooltip:
        return BackendPopupKind::Tooltip;
    case ApartKind::DropDownMenu:
        return BackendPopupKind::DropDownMenu;
    case ApartKind::Dialog:
        return BackendPopupKind::Dialog;
    default:
        return BackendPopupKind::Menu;
    }
}

ShownApart* Find(HWND h) {
    for (ShownApart& s : g_apart)
        if (s.handle == h) return &s;
    return nullptr;
}

// The window's pixels as the desktop should show them: through the night
// colour map when the frame would show them so.
void Show(Backend* backend, Window* w, bool whole) {
    PlatSurface& surface = *w->surface;
    RECT drawn = surface.TakeDrawn();
    if (!whole && IsRectEmpty(&drawn)) return;
    BackendPopup popup;
    popup.id = reinterpret_cast<uintptr_t>(w->handle);
    popup.kind = KindOf(w->apart);
    popup.place = BackendRect{w->rect.left, w->rect.top, w->rect.right - w->rect.left,
                              w->rect.bottom - w->rect.top};
    if (w->apart == ApartKind::Dialog)
        popup.title = PlatWideToUtf8(w->text.c_str(), w->text.size());
    BackendRect changed{drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top};
    const int count = whole ? 0 : 1;
    if (!NightMapped(w)) {
        backend->popup_show(backend, popup, surface, &changed, count);
        return;
    }
    PlatSurface mapped;
    mapped.width = surface.width;
    mapped.height = surface.height;
    mapped.pixels = surface.pixels;
    for (int y = 0; y < mapped.height; ++y)
        MapNightRow(&mapped.pixels[static_cast<size_t>(y) * mapped.width], mapped.width);
    backend->popup_show(backend, popup, mapped, &changed, count);
}

}  // namespace

RECT PopupArea(bool* apart) {
    RECT screen{0, 0, ScreenWidth(), ScreenHeight()};
    BackendRect area;
    Backend* backend = BackendIfAny();
    *apart = backend && backend->popup_area(backend, &area) && area.width > 0 && area.height > 0;
    if (!*apart) return screen;
    return RECT{area.x, area.y, area.x + area.width, area.y + area.height};
}

void ShowApartAgain() { g_wholeAgain = true; }

RECT PlaceDialogApart(SIZE size, const RECT& over) {
    bool apart = false;
    const RECT room = PopupArea(&apart);
    const LONG width = size.cx, height = size.cy;
    LONG x = (over.left + over.right - width) / 2, y = (over.top + over.bottom - height) / 2;
    x = std::clamp<LONG>(x, room.left, std::max<LONG>(room.left, room.right - width));
    y = std::clamp<LONG>(y, room.top, std::max<LONG>(room.top, room.bottom - height));
    return RECT{x, y, x + width, y + height};
}

void PresentApart() {
    Backend* backend = BackendIfAny();
    if (backend != g_apartBackend) {
        // A new backend never showed the old one's popups.
        g_apart.clear();
        g_apartBackend = backend;
    }
    if (!backend) return;
    const bool wholeAgain = g_wholeAgain;
    g_wholeAgain = false;
    // Those no longer shown go first, so that a menu closing under a new
    // one never covers it.
    for (auto it = g_apart.begin(); it != g_apart.end();) {
        Window* w = FromHandle(it->handle);
        if (w && w->apart != ApartKind::None && (w->style & WS_VISIBLE) && w->surface) {
            ++it;
            continue;
        }
        backend->popup_hide(backend, reinterpret_cast<uintptr_t>(it->handle));
        it = g_apart.erase(it);
    }
    for (Window* w : ZOrder()) {
        if (w->apart == ApartKind::None || !(w->style & WS_VISIBLE) || !w->surface) continue;
        ShownApart* shown = Find(w->handle);
        const bool whole = wholeAgain || !shown || !EqualRect(&shown->rect, &w->rect);
        if (!shown)
            g_apart.push_back(ShownApart{w->handle, w->rect});
        else
            shown->rect = w->rect;
        Show(backend, w, whole);
    }
}

}  // namespace wm
