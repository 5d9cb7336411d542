// SPDX-License-Identifier: MIT
// SDL key codes as keysyms. SDL names a key that types a character by that
// character, which for ASCII is also its keysym; the other keys the
// program uses are listed here.
#include <X11/keysym.h>

#include "platform/backend/sdl/sdl.h"

namespace {

struct KeyRow {
    SDL_Keycode key;
    unsigned long keysym;
};

constexpr KeyRow kKeys[] = {
    {SDLK_RETURN, XK_Return},
    {SDLK_KP_ENTER, XK_KP_Enter},
    {SDLK_ESCAPE, XK_Escape},
    {SDLK_BACKSPACE, XK_BackSpace},
    {SDLK_TAB, XK_Tab},
    {SDLK_PAGEUP, XK_Prior},
    {SDLK_PAGEDOWN, XK_Next},
    {SDLK_END, XK_End},
    {SDLK_HOME, XK_Home},
    {SDLK_LEFT, XK_Left},
    {SDLK_UP, XK_Up},
    {SDLK_RIGHT, XK_Right},
    {SDLK_DOWN, XK_Down},
    {SDLK_INSERT, XK_Insert},
    {SDLK_DELETE, XK_Delete},
    {SDLK_KP_PLUS, XK_KP_Add},
    {SDLK_KP_MINUS, XK_KP_Subtract},
    {SDLK_KP_0, XK_KP_0},
    {SDLK_LSHIFT, XK_Shift_L},
    {SDLK_RSHIFT, XK_Shift_R},
    {SDLK_LCTRL, XK_Control_L},
    {SDLK_RCTRL, XK_Control_R},
    {SDLK_LALT, XK_Alt_L},
};

}  // namespace

unsigned long SdlKeysym(SDL_Keycode key) {
    for (const KeyRow& row : kKeys)
        if (row.key == key) return row.keysym;
    if (key == SDLK_APPLICATION) return XK_Menu;  // the Menu key
    if (key >= SDLK_F1 && key <= SDLK_F12) return XK_F1 + static_cast<unsigned long>(key - SDLK_F1);
    // Space, the digits, the lower-case letters, '=', '+' and '-'.
    if (key >= SDLK_SPACE && key <= SDLK_z) return static_cast<unsigned long>(key);
    // A letter of another layout (SDL names it by its character): the
    // Unicode keysym.
    if (key > 0x7F && !(key & SDLK_SCANCODE_MASK))
        return 0x01000000ul + static_cast<unsigned long>(key);
    return 0;
}

unsigned long SdlUsKeysym(SDL_Scancode place) {
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z)
        return XK_a + static_cast<unsigned long>(place - SDL_SCANCODE_A);
    if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9)
        return XK_1 + static_cast<unsigned long>(place - SDL_SCANCODE_1);
    switch (place) {
    case SDL_SCANCODE_0:
        return XK_0;
    case SDL_SCANCODE_SEMICOLON:
        return XK_semicolon;
    case SDL_SCANCODE_APOSTROPHE:
        return XK_apostrophe;
    case SDL_SCANCODE_COMMA:
        return XK_comma;
    case SDL_SCANCODE_PERIOD:
        return XK_period;
    case SDL_SCANCODE_SLASH:
        return XK_slash;
    default:
        return 0;
    }
}
