// SPDX-License-Identifier: MIT
// The text each top-level window shows, kept from the draw observer's
// reports (see textlayer.h).
#pragma once
#include "platform/a11y/textlayer.h"
#include "platform/api/windows.h"

namespace a11y {

// Starts or stops keeping the shown text.
void StartShownText();
void StopShownText();
// The layer of a top-level window, or null before it drew any text.
const TextLayer* ShownTextOf(HWND topLevel);
// Forgets a window's layer (it is going away).
void ForgetShownText(HWND topLevel);

}  // namespace a11y
