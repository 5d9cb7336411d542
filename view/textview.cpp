// Placeholder bodies until the drawing services are in; replaced by the
// layout, painting and positioning code.
#include "view/textview.h"

#include <cstdlib>

// Creates, resizes and frees the view record, while the remaining calls return fixed results and
// draw nothing. A new view is zero-filled, so its pointers, counts and page rectangle start empty,
// and the rectangle, font and capacity arguments are not used. Without a device context no view is
// made, and null is also returned when memory runs out.
TextView* CreateTextView(HDC dc, const RECT*, const FontSettings*, uint16_t) {
    if (!dc) return nullptr;
    return static_cast<TextView*>(calloc(1, sizeof(TextView)));
}
int32_t SetViewText(TextView* view, ArticleText*, int) { return view ? kViewNoText : kViewNoView; }
int32_t SetViewFont(TextView* view, const FontSettings*) { return view ? 0 : kViewNoView; }
// Both results are written without a check, so width and count must point to valid storage.
void MeasureRun(HDC, const uint8_t*, int32_t* width, int32_t* count) { *width = 0; *count = 0; }
HFONT SelectViewFont(TextView*, uint32_t) { return nullptr; }
HFONT CreateViewFont(TextView*, ViewFontEntry*, uint8_t) { return nullptr; }
HFONT CacheViewFont(TextView*, uint8_t) { return nullptr; }
int32_t GrowLineTable(TextView*, uint16_t) { return kViewNoMemory; }
int32_t UpdateLargestTopLine(TextView*) { return -1; }
int32_t PaintPage(TextView*, int) { return -1; }
int32_t PaintHitHighlight(TextView*) { return -1; }
void PaintHighlightedPart(TextView*, const uint8_t*, const uint8_t*, int32_t, int32_t, int32_t) {}
void DrawRun(HDC, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void DrawRunInColours(HDC, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, COLORREF,
                      COLORREF) {}
void FillWithStockBrush(HDC, int32_t, int32_t, int32_t, int32_t, int) {}
void PaintHeadingBanner(TextView*) {}
// Either output may be null; one that is given is reset to length 0 and no string.
void FindHeading(const ArticleText*, HeadingInfo* heading, HeadingInfo* subtitle) {
    if (heading) *heading = HeadingInfo{};
    if (subtitle) *subtitle = HeadingInfo{};
}
void DrawNestedFrames(HDC, RECT*, COLORREF, int) {}
int32_t ResizeTextView(TextView* view, int32_t width, int32_t height) {
    if (!view) return kViewNoView;
    if (width <= 0 || height <= 0) return kViewBadSize;
    view->width = width;
    view->height = height;
    // The size is already stored at this point, and for a view that exists the result is
    // kViewNoText.
    return SetViewText(view, view->text, 0);
}
void DestroyTextView(TextView* view, int release) {
    // With release 0 the record is left untouched and stays with the caller.
    if (view && release) free(view);
}
int32_t ScrollToOffset(TextView*, uint16_t) { return 0; }
uint16_t HitTestLink(TextView*, int32_t, int32_t) { return 0; }
int32_t ScrollRows(TextView* view, int32_t, int32_t, int) { return view ? 1 : kViewNoView; }
