// SPDX-License-Identifier: MIT
// The text a window shows (see textlayer.h).
#include "platform/a11y/textlayer.h"

#include <algorithm>

#include "platform/api/gdi.h"

namespace a11y {
namespace {

// Edges may coincide, so a rectangle counts as inside itself. That is why a fill of exactly a
// run's cell wipes it, and why Drawn has to rule out equal cells separately.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Right and bottom edges are exclusive: cells spanning 0 to 10 and 10 to 20 only touch, so a word
// drawn directly after another does not replace it.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The Hebrew block and the Hebrew presentation forms; both fit in one UTF-16 unit, so testing unit
// by unit is enough.
bool IsHebrew(char16_t c) { return (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F); }

// A run of a right-to-left line in reading order: by the bidirectional
// algorithm (Latin words and numbers keep their order), else reversed with
// its brackets turned round.
std::u16string ReadingOrder(const std::u16string& s) {
    std::u16string out = s;
    const int n = static_cast<int>(out.size());
    // The fallback relies on ReorderRtlLineW leaving the text unchanged when it returns FALSE, so
    // it still starts from screen order.
    if (!ReorderRtlLineW(out.data(), n, RTL_TO_READING_ORDER)) ReverseRtlLineW(out.data(), n);
    return out;
}

// Strips plain spaces only; a blank string comes back empty, which ReadShownLines uses to skip it.
std::u16string Trimmed(const std::u16string& s) {
    size_t a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.substr(a, b - a);
}

}  // namespace

void TextLayer::Filled(const RECT& box) {
    const size_t before = runs_.size() + frames_.size();
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(),
                               [&](const TextRun& r) { return Inside(r.cell, box); }),
                runs_.end());
    frames_.erase(std::remove_if(frames_.begin(), frames_.end(),
                                 [&](const RECT& f) { return Inside(f, box); }),
                  frames_.end());
    // This call only removes, so comparing totals is enough to see a change; a fill that wipes
    // nothing keeps the version.
    if (runs_.size() + frames_.size() != before) ++version_;
}

void TextLayer::Framed(const RECT& box) {
    if (box.left >= box.right || box.top >= box.bottom) return;
    // The same frame drawn again returns before the version moves, so a plain repaint does not
    // look like a change.
    for (const RECT& f : frames_)
        if (f.left == box.left && f.top == box.top && f.right == box.right &&
            f.bottom == box.bottom)
            return;
    // A frame drawn over others in their place replaces them.
    frames_.erase(std::remove_if(frames_.begin(), frames_.end(),
                                 [&](const RECT& f) { return Overlap(f, box); }),
                  frames_.end());
    frames_.push_back(box);
    ++version_;
}

void TextLayer::Drawn(const RECT& cell, const char16_t* text, int count) {
    if (count <= 0 || cell.left >= cell.right || cell.top >= cell.bottom) return;
    std::u16string s(text, text + count);
    for (const TextRun& r : runs_) {
        if (r.cell.left == cell.left && r.cell.top == cell.top && r.cell.right == cell.right &&
            r.cell.bottom == cell.bottom && r.text == s)
            return;  // drawn again as it was
        if (Inside(cell, r.cell) && !(r.cell.left == cell.left && r.cell.right == cell.right &&
                                      r.cell.top == cell.top && r.cell.bottom == cell.bottom))
            return;  // part of a run drawn again (a highlight)
    }
    // Must come before the push, or the new run would remove itself. It also keeps the stored runs
    // from overlapping one another.
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(),
                               [&](const TextRun& r) { return Overlap(r.cell, cell); }),
                runs_.end());
    runs_.push_back(TextRun{cell, std::move(s)});
    ++version_;
}

void TextLayer::Clear() {
    if (runs_.empty() && frames_.empty()) return;
    runs_.clear();
    frames_.clear();
    ++version_;
}

