// SPDX-License-Identifier: MIT
// Internal to the platform layer: what the window manager (user/) offers
// the backends and the tests, beyond what sys/ asks of it (uithread.h).
#pragma once
#include "platform/api/wintypes.h"
#include "platform/sys/uithread.h"  // idle sources, the main window, the backend

// Test seam for MessageBoxW: while a hook is set, MessageBoxW calls it and
// returns its result instead of running the message dialog. Tests use it
// to see what the program asked to show and to answer for the user.
typedef int (*PlatMessageBoxHook)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
void PlatSetMessageBoxHook(PlatMessageBoxHook hook);
