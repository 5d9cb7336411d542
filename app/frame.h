// SPDX-License-Identifier: MIT
// The Pocket PC frame of the program's full-screen dialogs.
#pragma once
#include "platform/api/windows.h"

// The frame of the full-screen dialogs (0x1E): sized to the whole screen
// without a menu bar, input panel down.
constexpr DWORD kFullScreenDialogFrame =
    SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_FULLSCREENNOMENUBAR;

// Gives a dialog its Pocket PC frame (SHInitDialog with `flags`, plus the
// title-bar OK button unless the program runs full screen) and, in full
// screen, moves its top edge to the top of the screen.
void FrameDialog(HWND dialog, DWORD flags);
