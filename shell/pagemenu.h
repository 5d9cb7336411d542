// SPDX-License-Identifier: MIT
// The page's context menu (Shift+F10, the Menu key, the right button): Copy Verse, Copy with
// Citation, Bookmark This Verse, Search for This Word, Go To Verse. Without a selection the verse
// at the top of the page is selected first, so the menu always has a verse to act on.
#pragma once
#include "platform/api/windows.h"

// Opens the menu over the page and carries out what is chosen.
void ShowPageMenu(HWND window);

// WM_CONTEXTMENU: `at` the pointer in screen pixels, where the menu opens
// (a right click inside the page; outside the selection it selects the
// verse clicked first), or -1 from the keyboard: then as ShowPageMenu. A
// click outside the page opens nothing.
void ShowPageMenuAt(HWND window, LPARAM at);

// The menu's commands, also reachable as WM_COMMAND: 1 when `command` is
// one of them (done), 0 when not.
int DispatchPageMenuCommand(HWND window, UINT command);
