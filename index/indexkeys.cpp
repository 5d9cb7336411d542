// SPDX-License-Identifier: MIT
// The index from the keyboard: the marked row, paging, Home, End and Enter.
#include "index/indexkeys.h"

#include <algorithm>

#include "index/indexview.h"

namespace {

// Moves a marked record through the index from the keyboard and frames it. IndexKey turns the
// caller's mark into a row number, moves in rows, and turns the result back into the first line of
// a record. KeepInView then adjusts the top row without painting, so that one PaintIndex shows
// both changes. The frame is drawn last because painting clears the list.
constexpr COLORREF kMarkColour = RGB(0, 0, 156);

// The range test lets callers pass kIndexNoMark or an outdated mark: lineCount stays below 0xFFFF,
// so such a mark counts as not shown.
bool Shown(const IndexView* view, uint32_t i) {
    return i < view->lineCount && (view->lines[i].flags & kIndexShown) != 0;
}

bool HasRows(const IndexView* view) {
    return view && view->lines && view->lineCount > 0 && view->shownRows > 0;
}

// The first line of the record that line i belongs to.
uint32_t RecordStart(const IndexView* view, uint32_t i) {
    while (i > 0 && view->lines[i - 1].code == view->lines[i].code && Shown(view, i - 1)) --i;
    return i;
}

// Shown lines before line i: its row.
int32_t RowOf(const IndexView* view, uint32_t line) {
    int32_t row = 0;
    for (uint32_t i = 0; i < line && i < view->lineCount; ++i) row += Shown(view, i);
    return row;
}

// The line of shown row `row` (clamped to the last shown line).
uint32_t LineOfRow(const IndexView* view, int32_t row) {
    uint32_t last = 0;
    int32_t passed = 0;
    for (uint32_t i = 0; i < view->lineCount; ++i) {
        if (!Shown(view, i)) continue;
        last = i;
        // A negative row never matches and would end at the last shown line, so a row that may
        // fall below 0 is clamped by the caller.
        if (passed++ == row) return i;
    }
    return last;
}

// Rows of the record starting at line `start`.
int32_t RecordRows(const IndexView* view, uint32_t start) {
    int32_t rows = 0;
    for (uint32_t i = start; i < view->lineCount && view->lines[i].code == view->lines[start].code;
         ++i)
        rows += Shown(view, i);
    return std::max(1, rows);
}

// Rows that fit from `top` down: the page (the rows painted last, or the
// rows that fit before the first paint).
int32_t PageRows(const IndexView* view) {
    // rowsPainted is from the last paint and does not change while a key is handled, so repeated
    // calls give the same page.
    if (view->rowsPainted > 0) return view->rowsPainted;
    int32_t rows = 0, left = view->height;
    for (uint32_t i = LineOfRow(view, view->topRow); i < view->lineCount; ++i) {
        if (!Shown(view, i)) continue;
        if (view->lines[i].height > left) break;
        left -= view->lines[i].height;
        ++rows;
    }
    return std::max(1, rows);
}

// Scrolls so that the record at line `mark` is on the page.
void KeepInView(IndexView* view, uint32_t mark) {
    const int32_t row = RowOf(view, mark);
    const int32_t page = PageRows(view);
    int32_t top = view->topRow;
    // Scrolls by the least that is needed. With a page of 10 and top row 0, a two-row record at
    // row 12 ends at 14, so the top row becomes 4 and rows 4 to 13 show.
    if (row < top)
        top = row;
    else if (row + RecordRows(view, mark) > top + page)
        top = row + RecordRows(view, mark) - page;
    top = std::clamp<int32_t>(top, 0, view->largestTopRow);
    ScrollIndex(view, top - view->topRow, 0, 1);
}

// Whether `key` is one a letter is typed with (Latin or Hebrew).
bool IsLetterKey(WPARAM key) {
    return (key >= 'A' && key <= 'Z') || (key >= VK_OEM_1 && key <= VK_OEM_7);
}

// The letter a record starts with as it is read. Its text is stored as
// shown, from left to right, and its first line holds the text's end: the
// rightmost letter of that line (letter codes 0x61 to 0x7B are alef to
// tav). 0 for a record without one.
char16_t FirstLetter(const IndexView* view, uint32_t start) {
    const IndexLine& line = view->lines[start];
    if (!view->text) return 0;
    const uint8_t* bytes = view->text->bytes + line.offset;
    for (int i = line.length - 1; i >= 0; --i)
        if (bytes[i] >= 0x61 && bytes[i] <= 0x7B)
            return static_cast<char16_t>(0x05D0 + bytes[i] - 0x61);
    return 0;
}

// The row of the next record after `row` (round to the top) whose first
// letter is typed with `key`, or -1.
int32_t NextRowByLetter(const IndexView* view, int32_t row, WPARAM key) {
    const int32_t rows = view->shownRows;
    for (int32_t k = 1; k <= rows; ++k) {
        const int32_t r = (row + k) % rows;
        const uint32_t line = LineOfRow(view, r);
        if (RecordStart(view, line) != line) continue;
        const SHORT typed = VkKeyScanW(FirstLetter(view, line));
        if (typed >= 0 && static_cast<WPARAM>(typed & 0xFF) == key) return r;
    }
    return -1;
}

}  // namespace

