// SPDX-License-Identifier: MIT
// The Pocket PC frame of the full-screen dialogs.
#include "app/frame.h"

#include "app/appstate.h"

// Lets SHInitDialog apply the frame first, since it can resize the dialog; only then is the
// rectangle read for the move.
void FrameDialog(HWND dialog, DWORD flags) {
    SHINITDLGINFO info = {};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog;
    info.dwFlags = flags | (FullScreen ? 0 : SHIDIF_DONEBUTTON);
    SHInitDialog(&info);
    if (FullScreen) {
        RECT r = {};
        GetWindowRect(dialog, &r);
        MoveWindow(dialog, r.left, 0, r.right, r.bottom, FALSE);
    }
}
