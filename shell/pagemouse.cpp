// SPDX-License-Identifier: MIT
// The left button on the reading page (see pagemouse.h).
#include "shell/pagemouse.h"

#include <cstdlib>

#include "app/appstate.h"
#include "index/navigation.h"
#include "view/selection.h"
#include "view/textview.h"

namespace {

// Pixels the pointer moves with the button held before a press is a drag.
constexpr int kDragSlop = 4;

struct Press {
    bool held = false;
    bool dragging = false;
    int x = 0, y = 0;
    uint16_t topBefore = 0;  // the page's top line before the press turned it
    DWORD doubleAt = 0;      // when the last double click came, 0 for none
    int doubleX = 0, doubleY = 0;
};
Press g_press;

int PointX(LPARAM l) { return static_cast<SHORT>(LOWORD(l)); }
int PointY(LPARAM l) { return static_cast<SHORT>(HIWORD(l)); }

void Show(HWND window) {
    RepaintView(window, kPaintAll);
    UpdateScrollBar(window);
}

// Undoes the page turn of the press that began this gesture.
void GiveTurnBack(TextView* view) {
    if (view->topLine != g_press.topBefore)
        ScrollRows(view, g_press.topBefore - view->topLine, 0, 0);
}

bool IsTripleClick(int x, int y) {
    return g_press.doubleAt != 0 && GetTickCount() - g_press.doubleAt <= GetDoubleClickTime() &&
           std::abs(x - g_press.doubleX) <= kDragSlop && std::abs(y - g_press.doubleY) <= kDragSlop;
}

}  // namespace

void PagePress(HWND window, WPARAM wParam, LPARAM lParam) {
    TextView* view = AppState.view;
    if (!view) return;
    const int x = PointX(lParam), y = PointY(lParam);
    if (IsTripleClick(x, y)) {
        g_press.doubleAt = 0;
        if (SelectVersesAtPoints(view, y, y)) Show(window);
        return;
    }
    g_press = Press{true, false, x, y, view->topLine};
    TapPage(window, wParam, lParam);
}

void PageDoubleClick(HWND window, LPARAM lParam) {
    TextView* view = AppState.view;
    if (!view) return;
    const int x = PointX(lParam), y = PointY(lParam);
    GiveTurnBack(view);
    g_press.held = false;
    g_press.doubleAt = GetTickCount();
    if (g_press.doubleAt == 0) g_press.doubleAt = 1;
    g_press.doubleX = x;
    g_press.doubleY = y;
    SelectWordAtPoint(view, x, y);
    Show(window);
}

void PageMove(HWND window, WPARAM wParam, LPARAM lParam) {
    TextView* view = AppState.view;
    if (!view || !g_press.held || !(wParam & 1)) return;
    const int x = PointX(lParam), y = PointY(lParam);
    if (!g_press.dragging) {
        if (std::abs(x - g_press.x) <= kDragSlop && std::abs(y - g_press.y) <= kDragSlop) return;
        g_press.dragging = true;
        GiveTurnBack(view);
    }
    if (SelectDraggedText(view, g_press.x, g_press.y, x, y)) Show(window);
}

void PageRelease() { g_press.held = g_press.dragging = false; }
