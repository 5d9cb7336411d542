// SPDX-License-Identifier: MIT
// The Go To dialog: a verse reference typed in Hebrew or English (or on
// the Hebrew keyboard picture) opens its article with the verse at the top
// and the verses selected. A reference that does not parse or points
// nowhere is told in a message box and the dialog stays open with the
// text selected, the place unchanged.
#pragma once
#include "platform/api/windows.h"

BOOL GoToDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The message box text for a refused reference, in the interface language.
const WCHAR* GoToRefusal(const WCHAR* typed);
