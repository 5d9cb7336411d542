// Stand-in until the font dialog lands.
#include "shell/fontdialog.h"

BOOL FontDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
