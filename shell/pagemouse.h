// SPDX-License-Identifier: MIT
// The left button on the reading page: a tap follows a link or turns the
// page; a drag selects the verses it passes over; a double click selects
// the word under the pointer and a third click its verse. A tap that turns
// out to be the start of a drag or of a double click gives its page turn
// back, so selecting never moves the page.
#pragma once
#include "platform/api/windows.h"

// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_MOUSEMOVE and WM_LBUTTONUP of the
// main window.
void PagePress(HWND window, WPARAM wParam, LPARAM lParam);
void PageDoubleClick(HWND window, LPARAM lParam);
void PageMove(HWND window, WPARAM wParam, LPARAM lParam);
void PageRelease();
