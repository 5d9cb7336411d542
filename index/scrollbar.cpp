// SPDX-License-Identifier: MIT
// The main window's vertical scroll bar, following the reading view.
#include "app/appstate.h"
#include "index/navigation.h"
#include "view/textview.h"

void UpdateScrollBar(HWND window) {
    TextView* view = AppState.view;
    if (!(AppState.Flags & kFlagScrollBar) || !view) return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = 0;
    info.nMax = view->largestTopLine;
    info.nPos = view->topLine;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}
