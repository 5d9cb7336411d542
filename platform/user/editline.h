// SPDX-License-Identifier: MIT
// Internal to the window manager: where the characters of an edit box's
// line show on the screen. The text stays in reading order; the line is
// shown in the order the bidirectional algorithm gives (GetBidiLineOrderW),
// drawn as runs of one direction from left to right. Caret places are
// "slots", the gaps between the line's cells counted from the left: slot 0
// is the left end, slot n the right end of a line of n characters.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/api/windows.h"

namespace wm {

// Characters start .. start + length - 1 (reading order) drawn side by side:
// from the left when left to right, from the right when right to left.
struct ShownRun {
    size_t start = 0;
    size_t length = 0;
    bool rtl = false;
};

struct ShownLine {
    bool rtl = false;            // the paragraph's direction
    std::vector<ShownRun> runs;  // from left to right on the screen
    std::vector<size_t> cellOf;  // each character's cell, counted from the left
    std::vector<size_t> atCell;  // the character each cell shows
    std::vector<bool> rtlAt;     // whether each character runs right to left
    size_t Size() const { return cellOf.size(); }
};

enum class LineDirection { Auto, AutoRightToLeft, RightToLeft };

// The line of `n` characters as shown. Auto takes the direction of the
// first letter that has one (left to right when there is none); so does
// AutoRightToLeft, but right to left when there is none. Without the bidi
// algorithm the line is shown as stored.
ShownLine ShowLine(const char16_t* text, size_t n, LineDirection direction);
// A line shown as stored, left to right.
ShownLine PlainLine(size_t n);

// The slot of the caret before character `pos` (0..n): at the edge of the
// character it comes before where that character starts (its left edge
// when left to right, its right one when right to left); at the end of the
// line, where the last character ends. An empty line's caret is at slot 0.
size_t CaretSlot(const ShownLine& line, size_t pos);

// The caret position one step to the right (or left) on the screen from
// `pos`: the nearest slot that way that a position shows at (of several,
// the one nearest `pos` in the text); `pos` itself at the end.
size_t StepOnScreen(const ShownLine& line, size_t pos, bool toRight);

// The caret position whose slot is nearest `slotX`, given each slot's x
// (n + 1 values, increasing): where a click at x puts the caret.
size_t PositionNearest(const ShownLine& line, const std::vector<int>& slotX, int x);

// The line as it is shown, from left to right (for tests and tracing).
std::u16string ScreenText(const ShownLine& line, const char16_t* text);

}  // namespace wm
