// Stand-in until the search engine lands: nothing is searched yet.
#include "search/search.h"

int SearchAgain(HWND) { return 0; }

BOOL SearchDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
