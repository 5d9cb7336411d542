// SPDX-License-Identifier: MIT
// Page painting and the heading banner, checked by the pixels they leave.
#include "view_fixture.h"

#include "app/comfort.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kYellow = 0x00FFFF00;  // COLORREF 0x0000FFFF
constexpr uint32_t kRed = 0x00FF0000;     // COLORREF 0x000000FF
constexpr uint32_t kBlue = 0x000000FF;    // COLORREF 0x00FF0000

using Paint = ViewTest;

TEST_F(Paint, LinkOverTwoLinesIsFramedOnce) {
    MakeView(0, 0, 100, 400);
    const int s = Advance(0x02);
    const int hs = Height(0x02);
    const int hn = Height(0x01);
    const int px = 40, py = 10;
    MakeView(px, py, 10 * s, 400);
    ASSERT_EQ(
        Lay(TextBuilder().Para(0x01, 0, "a").Link(0x47, 5, "aaaa bbbb cccc").Para(0x01, 0, "z")),
        kViewOk);
    Clear();
    ASSERT_EQ(PaintPage(view_, 1), 0);

    const LineEntry* l = view_->lines;
    const int y1 = py + hn, y2 = y1 + hs;
    ASSERT_NE(view_->linkHits, nullptr);
    EXPECT_EQ(view_->linkHits[0].line, &l[1]);
    EXPECT_EQ(view_->linkHits[0].y, y1);
    EXPECT_EQ(view_->linkHits[1].line, &l[2]);
    EXPECT_EQ(view_->linkHits[1].y, y2);
    EXPECT_EQ(view_->linkHits[2].line, nullptr);

    // One frame from the first line's x - 10 to its right + 10, from 2 above
    // the first line to 3 below the second.
    const int left = l[1].x - 10, right = l[1].x + l[1].width + 10;
    const int top = y1 - 2, bottom = y2 + hs + 3;
    EXPECT_GT(Ink(left, y1 + 2, left + 1, bottom - 4), (bottom - 4 - y1 - 2) * 9 / 10);
    EXPECT_GT(Ink(right - 1, y1 + 2, right, bottom - 4), (bottom - 4 - y1 - 2) * 9 / 10);
    EXPECT_GT(Ink(left + 4, top, right - 4, top + 1), 0);
    EXPECT_GT(Ink(left + 4, bottom - 1, right - 4, bottom), 0);
    // No frame of its own around the second line: nothing at its right edge.
    const int ownRight = l[2].x + l[2].width + 10;
    EXPECT_EQ(Ink(ownRight - 1, y2 + 2, ownRight, y2 + hs - 2), 0);
}

TEST_F(Paint, BackLinkHiddenOrShown) {
    MakeView(0, 0, 300, 400);
    const int hn = Height(0x01), hs = Height(0x02);
    const int adv = Advance(0x01);
    ASSERT_EQ(Lay(TextBuilder()
                      .Para(0x01, 0, "a")
                      .Link(0xC7, kBackLinkTarget, "back")
                      .Para(0x01, 0, "b")),
              kViewOk);
    const LineEntry& link = view_->lines[1];
    const int hitX = link.x + 2, hitY = hn + 2;

    // Hidden: not drawn, not hit-tested, no room; its lines still count.
    Clear();
    ASSERT_EQ(PaintPage(view_, 1), 0);
    EXPECT_EQ(view_->linkHits[0].line, nullptr);
    EXPECT_EQ(view_->linesPerPage, 2);
    EXPECT_EQ(view_->displayLineCount, 4);
    EXPECT_GT(Ink(0, hn, adv, 2 * hn), 0);  // "b" moved up under "a"
    EXPECT_EQ(Ink(link.x - 10, hn - 2, link.x + link.width + 10, hn + hs + 3), 0);
    EXPECT_EQ(HitTestLink(view_, hitX, hitY), 0);

    view_->viewFlags |= kViewShowBackLink;
    Clear();
    ASSERT_EQ(PaintPage(view_, 1), 0);
    EXPECT_EQ(view_->linkHits[0].line, &link);
    EXPECT_EQ(view_->linesPerPage, 4);
    EXPECT_EQ(Ink(0, hn, adv, hn + hs), 0);
    EXPECT_GT(Ink(0, hn + 2 * hs, adv, 2 * hn + 2 * hs), 0);
    EXPECT_EQ(HitTestLink(view_, hitX, hitY), kBackLinkTarget);
}

