// SPDX-License-Identifier: MIT
// The index dialog (Choose Article): the index, full screen with a scroll bar; a
// tapped article closes it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/appstate.h"
#include "app/resource_ids.h"
#include "platform/api/windows.h"

struct IndexView;

// Dialog template of the index dialog.
enum : int { kChooseSectionDialog = IDD_CHOOSE_SECTION };

// The one state record of the dialog, cleared at every ChooseSection call.
struct ChooseSectionState {
    uint16_t result;  // article to return; starts as the current one
    HWND dialog;
    HDC dc;                    // the dialog's drawing context while it is open
    RECT list;                 // client area less the vertical scroll bar
    IndexView* view;           // owned; none when it could not be made
    const FontSettings* font;  // the dialog's fonts are made from it
    uint16_t mark;             // the row the keys act on (index/indexkeys.h)
    int wheelRest;             // a wheel turn short of a whole row, in 1/120 rows
    bool letterKeyTaken;       // the last key down was a letter the index took
};
extern ChooseSectionState ChooseSectionRecord;

// Runs the dialog modally over `parent`. Returns the tapped article (1..56),
// `current` when the reader pressed OK, or 0 when cancelled.
uint16_t ChooseSection(HINSTANCE instance, HWND parent, uint16_t current, const FontSettings* font);

// Edits the note of verse bookmark `mark` (its index in VerseBookmarks)
// in a dialog over `owner`; true when a note was kept. The shell gives it,
// since the note dialog is the shell's: F2 or the row's menu in the index
// calls it and lays the index out again.
using VerseNoteEditor = bool (*)(HWND owner, size_t mark);
void SetVerseNoteEditor(VerseNoteEditor editor);

// The dialog procedure (exposed for tests).
BOOL ChooseSectionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
