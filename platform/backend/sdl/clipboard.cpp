// SPDX-License-Identifier: MIT
// The desktop clipboard through SDL: plain text only (SDL has no way to
// offer Rich Text). On an X display the program's own selection owner
// serves the clipboard instead; this is the way under Wayland.
#include "platform/backend/sdl/sdl.h"

void SdlSetClipboard(Backend*, const std::string* text, const std::string*) {
    if (SdlGone()) return;
    sdl.SetClipboardText(text ? text->c_str() : "");
}

bool SdlGetClipboardText(Backend*, std::string* text) {
    if (SdlGone() || !sdl.HasClipboardText()) return false;
    char* t = sdl.GetClipboardText();
    if (!t) return false;
    if (text) *text = t;
    sdl.free(t);
    return true;
}