TEST_F(Paint, HighlightSpansTwoLines) {
    MakeView(0, 0, 100, 400);
    const int adv = Advance(0x01), h = Height(0x01);
    const int px = 20, py = 30;
    MakeView(px, py, 10 * adv, 400);
    // Lines "aaaa bbbb" (2..11) and "cccc" (12..16); the hit is the last three
    // bytes of the first and the first two of the second.
    ASSERT_EQ(Lay(TextBuilder().Para(0x01, 0, "aaaa bbbb cccc")), kViewOk);
    view_->hitStart = 8;
    view_->hitEnd = 14;
    Clear();
    ASSERT_EQ(PaintPage(view_, 1), 0);

    const int cell = adv * h;
    EXPECT_GT(Count(px + 6 * adv, py, px + 9 * adv, py + h, kYellow), cell);
    // Blue glyphs (anti-aliased: more blue than red) over the yellow.
    auto bluish = [](uint32_t p) { return (p & 0xFF) > ((p >> 16) & 0xFF); };
    EXPECT_GT(CountIf(px + 6 * adv, py, px + 9 * adv, py + h, bluish), 0);
    EXPECT_EQ(Count(px, py, px + 6 * adv - 1, py + h, kYellow), 0);
    EXPECT_EQ(Count(px + 9 * adv + 1, py, px + 10 * adv, py + h, kYellow), 0);
    EXPECT_GT(Count(px, py + h, px + 2 * adv, py + 2 * h, kYellow), cell);
    EXPECT_EQ(Count(px + 2 * adv + 1, py + h, px + 10 * adv, py + 2 * h, kYellow), 0);

    // A resize lays out again and drops the highlight.
    ASSERT_EQ(ResizeTextView(view_, 10 * adv, 400), kViewOk);
    EXPECT_EQ(view_->hitStart, 0);
    EXPECT_EQ(view_->hitEnd, 0);
    Clear();
    ASSERT_EQ(PaintPage(view_, 1), 0);
    EXPECT_EQ(Count(0, 0, kSurfaceWidth, kSurfaceHeight, kYellow), 0);
}

// In Reverse mode the conversion gives reading order and the drawing puts
// it back into screen order: the line and its highlight look as without it,
// the hit where its stored bytes are. A Latin word inside keeps its order.
TEST_F(Paint, ReverseModeDrawsTheLineAsWithoutIt) {
    MakeView(0, 0, 300, 400);
    const int adv = Advance(0x10), h = Height(0x10);
    ASSERT_EQ(Lay(TextBuilder().Para(0x10, 0, "ab ENTER cd")), kViewOk);
    view_->hitStart = 2;  // the first two stored bytes
    view_->hitEnd = 4;
    std::vector<int> inkByCell[2];
    for (int reverse = 0; reverse < 2; ++reverse) {
        SCOPED_TRACE(reverse);
        AppState.Flags = reverse ? uint32_t{kFlagReverse} : 0u;
        Clear();
        ASSERT_EQ(PaintPage(view_, 1), 0);
        EXPECT_GT(Count(0, 0, 2 * adv, h, kYellow), adv * h);
        EXPECT_EQ(Count(0, 0, 300, h, kYellow), Count(0, 0, 2 * adv, h, kYellow));
        for (int i = 0; i < 11; ++i)
            inkByCell[reverse].push_back(Ink(i * adv, 0, (i + 1) * adv, h));
    }
    EXPECT_EQ(inkByCell[0], inkByCell[1]);
}

