// Stand-in until the About box and the update check land.
#include "shell/about.h"

BOOL AboutDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void CheckForUpdates(HWND) {}
