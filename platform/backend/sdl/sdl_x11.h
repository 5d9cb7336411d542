// SPDX-License-Identifier: MIT
// Internal to the SDL backend: the Xlib display under an SDL window. Kept
// apart because SDL's window-manager header brings in the X11 headers,
// whose macros (None, KeyPress, ...) clash with the backend's names.
#pragma once
#include <SDL.h>

// The window's X Display*, or null when it is not on X11. `get_info` is
// SDL_GetWindowWMInfo as loaded from the library.
void* SdlX11Display(SDL_Window* window, void* get_info);

// Writes the window's title to WM_NAME and _NET_WM_NAME in UTF-8 when it is
// on X11. SDL converts a title to the process's character set first, and
// in the C locale it writes anything past ASCII as raw bytes into WM_NAME
// and leaves _NET_WM_NAME as it was.
void SdlX11SetTitle(SDL_Window* window, void* get_info, const char* utf8);

// Types the window as a modal dialog (_NET_WM_WINDOW_TYPE_DIALOG,
// _NET_WM_STATE_MODAL) when it is on X11, before it is shown: SDL types its
// windows as normal ones.
// x, y, width, height: its place on the desktop and its one size.
void SdlX11MarkDialog(SDL_Window* window, void* get_info, int x, int y, int width, int height);
