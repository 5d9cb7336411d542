// SPDX-License-Identifier: MIT
// Scrolling, bringing an offset to the top, link hit tests, resizing and
// ending the view.
#include "view_fixture.h"

namespace {

using Position = ViewTest;

// 40 one-line paragraphs: 40 display lines, top line and largest top line
// set by each case.
TEST_F(Position, ScrollRows) {
    // The repaint column reads from the cases as 0 for no painting, 1 for painting when the top
    // line moved, and 2 for painting regardless. Results are 0 when painted, 1 when nothing moved
    // and 3 when moved without painting.
    struct Case {
        const char* name;
        uint16_t top, largest;
        int32_t delta, repaint;
        int stop;
        int32_t result;
        uint16_t newTop;
    };
    // With 40 display lines, 10 + 20 = 30 is still a line of the text and stays, although the
    // largest top line is 12. 10 + 50 = 60 and 5 + 40 = 45 are past the count and fall back to 12.
    // The stop flag refuses a forward step only when the top line already stands at or past the
    // largest.
    const Case cases[] = {
        {"above the first line", 3, 12, -5, 1, 1, 0, 0},
        {"already at the first line", 0, 12, -5, 1, 1, 1, 0},
        {"forward at the largest top line", 12, 12, 1, 1, 1, 1, 12},
        {"backward at the largest top line", 12, 12, -1, 1, 1, 0, 11},
        {"a step past the largest stays", 10, 12, 20, 1, 1, 0, 30},
        {"and the next one does nothing", 30, 12, 1, 1, 1, 1, 30},
        {"past the line count", 10, 12, 50, 1, 1, 0, 12},
        {"without stopping at the end", 12, 12, 1, 1, 0, 0, 13},
        {"past the count without stopping", 5, 12, 40, 1, 0, 0, 12},
        {"no paint, moved", 5, 12, 1, 0, 1, 3, 6},
        {"no paint, not moved", 0, 12, -1, 0, 1, 1, 0},
        {"always paint", 0, 12, -1, 2, 1, 0, 0},
    };
    MakeView(0, 0, 300, 600);
    TextBuilder b;
    for (int i = 0; i < 40; ++i) b.Para(0x01, 0, "aa");
    ASSERT_EQ(Lay(b), kViewOk);
    ASSERT_EQ(view_->displayLineCount, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->topLine = c.top;
        view_->largestTopLine = c.largest;
        // Painting recomputes linesPerPage, so a value that can't be a count shows afterwards
        // whether the page was painted.
        view_->linesPerPage = -7;
        EXPECT_EQ(ScrollRows(view_, c.delta, c.repaint, c.stop), c.result);
        EXPECT_EQ(view_->topLine, c.newTop);
        EXPECT_EQ(view_->linesPerPage != -7, c.result == 0) << "painted";
    }
    EXPECT_EQ(ScrollRows(nullptr, 1, 1, 1), kViewNoView);
}

TEST_F(Position, ScrollToOffset) {
    MakeView(0, 0, 100, 600);
    const int adv = Advance(0x01);
    // The character width can be measured only once a view exists, hence the second sizing. It
    // reports that there is no text yet, but the wrapping below relies on the new width of ten
    // characters.
    ASSERT_EQ(ResizeTextView(view_, 10 * adv, 600), kViewNoText);
    TextBuilder b;
    b.Para(0x81, 0, "aaaa bbbb cccc dddd eeee");  // three lines and a blank line
    const uint16_t second = b.Next();
    b.Para(0x01, 0, "ffff");
    const uint16_t skipped = b.Next();
    b.Link(0x07, 0, "nothing");
    b.Para(0x01, 0, "gggg");
    ASSERT_EQ(Lay(b), kViewOk);
    // Three lines of the first paragraph plus "ffff" and "gggg". The blank line takes a display
    // row but no entry, and the skipped link adds neither.
    ASSERT_EQ(view_->lineCount, 5);

    struct Case {
        const char* name;
        uint32_t offset;
        uint16_t largest;
        int32_t result;
        uint16_t top;
    };
    // Text begins two bytes into a paragraph, so second + 3 is the second "f". Its line is display
    // row 4, after rows 0 to 2 and the blank row 3. Line "aaaa bbbb" fills bytes 2 to 10, so
    // offset 11 is the space after it and still belongs to row 0.
    const Case cases[] = {
        {"first line of the second paragraph", uint32_t(second + 3), 50, 1, 4},
        {"limited to the largest top line", uint32_t(second + 3), 2, 1, 2},
        {"just past a line's last byte", 11, 50, 1, 0},  // the space where it broke
        {"inside a skipped link", uint32_t(skipped + 5), 50, 0, 9},
        {"past the text", 400, 50, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No successful case ends at 9, so a 9 afterwards means a failed search left the top line
        // alone.
        view_->topLine = 9;
        view_->largestTopLine = c.largest;
        EXPECT_EQ(ScrollToOffset(view_, uint16_t(c.offset)), c.result);
        EXPECT_EQ(view_->topLine, c.top);
    }
}

TEST_F(Position, HitTestLinkUsesTheFrameMargins) {
    MakeView(0, 0, 300, 600);
    const int hn = Height(0x01), hs = Height(0x02);
    ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0, "a").Link(0x47, 7, "link").Link(0x47, 9, "next")),
              kViewOk);
    // Hit tests read the link positions that PaintPage records, so a laid out but unpainted link
    // can't be hit.
    EXPECT_EQ(HitTestLink(view_, 150, hn + 2), 0);  // nothing painted yet
    ASSERT_EQ(PaintPage(view_, 1), 0);
    const LineEntry& l = view_->lines[1];
    const int x = l.x, right = l.x + l.width, y = hn;
    ASSERT_EQ(view_->linkHits[0].y, y);

    struct Case {
        int px, py;
        uint16_t target;
    };
    // The box includes its edges: 10 to either side, 2 above and 3 below. The second link's box
    // starts at y + hs - 2, so the two overlap through y + hs + 3, where the earlier link wins.
    const Case cases[] = {
        {x - 10, y + 1, 7},     {x - 11, y + 1, 0},     {right + 10, y + 1, 7},
        {right + 11, y + 1, 0}, {x, y - 2, 7},          {x, y - 3, 0},
        {x + 1, y + hs + 3, 7},  // overlaps the next link's box
        {x + 1, y + hs + 4, 9}, {x, y + 2 * hs + 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        EXPECT_EQ(HitTestLink(view_, c.px, c.py), c.target);
    }
    EXPECT_EQ(HitTestLink(nullptr, x, y), 0);
}

