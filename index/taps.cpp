// SPDX-License-Identifier: MIT
// Taps on the reading page: its links, the back link, and turning the page
// by the half of the page tapped.
#include "app/appstate.h"
#include "index/history.h"
#include "index/navigation.h"
#include "view/textview.h"

namespace {

// Page step of a tap from its three-bit field of Flags: 2 or 4 mean
// half a page, anything else a page less one line; never negative.
int PageStep(TextView* view, uint32_t field) {
    int lines = view->linesPerPage;
    int step = (field == 2 || field == 4) ? lines / 2 : lines - 1;
    return step < 0 ? -step : step;
}

}  // namespace

bool FollowLink(HWND window, uint16_t target) {
    TextView* view = AppState.view;
    if (!view || target == 0) return false;
    if (target != kBackLinkTarget) {
        OpenArticle(window, target, 0, kRecordHistory);
        return true;
    }
    // The back link is the history's last step when the two agree; it
    // takes one step only, and goes.
    const HistoryPlace* last =
        History.backCount > 0 ? &History.back[History.backCount - 1] : nullptr;
    if (last && last->article == AppState.PreviousLesson &&
        last->topLine == AppState.PreviousPosition && GoBack(window) == 0) {
        AppState.PreviousLesson = 0;
        view->viewFlags &= static_cast<uint16_t>(~kViewShowBackLink);
        RepaintView(window, kPaintAll);
    } else if (AppState.PreviousLesson != 0) {
        ++History.paused;
        OpenArticle(window, AppState.PreviousLesson, AppState.PreviousPosition, kForgetHistory);
        --History.paused;
    }
    return true;
}

int TapPage(HWND window, WPARAM, LPARAM lParam) {
    TextView* view = AppState.view;
    if (!view) return 0;
    const int x = LOWORD(lParam);
    const int y = HIWORD(lParam);
    const int g = PageGutter();
    if (x < view->x - g || x > view->x + view->width + g || y < view->y - g ||
        y > view->y + view->height + g)
        return 0;

    if (FollowLink(window, HitTestLink(view, x, y))) return 1;

    if (!(AppState.Flags & kFlagTapTurnsPage)) return 0;
    int coordinate, start, size;
    if (AppState.Flags & kFlagTapUpperLower) {
        coordinate = y, start = view->y, size = view->height;
    } else {
        coordinate = x, start = view->x, size = view->width;
    }
    const int middle = start + size / 2;
    int step = PageStep(view, (AppState.Flags & kFlagTapPageStep) >> 24);
    if (coordinate < middle) step = -step;
    ScrollRows(view, step, 1, 1);
    UpdateScrollBar(window);
    return 1;
}
