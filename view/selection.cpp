// SPDX-License-Identifier: MIT
// The reader's selection of whole verses (see selection.h).
#include "view/selection.h"

#include <algorithm>
#include <vector>

#include "content/verses.h"
#include "view/marks.h"
#include "view/textview.h"
#include "view/view_internal.h"

namespace {

// The index of the verse record at `offset`, or -1.
int IndexOf(const std::vector<VerseRecord>& verses, uint16_t offset) {
    for (size_t i = 0; i < verses.size(); ++i)
        if (verses[i].offset == offset) return static_cast<int>(i);
    return -1;
}

// The entry shown on display line `line`, or none past the last one.
const LineEntry* EntryAtLine(const TextView* view, uint32_t line) {
    uint32_t at = 0;
    for (const LineEntry* e = view->lines; e && e->style != 0; ++e) {
        const uint32_t next = at + ((e->style & kStyleSpaceAfter) ? 2 : 1);
        if (line < next) return e;
        at = next;
    }
    return nullptr;
}

// Keeps display line `line` on the page, scrolling as little as may be.
void KeepLineShown(TextView* view, uint32_t line) {
    const uint32_t page = view->linesPerPage > 1 ? uint32_t(view->linesPerPage) : 1;
    uint32_t top = view->topLine;
    if (line < top) top = line;
    if (line >= top + page) top = line - page + 1;
    view->topLine = static_cast<uint16_t>(std::min<uint32_t>(top, view->largestTopLine));
}

// The width of the first `count` bytes of line `e`'s main text as drawn.
int32_t DrawnWidth(TextView* view, const LineEntry& e, uint32_t count) {
    const int32_t marked = MarkedRunWidth(view, e.offset, count);
    return marked >= 0
               ? marked
               : ViewRunExtent(view->dc, view->text + e.offset, static_cast<int32_t>(count));
}

// The offset of the byte of line `e` drawn at page x `x` (the main text is
// drawn from e.x in stored order, Hebrew too), or past its end.
uint32_t OffsetAtX(TextView* view, const LineEntry& e, int32_t x) {
    const uint32_t length = std::min<uint32_t>(e.length, view->textLength - e.offset);
    HFONT previous = SelectViewFont(view, e.style);
    ViewUseLetterBase(IsHebrewStyle(e.style));
    uint32_t k = 0;
    while (k < length && e.x + DrawnWidth(view, e, k + 1) <= x) ++k;
    ViewUseLetterBase(false);
    if (previous) SelectObject(view->dc, previous);
    return e.offset + k;
}

// The boundary between two bytes of line `e` nearest page x `x`: the
// first byte whose middle lies right of x (the main text is drawn from e.x
// in stored order). A point on a Hebrew line's label, right of the main
// text, is the end of its string, where the verse begins in reading order.
uint32_t BoundaryAtX(TextView* view, const LineEntry& e, int32_t x) {
    const uint32_t length = std::min<uint32_t>(e.length, view->textLength - e.offset);
    if (e.labelMargin != 0 && IsHebrewStyle(e.style) && x >= e.x + e.width)
        return ViewStringEnd(view, e.offset);
    HFONT previous = SelectViewFont(view, e.style);
    ViewUseLetterBase(IsHebrewStyle(e.style));
    uint32_t k = 0;
    int32_t before = 0;
    while (k < length) {
        const int32_t after = DrawnWidth(view, e, k + 1);
        if (e.x + (before + after) / 2 > x) break;
        before = after;
        ++k;
    }
    ViewUseLetterBase(false);
    if (previous) SelectObject(view->dc, previous);
    return e.offset + k;
}

}  // namespace

uint32_t LineOfOffset(const TextView* view, uint32_t offset) {
    uint32_t line = 0;
    for (const LineEntry* e = view->lines; e && e->style != 0; ++e) {
        if (e->offset >= offset) return line;
        line += (e->style & kStyleSpaceAfter) ? 2 : 1;
    }
    return line;
}

void SelectVerseRecords(TextView* view, uint16_t anchor, uint16_t active) {
    if (!view || !view->text) return;
    const std::vector<VerseRecord> verses = ListVerses(view->text, view->textLength);
    const int a = IndexOf(verses, anchor), b = IndexOf(verses, active);
    if (a < 0 || b < 0) return;
    const VerseRecord& first = verses[std::min(a, b)];
    const VerseRecord& last = verses[std::max(a, b)];
    // From the first record's string to the end of the last one's.
    view->hitStart = static_cast<uint16_t>(first.offset + 2);
    view->hitEnd = static_cast<uint16_t>(last.next - 1);
    view->selectionAnchor = anchor;
    view->selectionActive = active;
    view->viewFlags |= kViewSelection;
}

bool ClearSelection(TextView* view) {
    if (!view || !(view->viewFlags & kViewSelection)) return false;
    view->viewFlags &= ~kViewSelection;
    view->hitStart = view->hitEnd = 0;
    view->selectionAnchor = view->selectionActive = 0;
    return true;
}

