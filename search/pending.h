// Calls of the reading window and the main window that the search uses.
// Placeholder declarations until index/navigation.h and shell/mainwnd.h
// declare them; this header then includes those instead.
#pragma once
#include <cstdint>

#include "platform/api/windows.h"

// Paints the reading view into `window` (none: the main window) and
// updates the scroll bar.
void RepaintView(HWND window, uint32_t paintFlags);

// Sets the Bookmark check mark for the current article.
void UpdateBookmarkCheck(HWND window);
