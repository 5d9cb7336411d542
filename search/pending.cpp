// Weak stand-ins for RepaintView and UpdateBookmarkCheck: the real ones
// (reading window, main window) replace them at link time once they exist.
#include "search/pending.h"

__attribute__((weak)) void RepaintView(HWND, uint32_t) {}
__attribute__((weak)) void UpdateBookmarkCheck(HWND) {}
