// SPDX-License-Identifier: MIT
// A verse bookmark's note, edited in a small dialog from the index (F2 or
// the row's menu): one line of Hebrew or Latin text, at most 200
// characters. Control characters are left out and a longer note is cut,
// each told in a message box after OK; an empty note takes the note away.
#pragma once
#include <cstddef>

#include "platform/api/windows.h"

// Runs the dialog over `owner` for VerseBookmarks[mark]; true when OK kept
// a note (the bookmark then has it), false when cancelled or there is no
// such bookmark.
bool EditVerseNote(HWND owner, size_t mark);

BOOL VerseNoteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
