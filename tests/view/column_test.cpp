// SPDX-License-Identifier: MIT
// The text column of the reading view: side margins, the measure centred
// in a wide page, and compact verses (a gap instead of a blank line).
#include "view_fixture.h"

namespace {

using Column = ViewTest;

// Left and right ends of the laid-out lines.
struct Extent {
    int left, right;
};

Extent LineExtent(const TextView* view) {
    Extent e{1 << 30, -1};
    for (uint16_t i = 0; i < view->lineCount; ++i) {
        const LineEntry& l = view->lines[i];
        e.left = std::min(e.left, int(l.x));
        e.right = std::max(e.right, int(l.x) + int(l.width));
    }
    return e;
}

// A page narrower than the measure keeps its margins on both sides; a wide
// one centres a column of the measure; a page too narrow for margins keeps
// its whole width. Left- and right-aligned lines show both edges.
TEST_F(Column, MarginsAndMeasureAtThreeWidths) {
    MakeView(10, 0, 100, 600);
    const int adv = Advance(0x01);
    view_->sideMargin = 4;
    view_->measureChars = 20;
    const struct {
        int width;
        int left, right;  // expected column, page x included
    } cases[] = {
        {2 * adv, 10, 10 + 2 * adv},               // narrow: no room for margins
        {15 * adv, 10 + 4, 10 + 15 * adv - 4},     // margins only
        {60 * adv, 10 + 20 * adv, 10 + 40 * adv},  // the measure, centred
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_EQ(ResizeTextView(view_, c.width, 600), view_->text ? kViewOk : kViewNoText);
        std::string words;
        for (int i = 0; i < 30; ++i) words += "aaa ";
        ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0, words).Para(0x21, 0, words)), kViewOk);
        const Extent e = LineExtent(view_);
        EXPECT_EQ(e.left, c.left);
        EXPECT_LE(e.right, c.right);
        EXPECT_GE(e.right, c.right - adv);  // a right-aligned line ends at the column's edge
    }

    // Full width: the column is the page less its margins.
    view_->measureChars = 0;
    ASSERT_EQ(Lay(TextBuilder().Para(0x21, 0, "aaa")), kViewOk);
    EXPECT_EQ(view_->lines[0].x + view_->lines[0].width, 10 + 60 * adv - 4);
}

// Compact verses drop the blank display lines and keep a gap below the
// paragraph; paging to the end shows the last line in both spacings.
TEST_F(Column, CompactVersesCountNoBlankLines) {
    MakeView(0, 0, 300, 100);
    const int h = Height(0x01);
    TextBuilder b;
    for (int i = 0; i < 12; ++i) b.Para(0x81, 0, "aaaa");
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        view_->viewFlags = compact ? kViewCompactVerses : 0;
        ASSERT_EQ(ResizeTextView(view_, 300, 5 * h), view_->text ? kViewOk : kViewNoText);
        ASSERT_EQ(Lay(b), kViewOk);
        EXPECT_EQ(view_->displayLineCount, compact ? 12 : 23);
        const int gap = compact ? std::max(2, h / 3) : 0;
        EXPECT_EQ(view_->lines[0].gapAfter, gap);
        EXPECT_EQ(view_->lines[11].gapAfter, 0);  // nothing below the last line
        EXPECT_EQ(view_->lines[0].style & kStyleSpaceAfter, compact ? 0 : kStyleSpaceAfter);

        // The end: the page from the largest top line reaches the last line.
        ASSERT_EQ(ScrollRows(view_, 1000, 1, 0), 0);
        EXPECT_EQ(view_->topLine, view_->largestTopLine);
        EXPECT_EQ(view_->topLine + view_->linesPerPage, view_->displayLineCount);
        // Lines per page: 3 lines, their two blank lines between them in
        // the book's spacing; with gaps of a third, 4 lines fit into 5.
        EXPECT_EQ(view_->linesPerPage, compact ? 4 : 5);
        ASSERT_EQ(ScrollRows(view_, -1000, 1, 0), 0);
        EXPECT_EQ(view_->topLine, 0);
    }
}

}  // namespace
