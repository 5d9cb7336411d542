// SPDX-License-Identifier: MIT
// The Go menu's reading-comfort choices: the night page, compact verses,
// full width, and the reading schedule (by time zone, Israel, outside
// Israel), each a check item beside a stored setting.
#pragma once
#include "platform/api/windows.h"

// Handles one of the choices: 0 = handled, 1 = not one of them.
int DispatchComfortCommand(HWND window, UINT command);

// Makes the check marks follow the settings, and the dialogs the page.
void UpdateComfortChecks();

// WM_SIZE of the main window: keeps the screen's size for the next start
// when the window is a desktop window.
void NoteWindowSize();

// The desktop window's place and states into Comfort (a desktop start
// only), for the settings to carry to the next start.
void NoteWindowPlace();
