// Search over the whole volume and its dialog.
#pragma once
#include "platform/api/windows.h"

// Repeats the search for AppState.SearchString from the reading position.
// 1 = a hit is shown; 0 = the search string is empty or nothing was found.
int SearchAgain(HWND owner);

// Procedure of the search dialog (dialog 115).
BOOL SearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
