// SPDX-License-Identifier: MIT
#include "index/navigation.h"

#include "app/appstate.h"
#include "app/notify.h"
#include "app/settings.h"
#include "app/uistring.h"
#include "calendar/thisweek.h"
#include "content/book.h"
#include "view/textview.h"

namespace {

// Line-table capacity the reading view starts with.
constexpr uint16_t kLineCapacity = 100;

// Page step of a tap from its three-bit field of Flags: 2 or 4 mean
// half a page, anything else a page less one line; never negative.
int PageStep(TextView* view, uint32_t field) {
    // With 21 lines on the page, field 2 or 4 gives 10 and any other value gives 20, which keeps
    // one line of the old page in sight.
    int lines = view->linesPerPage;
    int step = (field == 2 || field == 4) ? lines / 2 : lines - 1;
    // A page of 0 lines makes `lines - 1` equal -1. It becomes 1 here, because TapPage negates the
    // step for a backward tap and a negative one would turn the wrong way.
    return step < 0 ? -step : step;
}

// This only changes the flag and paints nothing. Both callers set it before they give the view its
// text.
void SetBackLinkShown(TextView* view, bool shown) {
    if (shown)
        view->viewFlags |= kViewShowBackLink;
    else
        view->viewFlags &= static_cast<uint16_t>(~kViewShowBackLink);
}

// The stored gutter as the page can be laid out with it: never negative,
// and never so large that the arithmetic around the page overflows (the
// stored value itself is kept).
int Gutter() {
    const int32_t g = AppState.SurroundingGutter;
    return g < 0 ? 0 : g > 0x7FFF ? 0x7FFF : g;
}

}  // namespace

// The registry is read only when the time zone is not Israel's, so the stored value can add the
// Israel schedule but cannot switch it off.
bool IsInIsrael() { return IsIsraelTimeZone() || ReadRegistryNumber(kMakerKey, u"Israel", 0) != 0; }

uint16_t ThisWeekArticle(AbsoluteDay today) { return ThisWeekArticleFor(today, IsInIsrael()); }

void MakeArticleCurrent(uint16_t article, bool recompute) {
    if (article != 0) {
        AppState.Flags |= kFlagExplicitArticle;
        // Choosing the article that is already current keeps LastPosition. The explicit mark above
        // is set either way.
        if (article != AppState.Lesson) {
            AppState.Lesson = article;
            AppState.LastPosition = 0;
        }
        return;
    }
    if ((AppState.Flags & kFlagExplicitArticle) && !recompute) return;

    GregorianDate today = LocalToday();
    uint16_t week = ThisWeekArticle(GregorianToAbsolute(today.month, today.day, today.year));
    // A week whose portion has no article opens article 1 at its top, also
    // when the stored article was none.
    if (week != AppState.Lesson || ArticleOrFirst(week) != week) {
        AppState.LastPosition = 0;
        AppState.Lesson = ArticleOrFirst(week);
    }
    // With the mark cleared, later calls with article 0 follow the calendar again instead of
    // returning early.
    AppState.Flags &= ~kFlagExplicitArticle;
}

