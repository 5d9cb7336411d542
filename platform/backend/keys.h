// SPDX-License-Identifier: MIT
// Internal to the backends: what a key press means to the program, as plain
// functions of keysyms (the numbers of X11/keysym.h, which X11 and the
// xkb keymaps of Wayland share). The X11 backend reads keysyms from its
// events; the SDL backend turns its key codes into keysyms first, so both
// map keys through the one table here. Tested without a display.
#pragma once
#include <string>

// The virtual key (VK_*) of a key press, 0 for keys the program does not
// use. `current` is the keysym the keyboard's state gives (Num Lock, Shift,
// the active layout); `base` is the key's keysym in the first group without
// modifiers. Keypad keys follow `current` (Num Lock decides between digits
// and arrows); every other key follows `base`, so that Ctrl+letter
// shortcuts keep working while a Hebrew layout is active, as long as a
// Latin one is the first group.
int KeysymVirtualKey(unsigned long current, unsigned long base);

// The keysym Ctrl and Alt shortcuts match a key by, as web browsers do:
// the key's keysym in the first layout group (`groups[0]`) unless it is a
// letter of another script, which gives no virtual key; then the first
// group whose keysym gives one (a Latin layout after a Hebrew one); then
// the keysym a US keyboard has at the key's place (`usKey`, 0 when not
// known). `groups` holds the key's keysym at the first level of each group
// the keyboard has, first group first. So Ctrl+F finds the font dialog on
// the key that types כ under an Israeli layout alone, and under a Russian
// one.
unsigned long ShortcutKeysym(const unsigned long* groups, int count, unsigned long usKey);

// The keysym a US keyboard has at evdev key code `keycode` (the X11 key
// code; the Linux scan code plus 8), for letters, digits and the
// punctuation keys among them; 0 elsewhere.
unsigned long UsKeysymAtKeycode(int keycode);

// Whether the key is F1 or Help (and no Ctrl or Alt is held: the caller
// checks those).
bool IsHelpKeysym(unsigned long base);

// The character a keysym types as UTF-8 ("" for keys that type nothing):
// Unicode keysyms, Latin-1 and Hebrew. Used when no input method is open;
// with one, the input method's own text is taken.
std::string KeysymText(unsigned long keysym);

// Whether UTF-8 text from a key press is something to type: not empty and
// not a control character (Ctrl+letter, Backspace, Delete, Escape).
bool IsTypedText(const std::string& utf8);
