// SPDX-License-Identifier: MIT
// The heading banner: the article's heading and subtitle in the page's
// highlight colours inside one thin frame, over the bottom of the page after
// a search hit, or over its top when the hit stands where the banner would
// cover it.
#include <cstdlib>

#include "view/textview.h"
#include "view/view_internal.h"

#include "app/palette.h"

namespace {

// The string points into the article's text and is not copied, so it can be used only while that
// text lives. The width stays 0 until Measure runs.
void Describe(const ArticleText* text, const TextRecord& r, HeadingInfo* info) {
    info->length = r.textLength;
    info->width = 0;
    info->style = r.style;
    info->string = text + r.textOffset;
}

// The width passed in is a limit in pixels. MeasureRun lowers the length to the characters that
// fit and gives back their extent.
void Measure(HDC dc, HeadingInfo* info, int32_t width) {
    ViewUseLetterBase(IsHebrewStyle(info->style));
    int32_t count = info->length;
    MeasureRun(dc, info->string, &width, &count);
    info->width = width;
    info->length = count;
    ViewUseLetterBase(false);
}

// Shortens a string measured wider than the banner's inside so that it fits.
// A Hebrew string is stored in screen order with its logical start last, so
// it keeps its last bytes; a Latin string keeps its first ones.
void CutToFit(HDC dc, HeadingInfo* info, int32_t inner) {
    if (info->width <= inner) return;
    if (!IsHebrewStyle(info->style)) {
        Measure(dc, info, inner);
        return;
    }
    ViewUseLetterBase(true);
    int32_t drop = 0;
    int32_t width = info->width;
    // Each pass drops one byte from the front and measures the rest again, until it fits or
    // nothing is left.
    while (drop < info->length && width > inner) {
        ++drop;
        width = ViewRunExtent(dc, info->string + drop, info->length - drop);
    }
    info->string += drop;
    info->length -= drop;
    info->width = info->length ? width : 0;
    ViewUseLetterBase(false);
}

void DrawLine(HDC dc, const HeadingInfo& info, const RECT& inner, int32_t* top, int32_t height) {
    if (info.length == 0) return;
    const int32_t innerWidth = inner.right - inner.left;
    ViewUseLetterBase(IsHebrewStyle(info.style));
    DrawRunInColours(dc, info.string, info.length, inner.left + (innerWidth - info.width) / 2, *top,
                     info.width, height, CurrentPalette().highlightText,
                     CurrentPalette().highlightBack);
    ViewUseLetterBase(false);
    *top += height;
}

}  // namespace

void FindHeading(const ArticleText* text, HeadingInfo* heading, HeadingInfo* subtitle) {
    // Clearing both results first means that null text or a missing record leaves length 0, which
    // the painter tests.
    if (heading) *heading = HeadingInfo{};
    if (subtitle) *subtitle = HeadingInfo{};
    if (!text) return;
    const uint32_t length = TextLength(text);
    TextRecord r;
    if (heading && FindHeading(text, length, &r)) Describe(text, r, heading);
    if (subtitle && FindSubtitle(text, length, &r)) Describe(text, r, subtitle);
}

// Each pass draws a one-pixel outline and moves the rectangle in by one on every side, so the
// caller gets back the area inside the frames.
void DrawNestedFrames(HDC dc, RECT* rect, COLORREF colour, int count) {
    HPEN pen = CreatePen(PS_SOLID, 0, colour);
    HGDIOBJ previous = pen ? SelectObject(dc, pen) : nullptr;
    for (int i = 0; i < count; ++i) {
        Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
        ++rect->left;
        ++rect->top;
        --rect->right;
        --rect->bottom;
    }
    if (pen) {
        if (previous) SelectObject(dc, previous);
        DeleteObject(pen);
    }
}

void PaintHeadingBanner(TextView* view) {
    if (!view || !view->text) return;
    HeadingInfo heading, subtitle;
    FindHeading(view->text, &heading, &subtitle);
    if (heading.length == 0 && subtitle.length == 0) return;

    HDC dc = view->dc;
    HFONT previous = SelectViewFont(view, 0x102);
    const int32_t lines = heading.length != 0 && subtitle.length != 0 ? 2 : 1;
    TEXTMETRICW metrics;
    const int32_t h = GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 0;

    if (heading.string) Measure(dc, &heading, view->width);
    if (subtitle.string) Measure(dc, &subtitle, view->width);

    int32_t bw = (heading.width > subtitle.width ? heading.width : subtitle.width) + 2 * h + 8;
    if (bw > view->width) bw = view->width;
    RECT r;
    r.left = view->x + (view->width - bw) / 2;
    r.right = r.left + bw;
    // The frame and a margin of 4 around the lines, 2 pixels inside the page.
    const int32_t bannerHeight = lines * h + 10;
    r.top = view->y + view->height - 2 - bannerHeight;
    r.bottom = view->y + view->height - 2;
    int32_t hitTop = 0, hitBottom = 0;
    if (HitLinesOnPage(view, &hitTop, &hitBottom) && hitBottom > r.top &&
        view->y + 2 + bannerHeight <= hitTop) {
        r.top = view->y + 2;
        r.bottom = r.top + bannerHeight;
    }

    const PagePalette& palette = CurrentPalette();
    DrawNestedFrames(dc, &r, palette.highlightText, 1);
    HBRUSH back = CreateSolidBrush(palette.highlightBack);
    if (back) {
        FillRect(dc, &r, back);
        DeleteObject(back);
    }
    InflateRect(&r, -4, -4);

    const int32_t inner = r.right - r.left > 0 ? r.right - r.left : 0;
    CutToFit(dc, &heading, inner);
    CutToFit(dc, &subtitle, inner);
    int32_t top = r.top;
    DrawLine(dc, heading, r, &top, h);
    DrawLine(dc, subtitle, r, &top, h);

    ViewUseLetterBase(false);
    if (previous) SelectObject(dc, previous);
}
