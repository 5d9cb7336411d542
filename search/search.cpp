// Stand-in until the search engine lands: nothing is searched yet.
#include "search/search.h"

int SearchAgain(HWND) { return 0; }

BOOL SearchDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    // Closes at once (cancelled) so that nothing waits on an empty dialog.
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