TEST_F(Paint, HebrewLabelIsDrawnAtTheMarginsRightEdge) {
    MakeView(0, 0, 100, 400);
    const int adv = Advance(0x10), h = Height(0x10);
    const int margin = Metrics(0x10).tmMaxCharWidth;
    MakeView(0, 0, 20 * adv + margin, 400);
    ASSERT_EQ(Lay(TextBuilder().Para(0x30, 0x40, Stored("b aaaa"))), kViewOk);
    ASSERT_EQ(view_->lineCount, 1);
    Clear();
    ASSERT_EQ(PaintPage(view_, 1), 0);
    const int pageRight = 20 * adv + margin;
    EXPECT_GT(Ink(pageRight - adv, 0, pageRight, h), 0);           // the label
    EXPECT_EQ(Ink(pageRight - margin, 0, pageRight - adv, h), 0);  // the rest of its margin
    EXPECT_GT(Ink(pageRight - margin - 4 * adv, 0, pageRight - margin, h), 0);
    EXPECT_EQ(Ink(0, 0, pageRight - margin - 4 * adv - 1, h), 0);
}

// A hit on a labelled line is highlighted where its bytes are: the label
// only when the hit takes its own bytes.
TEST_F(Paint, TheLabelIsHighlightedOnlyWhenTheHitTakesIt) {
    MakeView(0, 0, 100, 400);
    const int adv = Advance(0x10), h = Height(0x10);
    const int margin = Metrics(0x10).tmMaxCharWidth;
    const int pageRight = 20 * adv + margin;
    MakeView(0, 0, pageRight, 400);
    // Reading order "b aaaa": stored "aaaa b", the label "b" at offset 7.
    ASSERT_EQ(Lay(TextBuilder().Para(0x30, 0x40, Stored("b aaaa"))), kViewOk);
    const int labelLeft = pageRight - adv, textRight = pageRight - margin;
    const struct {
        uint16_t hitStart, hitEnd;
        bool label, text;
    } cases[] = {{2, 4, false, true}, {7, 8, true, false}, {4, 8, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hitStart);
        view_->hitStart = c.hitStart;
        view_->hitEnd = c.hitEnd;
        Clear();
        ASSERT_EQ(PaintPage(view_, 1), 0);
        EXPECT_EQ(Count(labelLeft, 0, pageRight, h, kYellow) > 0, c.label);
        EXPECT_EQ(Count(0, 0, textRight, h, kYellow) > 0, c.text);
    }
}

TEST_F(Paint, PageStartingOnABlankLine) {
    MakeView(0, 0, 300, 400);
    const int h = Height(0x01);
    ASSERT_EQ(Lay(TextBuilder().Para(0x81, 0, "aaaa").Para(0x81, 0, "bbbb").Para(0x01, 0, "cccc")),
              kViewOk);
    ASSERT_EQ(view_->displayLineCount, 5);
    view_->topLine = 1;
    Clear();
    ASSERT_EQ(PaintPage(view_, 1), 0);
    EXPECT_EQ(Ink(0, 0, 300, h), 0);
    EXPECT_GT(Ink(0, h, 300, 2 * h), 0);  // "bbbb" one line below the top
    EXPECT_EQ(Ink(0, 2 * h, 300, 3 * h), 0);
    EXPECT_GT(Ink(0, 3 * h, 300, 4 * h), 0);  // "cccc"
    EXPECT_EQ(view_->linesPerPage, 3);

    // A top line beyond the article is lowered to the largest top line.
    view_->topLine = 50;
    ASSERT_EQ(PaintPage(view_, 1), 0);
    EXPECT_EQ(view_->topLine, view_->largestTopLine);
}

