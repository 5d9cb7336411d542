// SPDX-License-Identifier: MIT
// Painting the reading view's page into the main window.
#include "app/appstate.h"
#include "index/navigation.h"
#include "index/pagenotice.h"
#include "view/textview.h"

// Draws the page and then the notice over it; `dc` is not handed on to PaintPage and only decides
// whether BeginPaint and EndPaint bracket the work.
void PaintWindow(HDC dc, HWND window, uint32_t flags) {
    PAINTSTRUCT ps;
    const bool began = dc == nullptr;
    if (began) BeginPaint(window, &ps);
    if ((flags & kPaintPage) && AppState.view) {
        PaintPage(AppState.view, (flags & kPaintClear) != 0);
        PaintPageNotice();
    }
    if (began) EndPaint(window, &ps);
}

void RepaintView(HWND window, uint32_t flags) {
    if (!window) window = AppState.mainWindow;
    HDC dc = GetDC(window);
    // Without a dc from GetDC this takes the BeginPaint path, and there is nothing to release
    // afterwards.
    PaintWindow(dc, window, flags);
    if (dc) ReleaseDC(window, dc);
    UpdateScrollBar(window);
}
