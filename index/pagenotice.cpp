// SPDX-License-Identifier: MIT
// The page's short notice (see pagenotice.h).
#include "index/pagenotice.h"

#include <algorithm>

#include "app/appstate.h"
#include "app/palette.h"
#include "index/navigation.h"
#include "view/textview.h"

namespace {

// Keeps one short message and draws it as a filled box over the bottom of the reading view.
// Showing a message stores it, starts a timer and repaints; ending it stops the timer, empties the
// text and repaints, so an empty text stands for no notice. The drawing runs from PaintWindow
// after the page itself, on the view's own dc.
struct Notice {
    std::u16string text;
    bool rightToLeft = false;
};
Notice notice;

}  // namespace

void ShowPageNotice(HWND window, const std::u16string& text, bool rightToLeft) {
    notice.text = text;
    notice.rightToLeft = rightToLeft;
    // SetTimer with an id already running on this window replaces that timer, so a second notice
    // gets its full time, not the rest of the first one's.
    SetTimer(window, kPageNoticeTimer, kPageNoticeMs, nullptr);
    RepaintView(window, kPaintAll);
}

void EndPageNotice(HWND window) {
    KillTimer(window, kPageNoticeTimer);
    if (notice.text.empty()) return;
    notice.text.clear();
    RepaintView(window, kPaintAll);
}

const std::u16string& CurrentPageNotice() { return notice.text; }

void PaintPageNotice() {
    TextView* view = AppState.view;
    if (notice.text.empty() || !view || !view->dc) return;
    HDC dc = view->dc;
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | (notice.rightToLeft ? DT_RTLREADING : 0);
    const int count = static_cast<int>(notice.text.size());
    RECT measure{0, 0, view->width, view->height};
    DrawTextW(dc, notice.text.c_str(), count, &measure, format | DT_CALCRECT);
    // A text 100 wide gets a box of 116, eight on either side; a long one stops two short of each
    // edge of the view.
    const int32_t width = std::min<int32_t>(measure.right - measure.left + 16, view->width - 4);
    const int32_t height = measure.bottom - measure.top + 10;
    RECT r;
    r.left = view->x + (view->width - width) / 2;
    r.right = r.left + width;
    r.bottom = view->y + view->height - 2;
    r.top = r.bottom - height;
    const PagePalette& palette = CurrentPalette();
    DrawNestedFrames(dc, &r, palette.highlightText, 1);
    if (HBRUSH back = CreateSolidBrush(palette.highlightBack)) {
        FillRect(dc, &r, back);
        DeleteObject(back);
    }
    SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, palette.highlightText);
    DrawTextW(dc, notice.text.c_str(), count, &r, format | DT_CENTER | DT_VCENTER);
    SetTextColor(dc, colour);
    if (previous) SelectObject(dc, previous);
}
