// SPDX-License-Identifier: MIT
// The reader's selection of whole verses (see selection.h).
#include "view/selection.h"

#include <algorithm>
#include <vector>

#include "content/verses.h"
#include "view/textview.h"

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
