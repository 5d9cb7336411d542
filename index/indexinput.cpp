// SPDX-License-Identifier: MIT
// Input on the index: a tap opens an article or folds a group; scrolling
// by rows.
#include "index/index_internal.h"

namespace {

// The painted line at page y `y` (within the page), or lineCount.
uint32_t LineAt(IndexView* view, int32_t y) {
    if (view->topRow > view->shownRows) view->topRow = view->largestTopRow;
    int32_t rowBottom = view->y;
    int32_t remaining = view->height;
    for (uint32_t i = FirstPaintedLine(view); i < view->lineCount; ++i) {
        const IndexLine& line = view->lines[i];
        if (!IsShown(line)) continue;
        // A row that does not fit whole ends the page, so a tap in the strip left under the last
        // whole row hits no line.
        if (line.height > remaining) break;
        remaining -= line.height;
        rowBottom += line.height;
        if (y <= rowBottom) return i;
    }
    return view->lineCount;
}

}  // namespace

// Goes back from the line hit to the first line of its record (neighbours with the same code), so
// a click on a lower line of a wrapped row gives the same result as one on its first; -1 means no
// row.
int32_t IndexRecordAt(IndexView* view, int32_t y) {
    if (!HasLines(view) || y < view->y || y > view->y + view->height) return -1;
    uint32_t i = LineAt(view, y);
    if (i == view->lineCount) return -1;
    while (i > 0 && view->lines[i - 1].code == view->lines[i].code) --i;
    return static_cast<int32_t>(i);
}

// The sign tells the caller what happened: above 0 is the article to open, 0 is a tap that did
// nothing, and a folded or unfolded group gives its number negated.
int32_t TapIndex(IndexView* view, int32_t x, int32_t y) {
    if (!HasLines(view)) return 0;
    if (x < view->x || x > view->x + view->width || y < view->y || y > view->y + view->height)
        return 0;
    const uint32_t hit = LineAt(view, y);
    if (hit == view->lineCount) return kIndexTapBelowRows;

    const IndexLine& line = view->lines[hit];
    if (x >= line.x && x <= line.x + line.width + kIndexTapSlack) {
        if (line.code & kIndexArticle) return line.code & kIndexNumberMask;
        return ToggleGroup(view, static_cast<uint16_t>(hit));
    }
    // A heading also answers to the empty space right of its text, however far; an article only as
    // far as the slack.
    if ((line.code & kIndexHeading) && x > line.x + line.width)
        return ToggleGroup(view, static_cast<uint16_t>(hit));
    return 0;
}

int32_t ToggleGroup(IndexView* view, uint16_t heading) {
    if (!HasLines(view) || heading >= view->lineCount) return 0;
    IndexLine* lines = view->lines;
    const uint16_t code = lines[heading].code;
    const bool folding = (lines[heading].flags & kIndexUnfolded) != 0;

    // Every line of the heading's record carries the same mark, so its icon
    // (drawn on the record's first line) follows whichever line was tapped.
    for (int32_t i = heading; i >= 0 && lines[i].code == code; --i)
        lines[i].flags ^= kIndexUnfolded;
    // Starts one line further on because the loop above has flipped the tapped line already; a
    // second flip would undo it.
    for (uint32_t i = heading + 1u; i < view->lineCount && lines[i].code == code; ++i)
        lines[i].flags ^= kIndexUnfolded;

    const uint16_t shownBefore = view->shownRows;
    // The group has no stored end: it runs on until a line is indented less than its first member.
    int32_t threshold = IndexLineIndent(view, &lines[heading + 1]);
    for (uint32_t q = heading + 1u; q < view->lineCount; ++q) {
        IndexLine& line = lines[q];
        const int32_t indent = IndexLineIndent(view, &line);
        if (indent < threshold) break;
        // Further lines of the heading's own record are not members; the threshold moves on to the
        // line after them.
        if ((line.code & kIndexNumberMask) == (code & kIndexNumberMask) && indent == threshold) {
            threshold = IndexLineIndent(view, &lines[q + 1]);
            continue;
        }
        // Folding hides members at every depth, unfolding shows just the nearest level. With a
        // threshold of 20, lines at 20 appear, lines at 30 stay hidden and a line at 10 ends the
        // group.
        if (folding) {
            if (IsShown(line)) {
                line.flags &= static_cast<uint8_t>(~kIndexShown);
                --view->shownRows;
            }
        } else if (!IsShown(line) && indent == threshold) {
            line.flags |= kIndexShown;
            ++view->shownRows;
        }
    }
    if (view->shownRows != shownBefore) ComputeLargestTopRow(view);
    PaintIndex(view, 1);
    return -static_cast<int32_t>(code & kIndexNumberMask);
}

int32_t ScrollIndex(IndexView* view, int32_t rows, int repaint, int clamp) {
    if (!view) return -1;
    int32_t top = view->topRow + rows;
    // Without clamp the top may pass largestTopRow, but not shownRows. With 20 rows shown, a
    // largest top of 12 and the top at 10, scrolling by 5 gives 12 when clamped and 15 when not;
    // by 15 it gives 12 either way.
    if (top < 0)
        top = 0;
    else if ((clamp || top > view->shownRows) && top > view->largestTopRow)
        top = view->largestTopRow;
    if (repaint == 1 && top == view->topRow) return 1;
    view->topRow = static_cast<uint16_t>(top);
    if (repaint) return PaintIndex(view, 1);
    return 1;
}
