// SPDX-License-Identifier: MIT
// The reader's keys and wheel beyond the main window's key table: the
// accelerator table (every key the Go menu's labels name, and the zoom
// keys), the text size steps and the wheel over the page.
#pragma once
#include <cstdint>

#include "platform/api/windows.h"

// Commands of the zoom keys (Ctrl+plus, Ctrl+minus, Ctrl+0) and of Ctrl
// with the wheel. They are not on the menu.
enum : uint16_t {
    kCmdZoomIn = 40101,
    kCmdZoomOut = 40102,
    kCmdZoomReset = 40103,
};

// The size Ctrl+0 goes back to: the view's default size, also in the font
// dialog's list.
constexpr int32_t kZoomResetSize = 16;

// The program's accelerator table: built from the Go menu's own labels, so
// that a label and its key never disagree, and the zoom keys. Null without
// a menu.
HACCEL CreateReaderAccelerators(HMENU goMenu);

// Steps the text size to the next (> 0) or previous (< 0) size of the font
// dialog's list, or back to kZoomResetSize (0); the page is laid out again
// at once and the size kept like one chosen in the dialog. 1 when the size
// changed.
int ZoomText(int step);

// WM_MOUSEWHEEL on the main window: the page scrolls by the desktop's lines
// a notch; with Ctrl held the text zooms a step a notch.
void OnMainWindowWheel(HWND window, WPARAM wParam);
