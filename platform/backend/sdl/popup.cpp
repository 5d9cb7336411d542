// SPDX-License-Identifier: MIT
// Menus, tool tips and dialogs as SDL windows of their own: SDL's
// popup-menu and tool-tip windows (override redirect on X11, typed for the
// desktop), and for a dialog a window modal for the frame's, placed by us
// from the frame's corner on the desktop. A menu captures the pointer
// while it is up. Pointer events over a popup are handed on in the frame's
// pixels (events.cpp), as if the frame reached that far.
#include <algorithm>

#include "platform/backend/desktop_size.h"
#include "platform/backend/sdl/sdl.h"
#include "platform/backend/sdl/sdl_x11.h"

namespace {

SdlPopup* Find(Sdl* s, uintptr_t id) {
    for (SdlPopup& p : s->popups)
        if (p.id == id) return &p;
    return nullptr;
}

// Copies `rect` of the popup's pixels (its device pixels) to its window
// surface.
void Draw(SdlPopup& p, const BackendRect& rect) {
    SDL_Surface* target = sdl.GetWindowSurface(p.window);
    if (!target || p.pixels.width <= 0 || p.pixels.height <= 0) return;
    PlatSurface& f = p.pixels;
    SDL_Surface* source = sdl.CreateRGBSurfaceWithFormatFrom(f.pixels.data(), f.width, f.height, 32,
                                                             f.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!source) return;
    SDL_Rect from{rect.x, rect.y, rect.width, rect.height};
    SDL_Rect to = from;
    sdl.UpperBlit(source, &from, target, &to);
    sdl.FreeSurface(source);
    sdl.UpdateWindowSurfaceRects(p.window, &to, 1);
}

// A new SDL window for the popup: a dialog modal for the frame's window and
// typed so for the window manager, which frames and focuses it; a menu or
// a tip SDL's own kind of borderless popup.
SDL_Window* CreatePopupWindow(Sdl* s, const BackendPopup& popup, int x, int y, int width,
                              int height) {
    if (popup.kind != BackendPopupKind::Dialog) {
        const Uint32 kind =
            popup.kind == BackendPopupKind::Tooltip ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_POPUP_MENU;
        return sdl.CreateWindow("", x, y, width, height,
                                kind | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
    }
    SDL_Window* window = sdl.CreateWindow(popup.title.c_str(), x, y, width, height,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
    if (!window) return nullptr;
    sdl.SetWindowModalFor(window, s->window);
    SdlX11MarkDialog(window, sdl.GetWindowWMInfo, x, y, width, height);
    SdlX11SetTitle(window, sdl.GetWindowWMInfo, popup.title.c_str());
    sdl.ShowWindow(window);
    return window;
}

}  // namespace

bool SdlPopupArea(Backend* b, BackendRect* area) {
    Sdl* s = SdlSelf(b);
    if (SdlGone()) return false;
    int left = 0, top = 0;
    sdl.GetWindowPosition(s->window, &left, &top);
    const int display = sdl.GetWindowDisplayIndex(s->window);
    SDL_Rect work{0, 0, 0, 0};
    if (display < 0 || sdl.GetDisplayUsableBounds(display, &work) != 0) return false;
    *area = WorkAreaInFrame(BackendRect{work.x, work.y, work.w, work.h}, left, top, s->scale);
    return area->width > 0 && area->height > 0;
}

void SdlPopupShow(Backend* b, const BackendPopup& popup, const PlatSurface& pixels,
                  const BackendRect* rects, int count) {
    Sdl* s = SdlSelf(b);
    if (SdlGone() || pixels.width <= 0 || pixels.height <= 0) return;
    int left = 0, top = 0;
    sdl.GetWindowPosition(s->window, &left, &top);
    const int x = left + DeviceSide(popup.place.x, s->scale);
    const int y = top + DeviceSide(popup.place.y, s->scale);
    const int width = pixels.width, height = pixels.height;
    const bool dialog = popup.kind == BackendPopupKind::Dialog;
    SdlPopup* p = Find(s, popup.id);
    bool whole = count == 0;
    if (!p) {
        SDL_Window* window = CreatePopupWindow(s, popup, x, y, width, height);
        if (!window) return;
        SdlPopup made;
        made.id = popup.id;
        made.window = window;
        made.windowId = sdl.GetWindowID(window);
        made.place = popup.place;
        made.dialog = dialog;
        made.title = popup.title;
        // A menu has the pointer wherever it goes, so that a click anywhere
        // else comes to us (and closes it); the keys stay with the frame.
        made.captured = (popup.kind == BackendPopupKind::Menu ||
                         popup.kind == BackendPopupKind::DropDownMenu) &&
                        sdl.CaptureMouse(SDL_TRUE) == 0;
        s->popups.push_back(std::move(made));
        p = &s->popups.back();
        whole = true;
    } else if (dialog && p->title != popup.title) {
        p->title = popup.title;
        sdl.SetWindowTitle(p->window, popup.title.c_str());
        SdlX11SetTitle(p->window, sdl.GetWindowWMInfo, popup.title.c_str());
    }
    if (p->place.x != popup.place.x || p->place.y != popup.place.y ||
        p->place.width != popup.place.width || p->place.height != popup.place.height) {
        sdl.SetWindowPosition(p->window, x, y);
        sdl.SetWindowSize(p->window, width, height);
        p->place = popup.place;
        whole = true;
    }
    p->pixels.width = pixels.width;
    p->pixels.height = pixels.height;
    p->pixels.pixels = pixels.pixels;
    if (whole) {
        Draw(*p, BackendRect{0, 0, pixels.width, pixels.height});
        return;
    }
    for (int i = 0; i < count; ++i) Draw(*p, rects[i]);
}

void SdlPopupHide(Backend* b, uintptr_t id) {
    Sdl* s = SdlSelf(b);
    auto it = std::find_if(s->popups.begin(), s->popups.end(),
                           [id](const SdlPopup& p) { return p.id == id; });
    if (it == s->popups.end()) return;
    if (!SdlGone()) {
        if (it->captured) sdl.CaptureMouse(SDL_FALSE);
        sdl.DestroyWindow(it->window);
    }
    s->popups.erase(it);
}

void SdlDestroyPopups(Sdl* s) {
    for (SdlPopup& p : s->popups)
        if (!SdlGone()) sdl.DestroyWindow(p.window);
    s->popups.clear();
}

SdlPopup* SdlPopupOf(Sdl* s, Uint32 windowId) {
    for (SdlPopup& p : s->popups)
        if (p.windowId == windowId) return &p;
    return nullptr;
}

void SdlRedrawPopup(SdlPopup& popup) {
    Draw(popup, BackendRect{0, 0, popup.pixels.width, popup.pixels.height});
}

bool SdlPointerOverPopup(Sdl* s) {
    if (s->popups.empty()) return false;
    int x = 0, y = 0, left = 0, top = 0;
    sdl.GetGlobalMouseState(&x, &y);
    sdl.GetWindowPosition(s->window, &left, &top);
    for (const SdlPopup& p : s->popups) {
        const int px = left + DeviceSide(p.place.x, s->scale);
        const int py = top + DeviceSide(p.place.y, s->scale);
        if (x >= px && y >= py && x < px + DeviceSide(p.place.width, s->scale) &&
            y < py + DeviceSide(p.place.height, s->scale))
            return true;
    }
    return false;
}

bool SdlFocusIsOurs(Sdl* s) {
    SDL_Window* focus = sdl.GetKeyboardFocus();
    if (!focus) return false;
    if (focus == s->window) return true;
    for (const SdlPopup& p : s->popups)
        if (p.window == focus) return true;
    return false;
}
