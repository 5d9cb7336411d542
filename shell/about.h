// SPDX-License-Identifier: MIT
// The About box (dialog 103) with its link to the maker's web site, and
// Check For Updates, which opens the maker's update page in the browser
// with the program's identity and version in the query.
#pragma once
#include "app/resource_ids.h"
#include "platform/api/windows.h"

// The owner-drawn link button of dialog 103.
enum : int { kAboutLinkButton = IDC_ABOUT_LINK };

// The maker's web site without its last slash (VELMORA_HOME_URL at
// configure time), shared by the link and the update address.
extern const WCHAR kMakerHome[];        // u"https://velmora.example.org"
extern const WCHAR kMakerSite[];        // the web site the link button shows and opens
extern const WCHAR kProgramIdentity[];  // u"Quillane/Velmora"

// The link button's font while the About box is open, or none.
extern HFONT AboutLinkFont;

BOOL AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HFONT CreateLinkFont(HWND dialog);
void DrawLinkButton(HWND dialog, WPARAM id, const DRAWITEMSTRUCT* item);

// Opens the update page for this version in the browser.
void CheckForUpdates(HWND owner);

// The update address for `identity` in `buffer` (`size` units, with its
// 0): the fixed beginning up to "?p=arm/", the identity escaped (a space
// becomes '+'; digits, ASCII letters, '.' and '/' stay; every other unit
// becomes '%' and its code in upper-case hex, at least two digits), then
// "&v=" and the version (1.84a). Returns its length, or 0 (and an empty
// buffer) when it would not fit.
int BuildUpdateAddress(WCHAR* buffer, int size, const WCHAR* identity);

// Hands `address` to the desktop's browser; the result is not checked.
void OpenUrl(HWND owner, const WCHAR* address);
