// Stand-in until the font dialog lands.
#include "shell/fontdialog.h"

BOOL FontDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    // Closes at once (cancelled) so that nothing waits on an empty dialog.
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
