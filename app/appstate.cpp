// SPDX-License-Identifier: MIT
// The program-wide state record and the values beside it.
#include "app/appstate.h"

// Defines the program-wide state; everything starts zero or null except AllowSipInHebrewSearch.
AppStateRecord AppState;
int32_t FullScreen = 0;
int32_t IgnoreActivate = 0;
int32_t AllowSipInHebrewSearch = 1;
HWND TaskbarWindow = nullptr;