uint16_t MarkIndexArticle(IndexView* view, uint16_t article) {
    if (!HasRows(view)) return kIndexNoMark;
    uint32_t mark = LineOfRow(view, 0);
    // An article can have two entries, as AddBookmarkSection puts copies in front of the index;
    // the first one shown wins.
    for (uint32_t i = 0; i < view->lineCount; ++i)
        if (Shown(view, i) && (view->lines[i].code & kIndexArticle) &&
            (view->lines[i].code & kIndexNumberMask) == article) {
            mark = RecordStart(view, i);
            break;
        }
    KeepInView(view, mark);
    return static_cast<uint16_t>(mark);
}

uint16_t RemarkIndexRecord(IndexView* view, uint16_t code) {
    if (!HasRows(view)) return kIndexNoMark;
    // The search runs from the top, so the line found is the first shown line of its record, as a
    // mark must be.
    for (uint32_t i = 0; i < view->lineCount; ++i)
        if (Shown(view, i) && view->lines[i].code == code) return static_cast<uint16_t>(i);
    return static_cast<uint16_t>(LineOfRow(view, 0));
}

int32_t IndexKey(IndexView* view, uint16_t* mark, WPARAM key) {
    if (!HasRows(view)) return 0;
    uint32_t at = *mark;
    if (!Shown(view, at)) at = LineOfRow(view, view->topRow);
    at = RecordStart(view, at);
    const int32_t row = RowOf(view, at);
    const int32_t lastRow = view->shownRows - 1;
    int32_t to = row;
    switch (key) {
    case VK_UP:
        to = row - 1;
        break;
    case VK_DOWN:
        to = row + RecordRows(view, at);
        break;
    case VK_PRIOR:
        to = row - PageRows(view);
        ScrollIndex(view, -PageRows(view), 0, 1);
        break;
    case VK_NEXT:
        to = row + PageRows(view);
        ScrollIndex(view, PageRows(view), 0, 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = lastRow;
        break;
    case VK_RETURN:
    case VK_SPACE: {
        const IndexLine& line = view->lines[at];
        if (line.code & kIndexArticle) return line.code & kIndexNumberMask;
        if (line.code & kIndexHeading) ToggleGroup(view, static_cast<uint16_t>(at));
        *mark = static_cast<uint16_t>(at);
        DrawIndexMark(view, *mark);
        return kIndexKeyHandled;
    }
    default:
        // A letter marks the next row that starts with it, as in lists.
        if (!IsLetterKey(key) || (to = NextRowByLetter(view, row, key)) < 0) return 0;
        break;
    }
    at = RecordStart(view, LineOfRow(view, std::clamp(to, 0, lastRow)));
    *mark = static_cast<uint16_t>(at);
    KeepInView(view, at);
    PaintIndex(view, 1);
    DrawIndexMark(view, *mark);
    return kIndexKeyHandled;
}

bool IsIndexKey(WPARAM key) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_RETURN:
    case VK_SPACE:
        return true;
    }
    return IsLetterKey(key);
}

bool IndexMarkFrame(const IndexView* view, uint16_t mark, RECT* frame) {
    if (!HasRows(view) || !Shown(view, mark)) return false;
    int32_t y = view->y, left = view->height;
    *frame = RECT{view->x, 0, view->x + view->width, 0};
    bool found = false;
    for (uint32_t i = LineOfRow(view, view->topRow); i < view->lineCount; ++i) {
        if (!Shown(view, i)) continue;
        const IndexLine& line = view->lines[i];
        if (line.height > left) break;
        if (line.code == view->lines[mark].code && i >= mark) {
            if (!found) frame->top = y;
            found = true;
            frame->bottom = y + line.height;
        } else if (found) {
            break;
        }
        y += line.height;
        left -= line.height;
    }
    return found;
}

void DrawIndexMark(const IndexView* view, uint16_t mark) {
    RECT frame;
    if (!view || !view->dc || !IndexMarkFrame(view, mark, &frame)) return;
    HBRUSH brush = CreateSolidBrush(kMarkColour);
    FrameRect(view->dc, &frame, brush);
    RECT inner = frame;
    InflateRect(&inner, -1, -1);
    FrameRect(view->dc, &inner, brush);
    DeleteObject(brush);
}
