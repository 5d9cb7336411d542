// SPDX-License-Identifier: MIT
// The Xlib display under an SDL window, read through SDL's window-manager info.
#include "platform/backend/sdl/sdl_x11.h"

#include <SDL_syswm.h>

#include <cstring>
#include <initializer_list>

#include "platform/sys/xlib.h"

namespace {

// What SDL knows of the window on X11; false when it is not on X11.
bool X11Info(SDL_Window* window, void* get_info, SDL_SysWMinfo* info) {
    auto call = reinterpret_cast<decltype(&SDL_GetWindowWMInfo)>(get_info);
    SDL_VERSION(&info->version);
    return call && call(window, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

void* SdlX11Display(SDL_Window* window, void* get_info) {
    SDL_SysWMinfo info;
    return X11Info(window, get_info, &info) ? info.info.x11.display : nullptr;
}

void SdlX11SetTitle(SDL_Window* window, void* get_info, const char* utf8) {
    SDL_SysWMinfo info;
    if (!X11Info(window, get_info, &info) || !PlatLoadXlib()) return;
    Display* display = info.info.x11.display;
    const Atom utf8String = xlib.InternAtom(display, "UTF8_STRING", False);
    const Atom netWmName = xlib.InternAtom(display, "_NET_WM_NAME", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    const int length = static_cast<int>(std::strlen(utf8));
    for (const Atom property : {static_cast<Atom>(XA_WM_NAME), netWmName})
        xlib.ChangeProperty(display, info.info.x11.window, property, utf8String, 8, PropModeReplace,
                            bytes, length);
    xlib.Flush(display);
}

void SdlX11MarkDialog(SDL_Window* window, void* get_info, int x, int y, int width, int height) {
    SDL_SysWMinfo info;
    if (!X11Info(window, get_info, &info) || !PlatLoadXlib()) return;
    Display* display = info.info.x11.display;
    const Atom type = xlib.InternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    long dialog = static_cast<long>(xlib.InternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    xlib.ChangeProperty(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dialog), 1);
    // Modal as well, beside the states SDL gave it: SDL's own modal call
    // names only the window it stands over.
    const Atom state = xlib.InternAtom(display, "_NET_WM_STATE", False);
    long modal = static_cast<long>(xlib.InternAtom(display, "_NET_WM_STATE_MODAL", False));
    xlib.ChangeProperty(display, info.info.x11.window, state, XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<unsigned char*>(&modal), 1);
    // Its place is the dialog's own (static gravity): the frame goes round
    // it instead of starting there.
    if (XSizeHints* hints = xlib.AllocSizeHints()) {
        hints->flags = USPosition | PSize | PMinSize | PMaxSize | PWinGravity;
        hints->x = x;
        hints->y = y;
        hints->width = hints->min_width = hints->max_width = width;
        hints->height = hints->min_height = hints->max_height = height;
        hints->win_gravity = StaticGravity;
        xlib.SetWMNormalHints(display, info.info.x11.window, hints);
        xlib.Free(hints);
    }
    xlib.Flush(display);
}
