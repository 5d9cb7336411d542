// SPDX-License-Identifier: MIT
// The screen order of an edit box's line, its runs, and caret places on
// the screen.
#include "platform/user/editline.h"

#include <algorithm>
#include <cstdlib>

#include "platform/api/gdi.h"

namespace wm {

namespace {

// Cells next to each other belong to one run when they have one direction
// and their characters follow each other that way in the text (a surrogate
// pair keeps its units in order, so it counts as following either way).
bool Continues(const ShownLine& line, size_t prev, size_t next) {
    if (line.rtlAt[prev] != line.rtlAt[next]) return false;
    if (next == prev + 1) return true;
    // Going right to left the index may drop by 1 or 2. With a pair at 4 and 5, cells can show 6,
    // 4, 5, 3: the drops of 2 step over the pair, and 4 to 5 passes the test above.
    return line.rtlAt[next] && next + 1 <= prev && next + 2 >= prev;
}

void MakeRuns(ShownLine& line) {
    const size_t n = line.Size();
    for (size_t k = 0; k < n;) {
        size_t end = k + 1;
        while (end < n && Continues(line, line.atCell[end - 1], line.atCell[end])) ++end;
        // The lowest index need not sit at either end of the run: cells 5, 3, 4 give start 3,
        // length 3. So both bounds are searched for.
        size_t lo = line.atCell[k], hi = line.atCell[k];
        for (size_t j = k; j < end; ++j) {
            lo = std::min(lo, line.atCell[j]);
            hi = std::max(hi, line.atCell[j]);
        }
        line.runs.push_back(ShownRun{lo, hi - lo + 1, line.rtlAt[line.atCell[k]]});
        k = end;
    }
}

}  // namespace

ShownLine PlainLine(size_t n) {
    ShownLine line;
    line.cellOf.resize(n);
    line.atCell.resize(n);
    line.rtlAt.assign(n, false);
    for (size_t i = 0; i < n; ++i) line.cellOf[i] = line.atCell[i] = i;
    if (n) line.runs.push_back(ShownRun{0, n, false});
    return line;
}

ShownLine ShowLine(const char16_t* text, size_t n, LineDirection direction) {
    UINT dir = direction == LineDirection::Auto              ? BIDI_AUTO_LTR
               : direction == LineDirection::AutoRightToLeft ? BIDI_AUTO_RTL
                                                             : BIDI_RTL;
    std::vector<int> order(n);
    std::vector<BYTE> levels(n);
    // The size test comes first because the length is narrowed to int in the call. On failure even
    // a RightToLeft request yields a left-to-right line.
    if (n > 0x7FFFFFFF ||
        !GetBidiLineOrderW(text, static_cast<int>(n), &dir, order.data(), levels.data()))
        return PlainLine(n);
    ShownLine line;
    // The call writes the direction it settled on back into `dir`, which replaces the Auto
    // request.
    line.rtl = dir == BIDI_RTL;
    line.cellOf.resize(n);
    line.atCell.resize(n);
    line.rtlAt.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const auto i = static_cast<size_t>(order[k]);
        line.atCell[k] = i;
        line.cellOf[i] = k;
    }
    // Odd embedding levels run right to left. MakeRuns reads both this and `atCell`, so it comes
    // last.
    for (size_t i = 0; i < n; ++i) line.rtlAt[i] = (levels[i] & 1) != 0;
    MakeRuns(line);
    return line;
}

// Two positions can share a slot and a slot can have none. With characters 0 and 1 right to left,
// then 2 left to right, cells show 1, 0, 2: positions 0 to 3 get slots 2, 1, 2, 3.
size_t CaretSlot(const ShownLine& line, size_t pos) {
    const size_t n = line.Size();
    if (n == 0) return 0;
    if (pos < n) return line.cellOf[pos] + (line.rtlAt[pos] ? 1 : 0);
    return line.cellOf[n - 1] + (line.rtlAt[n - 1] ? 0 : 1);
}

size_t StepOnScreen(const ShownLine& line, size_t pos, bool toRight) {
    const size_t n = line.Size();
    pos = std::min(pos, n);
    const size_t from = CaretSlot(line, pos);
    size_t best = pos, bestSlot = 0;
    bool found = false;
    for (size_t q = 0; q <= n; ++q) {
        if (q == pos) continue;
        const size_t s = CaretSlot(line, q);
        // Positions sharing the current slot are skipped too, so a step either moves the caret
        // visibly or returns `pos`.
        if (toRight ? s <= from : s >= from) continue;
        const bool nearer = !found || (toRight ? s < bestSlot : s > bestSlot) ||
                            (s == bestSlot && (q > pos ? q - pos : pos - q) <
                                                  (best > pos ? best - pos : pos - best));
        if (nearer) {
            best = q;
            bestSlot = s;
            found = true;
        }
    }
    return best;
}

// `slotX` must hold Size() + 1 values. The strict comparison keeps the lowest position on a tie,
// including positions that share a slot.
size_t PositionNearest(const ShownLine& line, const std::vector<int>& slotX, int x) {
    size_t best = 0;
    int bestDistance = 0;
    for (size_t q = 0; q <= line.Size(); ++q) {
        const int d = std::abs(slotX[CaretSlot(line, q)] - x);
        if (q == 0 || d < bestDistance) {
            best = q;
            bestDistance = d;
        }
    }
    return best;
}

// `text` must have at least Size() units, as cells index straight into it.
std::u16string ScreenText(const ShownLine& line, const char16_t* text) {
    std::u16string out;
    for (size_t i : line.atCell) out.push_back(text[i]);
    return out;
}

}  // namespace wm