TEST_F(Paint, LinesPerPageCountsOnlyWholeLines) {
    MakeView(0, 0, 300, 400);
    const int h = Height(0x01);
    TextBuilder plain, spaced;
    for (int i = 0; i < 10; ++i) {
        plain.Para(0x01, 0, "aaaa");
        spaced.Para(0x81, 0, "aaaa");
    }
    struct Case {
        bool spaced;
        int height;
        int lines;
    };
    const Case cases[] = {
        {false, h - 1, 0},        {false, h, 1}, {false, 5 * h + h / 2, 5}, {false, 20 * h, 10},
        {true, 5 * h + h / 2, 6},  // three paragraphs, each with its blank line
        {true, 6 * h, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        MakeView(0, 0, 300, c.height);
        ASSERT_EQ(Lay(c.spaced ? spaced : plain), kViewOk);
        Clear();
        ASSERT_EQ(PaintPage(view_, 1), 0);
        EXPECT_EQ(view_->linesPerPage, c.lines);
        // The line that does not fit completely is not drawn.
        const int drawn = (c.spaced ? (c.lines + 1) / 2 * 2 - 1 : c.lines) * h;
        EXPECT_EQ(Ink(0, drawn, 300, kSurfaceHeight), 0);
    }
}

TEST_F(Paint, RulesAndClearing) {
    MakeView(0, 0, 300, 400);
    const int h = Height(0x01);
    ASSERT_EQ(Lay(TextBuilder().Rule(0xC7, 100).Para(0x01, 0, "a")), kViewOk);
    surface_.pixels.assign(surface_.pixels.size(), 0x00123456);
    ASSERT_EQ(PaintPage(view_, 1), 0);
    const int mid = h / 2;
    EXPECT_EQ(Count(100, mid, 200, mid + 1, 0x00000000), 100);
    EXPECT_EQ(Ink(0, mid + 1, 300, 2 * h), 0);  // the blank line after the rule
    EXPECT_GT(Ink(0, 2 * h, 300, 3 * h), 0);    // "a"
    EXPECT_EQ(Count(0, 0, 300, 400, 0x00123456), 0);
    EXPECT_GT(Count(300, 0, 301, 400, 0x00123456), 0);  // only the page is cleared

    // Without clearing, what was there stays around the drawn lines.
    surface_.pixels.assign(surface_.pixels.size(), 0x00123456);
    ASSERT_EQ(PaintPage(view_, 0), 0);
    EXPECT_GT(Count(0, 3 * h, 300, 400, 0x00123456), 0);
}

class Banner : public ViewTest {
protected:
    // Colours met walking inward from (x, y) by (dx, dy).
    std::vector<uint32_t> Walk(int x, int y, int dx, int dy, int n) {
        std::vector<uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(Pixel(x + i * dx, y + i * dy));
        return out;
    }
};

TEST_F(Banner, FramesAndPlacement) {
    MakeView(0, 0, 480, 640);
    const int s = Advance(0x02), h = Height(0x02);
    ASSERT_EQ(Lay(TextBuilder()
                      .Para(0xDC, 0, Stored("abcdef"))
                      .Para(0xD1, 0, Stored("ab"))
                      .Para(0xB1, 0, "x")),
              kViewOk);
    Clear();
    PaintHeadingBanner(view_);

    const int bw = 6 * s + 2 * h + 8;
    const int left = (480 - bw) / 2, right = left + bw;
    const int top = 640 - 2 * h - 12, bottom = 638;
    // One thin frame in the highlight's text colour, then its background.
    const std::vector<uint32_t> frames = {kBlue, kYellow, kYellow, kYellow, kYellow, kYellow};
    const int midY = top + 6;
    EXPECT_EQ(Walk(left, midY, 1, 0, 6), frames);
    EXPECT_EQ(Walk(right - 1, midY, -1, 0, 6), frames);
    EXPECT_EQ(Walk(left + 6, top, 0, 1, 6), frames);
    EXPECT_EQ(Walk(left + 6, bottom - 1, 0, -1, 6), frames);
    EXPECT_EQ(Pixel(left - 1, midY), kWhite);
    EXPECT_EQ(Pixel(right, midY), kWhite);
    EXPECT_EQ(Pixel(left + 6, top - 1), kWhite);
    EXPECT_EQ(Pixel(left + 6, bottom), kWhite);

    // Text in the highlight's colours, centred: the heading on the first
    // inner line, the subtitle on the second.
    const int inner = bw - 10;
    const int headingLeft = left + 5 + (inner - 6 * s) / 2;
    const int subtitleLeft = left + 5 + (inner - 2 * s) / 2;
    auto text = [&](int l, int t, int r, int b) {
        return (r - l) * (b - t) - Count(l, t, r, b, kYellow);
    };
    EXPECT_GT(text(headingLeft, top + 5, headingLeft + 6 * s, top + 5 + h), 0);
    EXPECT_EQ(text(left + 5, top + 5, headingLeft, top + 5 + h), 0);
    EXPECT_EQ(text(headingLeft + 6 * s, top + 5, right - 5, top + 5 + h), 0);
    EXPECT_GT(text(subtitleLeft, top + 5 + h, subtitleLeft + 2 * s, top + 5 + 2 * h), 0);
    EXPECT_EQ(text(left + 5, top + 5 + h, subtitleLeft, top + 5 + 2 * h), 0);
    // Blue glyphs (anti-aliased: more blue than red) over the yellow.
    auto bluish = [](uint32_t p) { return (p & 0xFF) > ((p >> 16) & 0xFF) + 64; };
    EXPECT_GT(CountIf(left + 5, top + 5, right - 5, top + 5 + 2 * h, bluish), 0);
    EXPECT_EQ(Count(left, top, right, bottom, kRed), 0);

    // The night page's highlight colours: a dark frame on amber.
    Comfort.NightPage = 1;
    Clear();
    PaintHeadingBanner(view_);
    EXPECT_EQ(Pixel(left, midY), 0x00121214u);
    EXPECT_EQ(Walk(left + 1, midY, 1, 0, 4), std::vector<uint32_t>(4, 0x00FFD600u));
    Comfort.NightPage = 0;
}

// A hit on the lines the banner would cover moves the banner to the top of
// the page.
TEST_F(Banner, NeverCoversTheHit) {
    MakeView(0, 0, 480, 640);
    const int h = Height(0x02);
    TextBuilder b;
    b.Para(0xDC, 0, Stored("abcdef"));
    for (int i = 0; i < 60; ++i) b.Para(0x01, 0, "x");
    const uint16_t last = b.Next();
    b.Para(0x01, 0, "hit");
    ASSERT_EQ(Lay(b), kViewOk);
    // At the article's end the last line, which holds the hit, stands at
    // the page's bottom.
    view_->topLine = view_->largestTopLine;
    const struct {
        uint16_t hitStart;  // 0: no hit shown
        bool atTop;
    } cases[] = {{0, false}, {uint16_t(last + 2), true}};
    for (const auto& c : cases) {
        view_->hitStart = c.hitStart;
        view_->hitEnd = c.hitStart ? uint16_t(c.hitStart + 3) : 0;
        Clear();
        ASSERT_EQ(PaintPage(view_, 1), 0);
        PaintHeadingBanner(view_);
        const int bannerTop = c.atTop ? 2 : 640 - 2 - h - 10;
        EXPECT_EQ(Pixel(240, bannerTop), kBlue) << c.hitStart;
        EXPECT_EQ(Pixel(240, bannerTop + 5), kYellow) << c.hitStart;
    }
}

TEST_F(Banner, LinesAndWidthFollowTheText) {
    MakeView(0, 0, 480, 640);
    const int s = Advance(0x02), h = Height(0x02);
    struct Case {
        const char* name;
        TextBuilder text;
        int lines;  // 0: no banner
        int chars;  // of the widest string
    };
    Case cases[] = {
        {"subtitle alone", TextBuilder().Para(0xC1, 0, "abc").Para(0x01, 0, "x"), 1, 3},
        {"heading alone", TextBuilder().Para(0xCC, 0, "abcd").Para(0x01, 0, "x"), 1, 4},
        {"empty heading", TextBuilder().Para(0xDC, 0, "").Para(0xD1, 0, "ab"), 1, 2},
        {"Hebrew and Latin", TextBuilder().Para(0xDC, 0, "ab").Para(0xC1, 0, "abcde"), 2, 5},
        {"neither", TextBuilder().Para(0x01, 0, "abc").Para(0xD1, 0, "x"), 0, 0},
        {"special first", TextBuilder().Empty().Para(0xD1, 0, "x"), 0, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held directly: the view refuses to lay out an empty first paragraph,
        // but the banner reads whatever text the view holds.
        free(view_->text);
        view_->text = c.text.Take();
        view_->textLength = TextLength(view_->text);
        Clear();
        PaintHeadingBanner(view_);
        if (c.lines == 0) {
            EXPECT_EQ(Ink(0, 0, 480, 640), 0);
            continue;
        }
        const int bw = c.chars * s + 2 * h + 8;
        const int left = (480 - bw) / 2;
        const int top = 640 - c.lines * h - 12;
        EXPECT_EQ(Pixel(left, top), kBlue);
        EXPECT_EQ(Pixel(left + bw - 1, 637), kBlue);
        EXPECT_EQ(Ink(0, 0, 480, top), 0);
        EXPECT_EQ(Ink(0, 0, left, 640), 0);
    }
}

TEST_F(Banner, WideStringsAreCutToTheInside) {
    MakeView(0, 0, 480, 640);
    const int h = Height(0x02);
    const int width = 60;
    MakeView(0, 0, width, 640);
    ASSERT_EQ(Lay(TextBuilder()
                      .Para(0xDC, 0, Stored("abcdefghijklmnopqrst"))
                      .Para(0xC1, 0, "ABCDEFGHIJKLMNOPQRST")),
              kViewOk);
    Clear();
    PaintHeadingBanner(view_);
    // As wide as the page; the frames stay whole; the text stays inside them.
    const int top = 640 - 2 * h - 12;
    const std::vector<uint32_t> frames = {kBlue, kYellow, kYellow, kYellow, kYellow};
    for (int y = top + 5; y < 633; ++y) {
        SCOPED_TRACE(y);
        ASSERT_EQ(Walk(0, y, 1, 0, 5), frames);
        ASSERT_EQ(Walk(width - 1, y, -1, 0, 5), frames);
    }
    EXPECT_LT(Count(5, top + 5, width - 5, top + 5 + h, kYellow), (width - 10) * h);
    EXPECT_LT(Count(5, top + 5 + h, width - 5, top + 5 + 2 * h, kYellow), (width - 10) * h);
}

TEST_F(Banner, FindHeadingDescribesBothStrings) {
    TextBuilder b;
    b.Para(0xDC, 0, "head");
    const uint16_t sub = b.Next();
    b.Para(0xD1, 0, "sub").Para(0xB1, 0, "x");
    ArticleText* text = b.Take();
    HeadingInfo heading, subtitle;
    subtitle.width = 99;
    FindHeading(text, &heading, &subtitle);
    EXPECT_EQ(heading.string, text + 2);
    EXPECT_EQ(heading.length, 4);
    EXPECT_EQ(heading.style, 0xDC);
    EXPECT_EQ(subtitle.string, text + sub + 2);
    EXPECT_EQ(subtitle.length, 3);
    EXPECT_EQ(subtitle.width, 0);
    FindHeading(text, nullptr, &subtitle);  // either descriptor may be left out
    EXPECT_EQ(subtitle.length, 3);
    free(text);
}

}  // namespace
