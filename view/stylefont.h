// SPDX-License-Identifier: MIT
// The font of a record style, shared by the reading view and the index:
// the chosen face (the desktop's serif Hebrew face when none is chosen), a
// quarter larger for large text and a quarter smaller for small text (20
// and 14 pixels when no size is chosen), bold for bold.
#pragma once
#include <cstdint>

#include "app/appstate.h"
#include "platform/api/windows.h"

// Fills `font` for the font key `key` (style bits kStyleLarge, kStyleSmall
// and kStyleBold) under the settings `settings`.
void StyleLogFont(const FontSettings& settings, uint8_t key, LOGFONTW* font);