TEST_F(Position, ResizeLaysOutAgain) {
    MakeView(0, 0, 300, 600);
    const int adv = Advance(0x01);
    EXPECT_EQ(ResizeTextView(nullptr, 10, 10), kViewNoView);
    ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0, "aaaa bbbb cccc")), kViewOk);
    ASSERT_EQ(view_->lineCount, 1);
    view_->topLine = 3;
    view_->hitStart = 2;
    view_->hitEnd = 5;

    // A bad size must be refused before anything changes; height, highlight and lines are checked
    // for that below.
    EXPECT_EQ(ResizeTextView(view_, 300, 0), kViewBadSize);
    EXPECT_EQ(ResizeTextView(view_, -1, 100), kViewBadSize);
    EXPECT_EQ(view_->height, 600);
    EXPECT_EQ(view_->hitEnd, 5);
    EXPECT_EQ(view_->lineCount, 1);

    // Ten characters hold "aaaa bbbb" but not "cccc" as well, so the single line becomes two.
    EXPECT_EQ(ResizeTextView(view_, 10 * adv, 100), kViewOk);
    EXPECT_EQ(view_->lineCount, 2);
    EXPECT_EQ(view_->height, 100);
    EXPECT_EQ(view_->x, 0);
    EXPECT_EQ(view_->hitStart, 0);
    EXPECT_EQ(view_->hitEnd, 0);
    EXPECT_EQ(view_->topLine, 3);  // clamped only when painted
}

TEST_F(Position, DestroyReleasesEverything) {
    MakeView(0, 0, 300, 600);
    ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0, "a").Link(0x47, 7, "link").Para(0x12, 0, "b")),
              kViewOk);
    // Painting first gives the view link hits to release, besides its text, lines and fonts.
    ASSERT_EQ(PaintPage(view_, 1), 0);
    // Kept record: its owned blocks and fonts are gone (the leak checker
    // sees the rest).
    DestroyTextView(view_, false);
    EXPECT_EQ(view_->text, nullptr);
    EXPECT_EQ(view_->lines, nullptr);
    EXPECT_EQ(view_->linkHits, nullptr);
    EXPECT_EQ(view_->fonts, nullptr);
    // An emptied record must still be accepted by PaintPage, which reports failure instead of
    // drawing.
    EXPECT_EQ(PaintPage(view_, 1), -1);
    DestroyTextView(nullptr, true);
}

TEST_F(Position, CreateTextView) {
    const FontSettings font = MonoFont(20);
    EXPECT_EQ(CreateTextView(nullptr, nullptr, &font, 100), nullptr);
    // Left, top, right, bottom: the width is 105 - 5 = 100 and the height 206 - 6 = 200.
    RECT r{5, 6, 105, 206};
    TextView* v = CreateTextView(dc_, &r, &font, 10);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 5);
    EXPECT_EQ(v->y, 6);
    EXPECT_EQ(v->width, 100);
    EXPECT_EQ(v->height, 200);
    EXPECT_EQ(v->lineCapacity, 10);
    EXPECT_EQ(v->lines[0].style, 0);
    EXPECT_EQ(v->font.FontSize, 20);
    EXPECT_EQ(v->text, nullptr);
    DestroyTextView(v, true);

    // Without a rectangle the view starts with zero width, and a capacity of 0 leaves the line
    // table unallocated; creation succeeds all the same.
    v = CreateTextView(dc_, nullptr, &font, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->width, 0);
    EXPECT_EQ(v->lines, nullptr);
    DestroyTextView(v, true);
}

}  // namespace
