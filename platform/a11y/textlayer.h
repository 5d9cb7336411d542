// SPDX-License-Identifier: MIT
// The text a window shows, kept from what was drawn on its surface: each
// run of text with the cell it was drawn in. The program paints its pages
// and lists itself, so this is the only place where the platform learns
// what a page says. A fill that covers a run wipes it, a run drawn over
// others replaces them, and a run drawn inside a bigger one (a highlight
// over part of a line) leaves the bigger one as it was.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/wintypes.h"

namespace a11y {

struct TextRun {
    RECT cell;  // surface pixels
    std::u16string text;
};

class TextLayer {
public:
    void Filled(const RECT& box);
    void Drawn(const RECT& cell, const char16_t* text, int count);
    // A rounded frame drawn around `box` (a link on a page); a fill that
    // covers it wipes it like a run.
    void Framed(const RECT& box);
    void Clear();
    const std::vector<TextRun>& Runs() const { return runs_; }
    const std::vector<RECT>& Frames() const { return frames_; }
    // Grows whenever the runs change.
    uint64_t Version() const { return version_; }

private:
    std::vector<TextRun> runs_;
    std::vector<RECT> frames_;
    uint64_t version_ = 0;
};

// One line of shown text: its runs in reading order joined by a space, and
// the cell around them.
struct ShownLine {
    std::u16string text;
    RECT cell;
};

// The lines of the runs whose cells lie inside `area` and outside every
// rectangle of `holes` (child windows that speak for themselves), top to
// bottom. Runs share a line when their cells overlap vertically by more
// than half the lower one. A line with Hebrew letters reads right to left:
// its runs from right to left, each turned from screen order (as the text
// is stored) into reading order.
std::vector<ShownLine> ReadShownLines(const std::vector<TextRun>& runs, const RECT& area,
                                      const std::vector<RECT>& holes);

// The lines joined by "\n".
std::u16string JoinLines(const std::vector<ShownLine>& lines);

// The frames inside `area` around shown lines, top to bottom, each with
// the text of the lines it holds joined by a space.
struct FramedText {
    RECT frame;
    std::u16string text;
    RECT firstLine;
};
std::vector<FramedText> ReadFrames(const std::vector<RECT>& frames, const RECT& area,
                                   const std::vector<ShownLine>& lines);

}  // namespace a11y