bool ExtendSelection(TextView* view, int verses) {
    if (!view || !view->text) return false;
    const std::vector<VerseRecord> list = ListVerses(view->text, view->textLength);
    if (list.empty()) return false;
    int active = (view->viewFlags & kViewSelection) ? IndexOf(list, view->selectionActive) : -1;
    uint16_t anchor = view->selectionAnchor;
    if (active < 0) {
        // The first verse that starts on the page, else the last before it.
        active = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (LineOfOffset(view, list[i].offset) <= view->topLine) active = static_cast<int>(i);
        if (LineOfOffset(view, list[active].offset) < view->topLine &&
            active + 1 < static_cast<int>(list.size()))
            ++active;
        anchor = list[active].offset;
    } else {
        active = std::clamp(active + verses, 0, static_cast<int>(list.size()) - 1);
    }
    SelectVerseRecords(view, anchor, list[active].offset);
    KeepLineShown(view, LineOfOffset(view, list[active].offset));
    return true;
}

bool ExtendSelectionByPages(TextView* view, int pages) {
    if (!view || !view->text) return false;
    if (!(view->viewFlags & kViewSelection)) return ExtendSelection(view, 0);
    const std::vector<VerseRecord> list = ListVerses(view->text, view->textLength);
    const int active = IndexOf(list, view->selectionActive);
    if (active < 0) return false;
    const int64_t from = LineOfOffset(view, list[active].offset);
    const int64_t target = from + int64_t(pages) * std::max(1, view->linesPerPage - 1);
    int to = active;
    if (pages > 0) {
        while (to + 1 < int(list.size()) && LineOfOffset(view, list[to + 1].offset) <= target) ++to;
    } else {
        while (to > 0 && int64_t(LineOfOffset(view, list[to - 1].offset)) >= target) --to;
    }
    return ExtendSelection(view, to - active);
}

bool SelectVerseAtLine(TextView* view, uint32_t line) {
    if (!view || !view->text) return false;
    const LineEntry* e = EntryAtLine(view, line);
    if (!e) return false;
    const std::vector<VerseRecord> list = ListVerses(view->text, view->textLength);
    VerseRecord v{};
    if (!VerseAt(list, e->offset, &v)) return false;
    SelectVerseRecords(view, v.offset, v.offset);
    return true;
}

bool SelectVersesAtPoints(TextView* view, int32_t fromY, int32_t toY) {
    if (!view || !view->text) return false;
    const LineEntry* from = PageLineAt(view, fromY);
    const LineEntry* to = PageLineAt(view, toY);
    if (!from || !to) return false;
    const std::vector<VerseRecord> list = ListVerses(view->text, view->textLength);
    VerseRecord a{}, b{};
    if (!VerseAt(list, from->offset, &a) || !VerseAt(list, to->offset, &b)) return false;
    SelectVerseRecords(view, a.offset, b.offset);
    return true;
}

bool SelectDraggedText(TextView* view, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    if (!view || !view->text) return false;
    const LineEntry* from = PageLineAt(view, fromY);
    const LineEntry* to = PageLineAt(view, toY);
    if (!from || !to || from->linkTarget != 0 || to->linkTarget != 0) return false;
    const std::vector<VerseRecord> list = ListVerses(view->text, view->textLength);
    VerseRecord a{}, b{};
    if (!VerseAt(list, from->offset, &a) || !VerseAt(list, to->offset, &b)) return false;
    if (a.offset != b.offset) {
        SelectVerseRecords(view, a.offset, b.offset);
        return true;
    }
    // Within one verse: the characters between the two points. A verse's
    // lines are one string, so a run of reading order is a run of bytes
    // (a Hebrew string's bytes run the other way, its lines too).
    const uint32_t p = BoundaryAtX(view, *from, fromX), q = BoundaryAtX(view, *to, toX);
    const uint32_t first = a.offset + 2u, last = a.next - 1u;  // the verse's string
    uint32_t lo = std::clamp(std::min(p, q), first, last);
    uint32_t hi = std::clamp(std::max(p, q), first, last);
    // The spaces at either end are not part of what was meant.
    while (lo < hi && view->text[lo] == ' ') ++lo;
    while (hi > lo && view->text[hi - 1] == ' ') --hi;
    if (lo == hi) {
        ClearSelection(view);
        return true;
    }
    view->hitStart = static_cast<uint16_t>(lo);
    view->hitEnd = static_cast<uint16_t>(hi);
    view->selectionAnchor = view->selectionActive = a.offset;
    view->viewFlags |= kViewSelection;
    return true;
}

bool SelectWordAtPoint(TextView* view, int32_t x, int32_t y) {
    if (!view || !view->text) return false;
    const LineEntry* e = PageLineAt(view, y);
    if (!e || e->length == 0 || e->linkTarget != 0 || x < e->x) return false;
    const uint8_t* text = view->text;
    const uint32_t begin = e->offset;
    const uint32_t end = begin + std::min<uint32_t>(e->length, view->textLength - begin);
    const uint32_t at = OffsetAtX(view, *e, x);
    // A maqaf (stored as '-') joins two words; each is a word of its own.
    auto inWord = [text](uint32_t i) { return text[i] != ' ' && text[i] != '-' && text[i] != 0; };
    if (at >= end || !inWord(at)) return false;
    uint32_t from = at, to = at + 1;
    while (from > begin && inWord(from - 1)) --from;
    while (to < end && inWord(to)) ++to;
    const std::vector<VerseRecord> list = ListVerses(view->text, view->textLength);
    VerseRecord v{};
    if (!VerseAt(list, from, &v)) return false;
    view->hitStart = static_cast<uint16_t>(from);
    view->hitEnd = static_cast<uint16_t>(to);
    view->selectionAnchor = view->selectionActive = v.offset;
    view->viewFlags |= kViewSelection;
    return true;
}
