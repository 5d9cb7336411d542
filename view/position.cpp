// SPDX-License-Identifier: MIT
// Moving, resizing and ending the reading view, and finding the link under
// a point.
#include <cstdlib>

#include "view/marks.h"
#include "view/textview.h"
#include "view/view_internal.h"

// Moves, resizes and ends the view, working on the line table the layout left and the link hits
// the last PaintPage recorded. The scroll functions walk the table to its style 0 end entry,
// counting two display lines for an entry with kStyleSpaceAfter, and store the result in topLine.
// The link functions see only painted lines, so they find nothing until a page has been drawn.
int32_t ResizeTextView(TextView* view, int32_t width, int32_t height) {
    if (!view) return kViewNoView;
    if (width <= 0 || height <= 0) return kViewBadSize;
    view->width = width;
    view->height = height;
    // The view's own text is laid out again, so the last argument must stay 0 (kKeepFormerText):
    // releasing the former text would free the one being laid out.
    return SetViewText(view, view->text, 0);
}

void DestroyTextView(TextView* view, bool releaseView) {
    if (!view) return;
    free(view->text);
    view->text = nullptr;
    view->textLength = 0;
    free(view->lines);
    view->lines = nullptr;
    view->lineCount = view->lineCapacity = 0;
    free(view->linkHits);
    view->linkHits = nullptr;
    FreeViewMarks(view);
    // Must run before the loop below, which frees the entries' memory but not their font handles.
    SetViewFont(view, nullptr);
    // The view ends here: its font cache entries go with it.
    while (view->fonts) {
        ViewFontEntry* next = view->fonts->next;
        free(view->fonts->advances);
        free(view->fonts);
        view->fonts = next;
    }
    if (releaseView) free(view);
}

int32_t ScrollToOffset(TextView* view, uint16_t offset) {
    if (!view || !view->lines) return 0;
    uint32_t line = 0;
    for (const LineEntry* e = view->lines; e->style != 0; ++e) {
        // The end is inclusive: a line at offset 10 with length 5 matches 10 to 15, and an offset
        // shared with the next line goes to the earlier one.
        if (e->offset <= offset && offset <= uint32_t(e->offset) + e->length) {
            view->topLine =
                static_cast<uint16_t>(line > view->largestTopLine ? view->largestTopLine : line);
            return 1;
        }
        line += (e->style & kStyleSpaceAfter) ? 2 : 1;
    }
    return 0;
}

uint32_t TopLineEntry(const TextView* view) {
    uint32_t passed = 0, i = 0;
    // When topLine falls on the blank line after an entry, the following entry is returned:
    // topLine 1 with a spaced first entry gives index 1.
    while (view->lines[i].style != 0 && passed < view->topLine) {
        passed += (view->lines[i].style & kStyleSpaceAfter) ? 2 : 1;
        ++i;
    }
    return i;
}

int32_t ScrollToRecord(TextView* view, uint16_t start, uint16_t end) {
    if (!view || !view->lines) return 0;
    uint32_t line = 0;
    for (const LineEntry* e = view->lines; e->style != 0; ++e) {
        if (e->offset >= start && e->offset < end) {
            view->topLine =
                static_cast<uint16_t>(line > view->largestTopLine ? view->largestTopLine : line);
            return 1;
        }
        line += (e->style & kStyleSpaceAfter) ? 2 : 1;
    }
    return 0;
}

namespace {

// The first line of each link drawn by the last PaintPage, in page order;
// a link that runs over several lines counts once.
int FirstLinkLines(const TextView* view, const LineEntry** out, int room) {
    int n = 0;
    const LineEntry* previous = nullptr;
    for (const LinkHit* hit = view->linkHits; hit && hit->line && n < room; ++hit) {
        const LineEntry* e = hit->line;
        // The lines of one link follow each other in the line table.
        const bool continues = previous && e == previous + 1 &&
                               e->linkTarget == previous->linkTarget && e->style == previous->style;
        previous = e;
        if (!continues) out[n++] = e;
    }
    return n;
}

}  // namespace

bool FocusNextLink(TextView* view, int step) {
    if (!view || !view->linkHits) return false;
    const LineEntry* links[256];
    const int n = FirstLinkLines(view, links, 256);
    if (n == 0) return false;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (links[i]->offset == view->focusedLink) at = i;
    // Adding n - 1 steps back without a negative remainder: of 3 links, index 0 goes to (0 + 2) %
    // 3 = 2.
    if (at < 0)
        at = step > 0 ? 0 : n - 1;
    else
        at = (at + (step > 0 ? 1 : n - 1)) % n;
    view->focusedLink = links[at]->offset;
    return true;
}

uint16_t FocusedLinkTarget(const TextView* view) {
    if (!view || !view->linkHits || view->focusedLink == 0) return 0;
    for (const LinkHit* hit = view->linkHits; hit->line; ++hit)
        if (hit->line->offset == view->focusedLink) return hit->line->linkTarget;
    return 0;
}

uint16_t HitTestLink(TextView* view, int32_t x, int32_t y) {
    if (!view || !view->linkHits) return 0;
    for (const LinkHit* hit = view->linkHits; hit->line; ++hit) {
        const LineEntry& e = *hit->line;
        if (int32_t(hit->y) - 2 <= y && y <= int32_t(hit->y) + e.height + 3 &&
            int32_t(e.x) - 10 <= x && x <= int32_t(e.x) + e.width + 10)
            return e.linkTarget;
    }
    return 0;
}

int32_t ScrollRows(TextView* view, int32_t delta, int32_t repaint, int stopAtEnd) {
    if (!view) return kViewNoView;
    // Held in 64 bits so that adding any delta cannot overflow.
    const int64_t top = view->topLine;
    int64_t t = top + delta;
    if (t < 0) {
        t = 0;
    } else if (stopAtEnd || t > view->displayLineCount) {
        // Already at or past the last full page and not moving up: nothing changes and nothing is
        // painted, whatever `repaint` says.
        if (t >= top && top >= view->largestTopLine) return 1;
        if (t > view->displayLineCount) t = view->largestTopLine;
    }
    // A `repaint` of 1 paints only after a move, other nonzero values paint regardless, and 0 just
    // reports 3 for moved or 1 for not.
    if (repaint == 1 && t == top) return 1;
    const bool changed = t != top;
    if (changed) view->topLine = static_cast<uint16_t>(t);
    if (repaint != 0) return PaintPage(view, 1);
    return changed ? 3 : 1;
}