// The gutter is dropped separately for each axis that is not larger than twice its size. For a 240
// x 320 client, gutter 10 and a 26-pixel bar at the top, the result is left 10, top 36, right 230,
// bottom 310; with the bar at the bottom, top is 10 and bottom 284. A client no taller than the
// bar gives a height of zero or less, which ResizeReadingView ignores.
RECT ReadingViewRect(int width, int height) {
    const int g = Gutter();
    const int m = AppState.barHeight;
    RECT r;
    r.left = width > 2 * g ? g : 0;
    r.top = height > 2 * g ? g : 0;
    if (!AppState.MenuBarOnBottom) r.top += m;
    const int w = width > 2 * g ? width - 2 * g : width;
    const int h = (height > 2 * g ? height - 2 * g : height) - m;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

// AppState.Lesson and LastPosition must be set beforehand, since they select the text and its top
// line. The drawing context is released here only when no view was made. AppState.view is already
// set when the text is loaded, so after a result of 2 the view exists without an article.
int CreateReadingView(HWND window) {
    HDC dc = GetDC(window);
    RECT client = {};
    GetClientRect(window, &client);
    RECT page = ReadingViewRect(client.right - client.left, client.bottom - client.top);
    TextView* view = CreateTextView(dc, &page, &AppState.font, kLineCapacity);
    AppState.view = view;
    if (!view) {
        if (dc) ReleaseDC(window, dc);
        return 1;
    }
    ArticleText* text = reinterpret_cast<ArticleText*>(LoadBookText(AppState.Lesson, nullptr));
    if (!text) {
        MessageBoxW(window, LoadUiString(IDS_RESOURCE_MISSING, u"Resource not found").text,
                    LoadUiString(IDS_ERROR, u"Error").text, MB_ICONEXCLAMATION | MB_OK);
        return 2;
    }
    SetBackLinkShown(view, AppState.PreviousLesson != 0);
    SetViewText(view, text, 0);
    // The stored top line must be in place before UpdateScrollBar, which reads it for the thumb
    // position.
    view->topLine = AppState.LastPosition;
    UpdateScrollBar(window);
    return 0;
}

void ResizeReadingView(HWND window, LPARAM size) {
    TextView* view = AppState.view;
    if (!view) return;
    RECT r = ReadingViewRect(LOWORD(size), HIWORD(size));
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // An unchanged size returns before the view is resized. The next test drops sizes that leave
    // no room for a page, such as a client of height 0.
    if (width == view->width && height == view->height) return;
    if (width <= 0 || height <= 0) return;
    ResizeTextView(view, width, height);
    UpdateScrollBar(window);
}

int OpenArticle(HWND window, uint16_t article, uint16_t topLine, int recordHistory) {
    TextView* view = AppState.view;
    if (!view) return 1;
    // MakeArticleCurrent overwrites both Lesson and Flags, so they are kept here to be put back if
    // the text cannot be loaded.
    const uint16_t formerArticle = AppState.Lesson;
    const uint32_t formerFlags = AppState.Flags;
    AppState.PreviousLesson = recordHistory ? formerArticle : 0;
    // The top line has to be taken while the view still holds the article being left; further down
    // it is replaced by the new one.
    AppState.PreviousPosition = view->topLine;
    SetBackLinkShown(view, recordHistory != 0);
    // Passing true makes article 0 select this week's article even when an explicit choice was in
    // force.
    MakeArticleCurrent(article, true);
    ArticleText* text = reinterpret_cast<ArticleText*>(LoadBookText(AppState.Lesson, nullptr));
    if (!text) {
        AppState.Lesson = formerArticle;
        AppState.Flags = formerFlags;
        return 1;
    }
    SetViewText(view, text, 1);
    view->topLine = topLine;
    // The repaint clears and paints the page and also updates the scroll bar. The announcement
    // comes last, when the new article is already in the view.
    RepaintView(window, kPaintAll);
    NotifyArticleChanged(window);
    return 0;
}

// The sum is an int so that article 1 with step -1 gives 0 and wraps to the last article. Any
// overshoot lands on the first or last article, not on a remainder. The back link is cleared, as
// no history is recorded.
int StepArticle(HWND window, int step) {
    int n = AppState.Lesson + step;
    if (n > kArticleCount)
        n = 1;
    else if (n < 1)
        n = kArticleCount;
    return OpenArticle(window, static_cast<uint16_t>(n), 0, 0);
}

int NextArticle(HWND window) { return StepArticle(window, 1); }

int PreviousArticle(HWND window) { return StepArticle(window, -1); }

void PaintWindow(HDC dc, HWND window, uint32_t flags) {
    PAINTSTRUCT ps;
    // `dc` only decides whether BeginPaint is needed. PaintPage is given the view alone, not this
    // context.
    const bool began = dc == nullptr;
    if (began) BeginPaint(window, &ps);
    if ((flags & kPaintPage) && AppState.view)
        PaintPage(AppState.view, (flags & kPaintClear) ? 1 : 0);
    if (began) EndPaint(window, &ps);
}

void RepaintView(HWND window, uint32_t flags) {
    if (!window) window = AppState.mainWindow;
    HDC dc = GetDC(window);
    PaintWindow(dc, window, flags);
    if (dc) ReleaseDC(window, dc);
    UpdateScrollBar(window);
}

void UpdateScrollBar(HWND window) {
    TextView* view = AppState.view;
    if (!(AppState.Flags & kFlagScrollBar) || !view) return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = 0;
    // The range ends at the largest top line, not at the line count, so the thumb reaches the end
    // when the last page is shown.
    info.nMax = view->largestTopLine;
    info.nPos = view->topLine;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}

int TapPage(HWND window, WPARAM, LPARAM lParam) {
    TextView* view = AppState.view;
    if (!view) return 0;
    const int x = LOWORD(lParam);
    const int y = HIWORD(lParam);
    const int g = Gutter();
    // The tap area is the page widened by the gutter on each side; taps beyond it are left unused.
    if (x < view->x - g || x > view->x + view->width + g || y < view->y - g ||
        y > view->y + view->height + g)
        return 0;

    // Links are tried before page turning, so a tap on a link never scrolls. It counts as used
    // even if the article cannot be opened.
    const uint16_t target = HitTestLink(view, x, y);
    if (target != 0 && target != kBackLinkTarget) {
        OpenArticle(window, target, 0, 1);
        return 1;
    }
    if (target == kBackLinkTarget) {
        // Going back records no history, so the back link disappears and a second step back is not
        // possible.
        if (AppState.PreviousLesson != 0)
            OpenArticle(window, AppState.PreviousLesson, AppState.PreviousPosition, 0);
        return 1;
    }

    if (!(AppState.Flags & kFlagTapTurnsPage)) return 0;
    int coordinate, start, size;
    if (AppState.Flags & kFlagTapUpperLower) {
        coordinate = y, start = view->y, size = view->height;
    } else {
        coordinate = x, start = view->x, size = view->width;
    }
    // For a start of 10 and a size of 220 the middle is 120: a tap at 119 goes back, one at 120
    // goes forward.
    const int middle = start + size / 2;
    int step = PageStep(view, (AppState.Flags & kFlagTapPageStep) >> 24);
    if (coordinate < middle) step = -step;
    ScrollRows(view, step, 1, 1);
    UpdateScrollBar(window);
    return 1;
}
