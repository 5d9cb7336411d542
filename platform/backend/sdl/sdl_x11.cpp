// SPDX-License-Identifier: MIT
// The Xlib display under an SDL window, read through SDL's window-manager info.
#include "platform/backend/sdl/sdl_x11.h"

#include <SDL_syswm.h>

void* SdlX11Display(SDL_Window* window, void* get_info) {
    auto call = reinterpret_cast<decltype(&SDL_GetWindowWMInfo)>(get_info);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!call || !call(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
