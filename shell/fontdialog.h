// The Choose Font dialog (dialog 105); its parameter is the FontSettings
// record to edit. Ends with 1 when the reader pressed OK.
#pragma once
#include "platform/api/windows.h"

BOOL FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
