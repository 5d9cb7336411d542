// SPDX-License-Identifier: MIT
// Moving between articles and keeping the reading view: which article is
// current, opening and stepping through articles, the view's creation,
// size and relayout, and the one-step history of the back link.
#include "index/navigation.h"

#include "index/history.h"

#include "app/appstate.h"
#include "app/comfort.h"
#include "app/notify.h"
#include "app/settings.h"
#include "app/uistring.h"
#include "calendar/thisweek.h"
#include "content/book.h"
#include "view/textview.h"

namespace {

// Line-table capacity the reading view starts with.
constexpr uint16_t kLineCapacity = 100;

// This only changes the flag and paints nothing. Both callers set it before they give the view its
// text.
void SetBackLinkShown(TextView* view, bool shown) {
    if (shown)
        view->viewFlags |= kViewShowBackLink;
    else
        view->viewFlags &= static_cast<uint16_t>(~kViewShowBackLink);
}

// The page margins, the measure and compact verses of the settings.
void ApplyReadingComfort(TextView* view) {
    view->sideMargin = kPageMargin;
    view->measureChars = Comfort.LineLength;
    if (Comfort.CompactVerses)
        view->viewFlags |= kViewCompactVerses;
    else
        view->viewFlags &= static_cast<uint16_t>(~kViewCompactVerses);
}

}  // namespace

// The stored gutter as the page can be laid out with it: never negative,
// and never so large that the arithmetic around the page overflows (the
// stored value itself is kept).
int PageGutter() {
    const int32_t g = AppState.SurroundingGutter;
    return g < 0 ? 0 : g > 0x7FFF ? 0x7FFF : g;
}

void RelayOutReadingView(HWND window) {
    TextView* view = AppState.view;
    if (!view || !view->text || !view->lines) return;
    // The entry at the top stays at the top: its display line differs
    // between the two ways of spacing verses.
    const uint32_t i = TopLineEntry(view);
    const uint16_t offset = view->lines[i].style != 0 ? view->lines[i].offset : 0;
    ApplyReadingComfort(view);
    SetViewText(view, view->text, kKeepFormerText);
    view->topLine = 0;
    if (offset != 0) ScrollToOffset(view, offset);
    RepaintView(window, kPaintAll);
}

bool IsInIsrael() {
    if (Comfort.Schedule == kScheduleInIsrael) return true;
    if (Comfort.Schedule == kScheduleOutsideIsrael) return false;
    return IsIsraelTimeZone() || ReadRegistryNumber(kMakerKey, u"Israel", 0) != 0;
}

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

RECT ReadingViewRect(int width, int height) {
    const int g = PageGutter();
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
    ApplyReadingComfort(view);
    SetViewText(view, text, kKeepFormerText);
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

int OpenArticle(HWND window, uint16_t article, uint16_t topLine, bool recordHistory) {
    TextView* view = AppState.view;
    if (!view) return 1;
    const uint16_t formerArticle = AppState.Lesson;
    const uint16_t formerTop = view->topLine;
    const uint32_t formerFlags = AppState.Flags;
    AppState.PreviousLesson = recordHistory ? formerArticle : 0;
    AppState.PreviousPosition = view->topLine;
    SetBackLinkShown(view, recordHistory);
    MakeArticleCurrent(article, true);
    ArticleText* text = reinterpret_cast<ArticleText*>(LoadBookText(AppState.Lesson, nullptr));
    if (!text) {
        AppState.Lesson = formerArticle;
        AppState.Flags = formerFlags;
        return 1;
    }
    SetViewText(view, text, kReleaseFormerText);
    NoteJumpFrom({formerArticle, formerTop});
    view->topLine = topLine;
    RepaintView(window, kPaintAll);
    NotifyArticleChanged(window);
    return 0;
}

int StepArticle(HWND window, int step) {
    int n = AppState.Lesson + step;
    if (n > kArticleCount)
        n = 1;
    else if (n < 1)
        n = kArticleCount;
    // A step through the volume, not a jump: the history notes nothing.
    ++History.paused;
    const int result = OpenArticle(window, static_cast<uint16_t>(n), 0, kForgetHistory);
    --History.paused;
    return result;
}

int NextArticle(HWND window) { return StepArticle(window, 1); }

int PreviousArticle(HWND window) { return StepArticle(window, -1); }
