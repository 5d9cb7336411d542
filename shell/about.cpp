// Stand-in until the About box and the update check land.
#include "shell/about.h"

BOOL AboutDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    // Closes at once (cancelled) so that nothing waits on an empty dialog.
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

void CheckForUpdates(HWND) {}
