// The About box (dialog 103) and the update check in the browser.
#pragma once
#include "platform/api/windows.h"

BOOL AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Opens the maker's update page for this version in the browser.
void CheckForUpdates(HWND owner);
