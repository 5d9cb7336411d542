// The search dialog: an edit box for the search string and a picture of a
// Hebrew keyboard whose keys type into it.
#include "search/search.h"

BOOL SearchDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
int KeyboardHitTest(HWND, uint16_t, uint16_t) { return 1; }
void InsertKeyLetter(HWND, int) {}
