// SPDX-License-Identifier: MIT
// A short notice over the bottom of the page ("Bookmarked (רות ג, ג)"):
// shown at once, gone by itself after kPageNoticeMs or when another is
// shown. It says that a command did its work where nothing else on the
// page changes.
#pragma once
#include <string>

#include "platform/api/windows.h"

enum : UINT_PTR { kPageNoticeTimer = 0x4E07 };
constexpr UINT kPageNoticeMs = 2500;

// Shows `text` (reading order; right to left when `rightToLeft`) over
// the page of `window` and starts the timer that takes it away.
void ShowPageNotice(HWND window, const std::u16string& text, bool rightToLeft);

// The timer's end: the notice goes and the page is drawn without it.
void EndPageNotice(HWND window);

// The notice shown now; empty when none.
const std::u16string& CurrentPageNotice();

// Draws the notice, if any, over the bottom of the reading view; the page
// painting calls it last.
void PaintPageNotice();