// Frames, area and lines must share one coordinate system. A line counts only when its whole cell
// is in the frame, and a frame that holds none is left out.
std::vector<FramedText> ReadFrames(const std::vector<RECT>& frames, const RECT& area,
                                   const std::vector<ShownLine>& lines) {
    std::vector<FramedText> out;
    for (const RECT& f : frames) {
        if (!Inside(f, area)) continue;
        FramedText framed{f, u"", RECT{}};
        for (const ShownLine& l : lines) {
            if (!Inside(l.cell, f)) continue;
            // Empty text marks the first line found, which works because ReadShownLines yields no
            // empty lines; given its top-to-bottom order, firstLine is the topmost.
            if (framed.text.empty())
                framed.firstLine = l.cell;
            else
                framed.text += u' ';
            framed.text += l.text;
        }
        if (!framed.text.empty()) out.push_back(framed);
    }
    std::sort(out.begin(), out.end(), [](const FramedText& a, const FramedText& b) {
        return a.frame.top != b.frame.top ? a.frame.top < b.frame.top : a.frame.left < b.frame.left;
    });
    return out;
}

std::vector<ShownLine> ReadShownLines(const std::vector<TextRun>& runs, const RECT& area,
                                      const std::vector<RECT>& holes) {
    std::vector<const TextRun*> shown;
    for (const TextRun& r : runs) {
        if (!Inside(r.cell, area)) continue;
        // Touching a hole even partly drops the whole run; runs are not cut.
        if (std::any_of(holes.begin(), holes.end(),
                        [&](const RECT& h) { return Overlap(r.cell, h); }))
            continue;
        shown.push_back(&r);
    }
    // Top order lets the grouping below compare each run with the last row only, and means a row's
    // top never needs to move up.
    std::stable_sort(shown.begin(), shown.end(), [](const TextRun* a, const TextRun* b) {
        return a->cell.top != b->cell.top ? a->cell.top < b->cell.top : a->cell.left < b->cell.left;
    });
    std::vector<std::vector<const TextRun*>> rows;
    std::vector<RECT> rowCells;
    for (const TextRun* r : shown) {
        if (!rows.empty()) {
            RECT& c = rowCells.back();
            const LONG overlap = std::min(c.bottom, r->cell.bottom) - std::max(c.top, r->cell.top);
            // With a row at 100 to 120, a run at 108 to 124 overlaps by 12, and 24 > 16 joins it,
            // stretching the row to 124. A run at 112 to 130 would overlap the original row by 8,
            // and 16 > 18 fails, so it would start a new row. Disjoint cells give a negative
            // overlap and fail too.
            if (2 * overlap > r->cell.bottom - r->cell.top) {
                rows.back().push_back(r);
                c.left = std::min(c.left, r->cell.left);
                c.right = std::max(c.right, r->cell.right);
                c.bottom = std::max(c.bottom, r->cell.bottom);
                continue;
            }
        }
        rows.push_back({r});
        rowCells.push_back(r->cell);
    }
    std::vector<ShownLine> lines;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<const TextRun*>& row = rows[i];
        // One Hebrew letter turns the whole row, so its Latin-only runs also go through
        // ReadingOrder.
        const bool rtl = std::any_of(row.begin(), row.end(), [](const TextRun* r) {
            return std::any_of(r->text.begin(), r->text.end(), IsHebrew);
        });
        // Sorted again because runs of one row may differ slightly in top: one at left 50, top 10
        // precedes one at left 5, top 11 until here.
        std::sort(row.begin(), row.end(), [rtl](const TextRun* a, const TextRun* b) {
            return rtl ? a->cell.right > b->cell.right : a->cell.left < b->cell.left;
        });
        ShownLine line{u"", rowCells[i]};
        for (const TextRun* r : row) {
            const std::u16string part = Trimmed(rtl ? ReadingOrder(r->text) : r->text);
            if (part.empty()) continue;
            if (!line.text.empty()) line.text += u' ';
            line.text += part;
        }
        // A row of blanks gives no line.
        if (!line.text.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

std::u16string JoinLines(const std::vector<ShownLine>& lines) {
    std::u16string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += u'\n';
        out += lines[i].text;
    }
    return out;
}

}  // namespace a11y
