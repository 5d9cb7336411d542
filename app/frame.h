// The Pocket PC frame of the program's full-screen dialogs.
#pragma once
#include "platform/api/windows.h"

// Gives a dialog its Pocket PC frame (SHInitDialog with `flags`, plus the
// title-bar OK button unless the program runs full screen) and, in full
// screen, moves its top edge to the top of the screen.
void FrameDialog(HWND dialog, DWORD flags);
