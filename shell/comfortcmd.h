// The Go menu's reading-comfort choices: the night page, compact verses,
// full width, and the reading schedule (by time zone, Israel, outside
// Israel), each a check item beside a stored setting.
#pragma once
#include "platform/api/windows.h"

// Handles one of the choices: 0 = handled, 1 = not one of them.
int DispatchComfortCommand(HWND window, UINT command);

// Makes the check marks follow the settings.
void UpdateComfortChecks();
