// SPDX-License-Identifier: MIT
// SDL key codes as keysyms. SDL names a key that types a character by that
// character, which for ASCII is also its keysym; the other keys the
// program uses are listed here. SDL scan codes as the desktop's hardware
// key codes.
#include <X11/keysym.h>

#include <cstring>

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

// The Linux input (evdev) code of a key's place, as the kernel numbers
// the keys of a PC keyboard: the letter and digit rows by their US
// letters, the other keys one by one.
struct KeyRun {
    int first;  // the evdev code of the row's first key
    const char* keys;
};
constexpr KeyRun kLetterRows[] = {
    {2, "1234567890"}, {16, "qwertyuiop"}, {30, "asdfghjkl"}, {44, "zxcvbnm"}};

struct PlaceRow {
    SDL_Scancode place;
    int evdev;
};
constexpr PlaceRow kPlaces[] = {
    {SDL_SCANCODE_ESCAPE, 1},        {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},       {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},          {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},        {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},   {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},       {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_COMMA, 51},        {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},        {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},  {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},        {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},         {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},         {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},         {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},         {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},         {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},         {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},          {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, 96},     {SDL_SCANCODE_RCTRL, 97},
    {SDL_SCANCODE_KP_DIVIDE, 98},    {SDL_SCANCODE_PRINTSCREEN, 99},
    {SDL_SCANCODE_RALT, 100},        {SDL_SCANCODE_HOME, 102},
    {SDL_SCANCODE_UP, 103},          {SDL_SCANCODE_PAGEUP, 104},
    {SDL_SCANCODE_LEFT, 105},        {SDL_SCANCODE_RIGHT, 106},
    {SDL_SCANCODE_END, 107},         {SDL_SCANCODE_DOWN, 108},
    {SDL_SCANCODE_PAGEDOWN, 109},    {SDL_SCANCODE_INSERT, 110},
    {SDL_SCANCODE_DELETE, 111},      {SDL_SCANCODE_KP_EQUALS, 117},
    {SDL_SCANCODE_PAUSE, 119},       {SDL_SCANCODE_LGUI, 125},
    {SDL_SCANCODE_RGUI, 126},        {SDL_SCANCODE_APPLICATION, 127},
};

int EvdevCode(SDL_Scancode place) {
    if (place >= SDL_SCANCODE_F1 && place <= SDL_SCANCODE_F10)
        return 59 + static_cast<int>(place - SDL_SCANCODE_F1);
    char us = 0;
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z)
        us = static_cast<char>('a' + (place - SDL_SCANCODE_A));
    else if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9)
        us = static_cast<char>('1' + (place - SDL_SCANCODE_1));
    else if (place == SDL_SCANCODE_0)
        us = '0';
    if (us)
        for (const KeyRun& row : kLetterRows)
            if (const char* at = std::strchr(row.keys, us)) return row.first + int(at - row.keys);
    for (const PlaceRow& row : kPlaces)
        if (row.place == place) return row.evdev;
    return 0;
}

}  // namespace

int SdlX11Keycode(SDL_Scancode place) {
    // An X server on evdev numbers a key by its evdev code and 8.
    constexpr int kEvdevOffset = 8;
    const int code = EvdevCode(place);
    return code ? code + kEvdevOffset : 0;
}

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
