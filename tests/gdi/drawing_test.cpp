// SPDX-License-Identifier: MIT
// Drawing, checked by pixels: text colour and background, shapes and their
// edges, bitmap copies, and clipping whatever the coordinates.
#include <climits>
#include <cstring>
#include <vector>

#include "platform/res/restable.h"
#include "tests/gdi/gdi_fixture.h"

namespace {

// Draws text, shapes and bitmaps through the GDI-style calls into small in-memory surfaces and
// compares the resulting pixels with expected ones. Most tests take a Canvas that starts out grey,
// select fonts, pens or brushes into its context, draw, and then scan the surface, so that a stray
// pixel fails as surely as a missing one. Antialiased text has no fixed pixel values and is judged
// by IsBlend, while shapes and copies are compared exactly. Objects selected into a context are
// put back before they are deleted, except in the last test, which deletes a font while it is
// selected.
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Takes one 8-bit channel out of a 0xRRGGBB pixel: shift 16 gives red, 8 green and 0 blue.
int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// True when p lies (within rounding) on the blend from `from` to `to`.
bool IsBlend(uint32_t p, uint32_t from, uint32_t to) {
    // The fraction of the way from `from` to `to` that the last differing channel gave; -1 until
    // there is one.
    double t = -1;
    for (int shift : {16, 8, 0}) {
        const int a = Channel(from, shift), b = Channel(to, shift), v = Channel(p, shift);
        // A channel equal at both ends says nothing about the fraction and would divide by zero
        // below, so it only has to keep its value to within 1.
        if (a == b) {
            if (std::abs(v - a) > 1) return false;
            continue;
        }
        // From 0x808080 to 0x000000, a pixel 0x404040 gives (64 - 128) / (0 - 128) = 0.5 in each
        // channel. A pixel 0x404080 gives 0.5, 0.5 and then 0, and is refused because the channels
        // disagree.
        const double k = static_cast<double>(v - a) / (b - a);
        if (k < -0.01 || k > 1.01) return false;
        if (t >= 0 && std::abs(k - t) > 0.02) return false;
        t = k;
    }
    return true;
}

TEST(Text, DrawTextCentresTextOverAnOpaqueCell) {
    Canvas c(200, 60);
    ScopedFont f(c.dc, MakeFont(kMonoFace, 20));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    const int a = tm.tmAveCharWidth;
    const COLORREF ink = RGB(200, 0, 30), paper = RGB(255, 255, 0);
    EXPECT_EQ(SetTextColor(c.dc, ink), 0u);  // returns the previous colour
    EXPECT_EQ(SetBkColor(c.dc, paper), 0xFFFFFFu);
    const std::u16string text = u"H\u05D0H";
    RECT r{10, 5, 190, 55};
    DrawTextW(c.dc, text.data(), 3, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    // The cell: 3 advances wide, tmHeight high, centred in the rectangle.
    const int left = 10 + (180 - 3 * a) / 2, top = 5 + (50 - 20) / 2;
    // A COLORREF holds red in its low byte and a surface pixel holds it in bits 16 to 23, so the
    // two must be converted before they are compared: RGB(200, 0, 30) is 0x1E00C8 as a COLORREF
    // and 0xC8001E as a pixel.
    const uint32_t inkPx = PlatPixelFromColorref(ink), paperPx = PlatPixelFromColorref(paper);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inCell = x >= left && x < left + 3 * a && y >= top && y < top + 20;
            const uint32_t p = c.At(x, y);
            if (!inCell) {
                ASSERT_EQ(p, kGrey) << x << "," << y;
                continue;
            }
            ASSERT_TRUE(IsBlend(p, paperPx, inkPx))
                << std::hex << p << " at " << std::dec << x << "," << y;
            inked += p != paperPx;
        }
    // The blend check above also holds for a cell of bare paper, so this count is what shows that
    // glyphs were drawn.
    EXPECT_GT(inked, 40);
    // Stems reach (nearly) the full text colour: the green channel runs
    // from paper 255 down towards ink 0.
    int darkest = 255;
    // The grey around the cell has a green of 128, so it cannot bring the minimum under 64 by
    // itself; only glyph pixels can.
    for (uint32_t p : c.surface.pixels) darkest = std::min(darkest, Channel(p, 8));
    EXPECT_LT(darkest, 64);
}

TEST(Text, TransparentModeLeavesTheBackground) {
    Canvas c(100, 30);
    ScopedFont f(c.dc, MakeFont(kMonoFace, 20));
    EXPECT_EQ(SetBkMode(c.dc, TRANSPARENT), OPAQUE);
    TextOutW(c.dc, 5, 5, u"\u05D0H", 2);
    int paper = 0, ink = 0;
    for (uint32_t p : c.surface.pixels) {
        // The default background colour is white, so a white pixel here would mean that the cell
        // was filled in spite of TRANSPARENT.
        paper += p == kWhite;
        ink += p != kGrey;
        ASSERT_TRUE(IsBlend(p, kGrey, kBlack));
    }
    EXPECT_EQ(paper, 0);
    EXPECT_GT(ink, 20);
}

TEST(Text, ExtTextOutOpaqueFillsTheRectangle) {
    // The About box's link: transparent mode, ETO_OPAQUE, white box, blue text.
    Canvas c(120, 30);
    ScopedFont f(c.dc, MakeFont(kPropFace, 16, 800, true));
    SetTextColor(c.dc, RGB(0, 0, 255));
    SetBkMode(c.dc, TRANSPARENT);
    SetBkColor(c.dc, RGB(255, 255, 255));
    RECT box{4, 4, 100, 26};
    ASSERT_TRUE(ExtTextOutW(c.dc, 6, 4, ETO_OPAQUE, &box, u"link", 4, nullptr));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            // ETO_OPAQUE fills the rectangle with the background colour even though the background
            // mode is transparent. Right and bottom are exclusive: the box covers x 4 to 99 and y
            // 4 to 25.
            const bool in = x >= 4 && x < 100 && y >= 4 && y < 26;
            if (!in) {
                ASSERT_EQ(c.At(x, y), kGrey);
            } else {
                ASSERT_TRUE(IsBlend(c.At(x, y), kWhite, 0x0000FF));
            }
        }
    // The underline is one solid run below the baseline.
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    SIZE s{};
    GetTextExtentPoint32W(c.dc, u"link", 4, &s);
    int bestRun = 0;
    for (int y = 4 + tm.tmAscent; y < 4 + tm.tmHeight; ++y) {
        // Counts pure blue pixels without checking that they touch. The count can reach s.cx only
        // when the whole measured width of the row is blue, so the comparison below still proves
        // an unbroken line.
        int run = 0;
        for (int x = 6; x < 6 + s.cx; ++x) run += c.At(x, y) == 0x0000FF;
        bestRun = std::max(bestRun, run);
    }
    EXPECT_EQ(bestRun, s.cx);
}

TEST(Text, DrawTextClipsToItsRectangle) {
    Canvas c(60, 40);
    ScopedFont f(c.dc, MakeFont(kMonoFace, 30));
    RECT r{20, 10, 30, 25};  // narrower and lower than the text
    DrawTextW(c.dc, u"\u05D0\u05D0\u05D0\u05D0", 4, &r, 0x825);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (x < 20 || x >= 30 || y < 10 || y >= 25) {
                ASSERT_EQ(c.At(x, y), kGrey) << x << "," << y;
            }
    // Without this, a call that drew nothing at all would pass the loop above.
    EXPECT_GT(c.Ink(20, 10, 30, 25, kGrey), 0);
}

// In a right-to-left line the "&" mark underlines its own character where
// the line's reordering puts it: Hebrew runs reversed, a Latin word kept.
TEST(Text, MnemonicUnderlineFollowsItsCharacterInRightToLeftLines) {
    // `before` is only measured, never drawn, so its width is what matters. In the first case the
    // line reads alef, bet, gimel, dalet from the right; on the screen dalet stands leftmost, and
    // its width is where the mark under gimel begins.
    const struct {
        const char* what;
        std::u16string marked;  // in reading order
        std::u16string before;  // what is left of the marked character on the screen
        char16_t mark;
    } cases[] = {
        {"Hebrew", u"\u05D0\u05D1&\u05D2\u05D3", u"\u05D3", u'\u05D2'},
        {"the first letter", u"&\u05D0\u05D1\u05D2", u"\u05D2\u05D1", u'\u05D0'},
        {"Hebrew after a Latin word", u"\u05D0 OK &\u05D1\u05D2", u"\u05D2", u'\u05D1'},
        {"a Latin letter in a Hebrew line", u"\u05D0 O&K \u05D1", u"\u05D1 O", u'K'},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Canvas marked(200, 40, kGrey), plain(200, 40, kGrey);
        std::u16string stripped = k.marked;
        stripped.erase(stripped.find(u'&'), 1);
        RECT r{10, 5, 190, 35};
        // The same text is drawn twice, once with its "&" interpreted and once with the "&"
        // removed and DT_NOPREFIX set. The glyphs fall on the same pixels, so whatever differs
        // between the two canvases is the underline.
        for (Canvas* c : {&marked, &plain}) {
            ScopedFont f(c->dc, MakeFont(kPropFace, 20));
            RECT box = r;
            const std::u16string& text = c == &marked ? k.marked : stripped;
            DrawTextW(c->dc, text.data(), static_cast<int>(text.size()), &box,
                      DT_LEFT | DT_SINGLELINE | DT_RTLREADING | (c == &plain ? DT_NOPREFIX : 0));
        }
        // The fonts selected in the loop went out of scope with it, so the face is selected again
        // for measuring.
        ScopedFont f(plain.dc, MakeFont(kPropFace, 20));
        SIZE left{}, mark{};
        GetTextExtentPoint32W(plain.dc, k.before.data(), static_cast<int>(k.before.size()), &left);
        GetTextExtentPoint32W(plain.dc, &k.mark, 1, &mark);
        const int x0 = r.left + static_cast<int>(left.cx), x1 = x0 + static_cast<int>(mark.cx);
        int under = 0, elsewhere = 0;
        // The conditional picks which of the two counters is incremented: differences in columns
        // x0 to x1 - 1 belong to the marked character, others are misplaced.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (marked.At(x, y) != plain.At(x, y)) ++(x >= x0 && x < x1 ? under : elsewhere);
        EXPECT_GT(under, 0) << "no underline under the marked character";
        EXPECT_EQ(elsewhere, 0) << "the underline is elsewhere";
    }
}

TEST(Text, PrefixAndCalcRect) {
    Canvas c(100, 60);
    ScopedFont f(c.dc, MakeFont(kMonoFace, 20));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    // DT_CALCRECT writes the measured size back into the rectangle: the right edge shrinks from
    // 1000 to the text's width and the bottom grows from 0 to one line.
    RECT r{0, 0, 1000, 0};
    // "&&" is one "&", "&x" drops its marker: 4 characters wide.
    DrawTextW(c.dc, u"a&&b&c", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, 4 * tm.tmAveCharWidth);
    EXPECT_EQ(r.bottom, 20);
    EXPECT_EQ(c.Ink(0, 0, 100, 60, kGrey), 0);  // measuring draws nothing
    // Three advances hold "ab" but not "ab cd", which needs five, so the text breaks into three
    // lines of 20, and the returned height is 60.
    RECT w{0, 0, 3 * tm.tmAveCharWidth, 0};
    EXPECT_EQ(DrawTextW(c.dc, u"ab cd ef", -1, &w, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX), 60);
}

// Gives each shape test a fresh 40 x 30 grey canvas and a check of its whole surface.
class Shapes : public ::testing::Test {
protected:
    Canvas c{40, 30};
    // Marks the listed pixels in a mask indexed y * 40 + x, so (5, 10) is entry 405, and requires
    // `colour` there and grey elsewhere. Listing a pixel twice does no harm, but coordinates must
    // lie on the canvas, as the index is not checked. A failed ASSERT leaves this helper only; the
    // calling test goes on.
    void ExpectOnly(const std::vector<std::pair<int, int>>& drawn, uint32_t colour) {
        std::vector<uint8_t> want(40 * 30, 0);
        for (auto [x, y] : drawn) want[y * 40 + x] = 1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(c.At(x, y), want[y * 40 + x] ? colour : kGrey) << x << "," << y;
    }
};

TEST_F(Shapes, RectangleOnePixelHighIsASingleRow) {
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(Rectangle(c.dc, 5, 10, 25, 11));
    SelectObject(c.dc, old);
    std::vector<std::pair<int, int>> row;
    // Right and bottom are exclusive, so the rectangle covers x 5 to 24 on row 10 alone, where its
    // top and bottom outline coincide.
    for (int x = 5; x < 25; ++x) row.push_back({x, 10});
    ExpectOnly(row, kBlack);
}

TEST_F(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    Rectangle(c.dc, 2, 3, 8, 7);
    for (int y = 3; y < 7; ++y)
        for (int x = 2; x < 8; ++x) {
            // The rectangle (2, 3, 8, 7) covers x 2 to 7 and y 3 to 6. Its outline lies inside
            // those bounds, which leaves x 3 to 6 and y 4 to 5 to the brush.
            const bool edge = x == 2 || x == 7 || y == 3 || y == 6;
            EXPECT_EQ(c.At(x, y), edge ? 0xFF0000u : 0x00FF00u) << x << "," << y;
        }
    EXPECT_EQ(c.At(8, 3), kGrey);
    EXPECT_EQ(c.At(2, 7), kGrey);
    // Null brush: the inside stays as it was.
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Rectangle(c.dc, 20, 20, 26, 26);
    EXPECT_EQ(c.At(20, 20), 0xFF0000u);
    EXPECT_EQ(c.At(23, 23), kGrey);
    // SelectObject returns the object it replaces. The green brush was already replaced by the
    // null brush above, so that is what comes back for the brush, and by now neither created
    // object is selected when it is deleted.
    EXPECT_EQ(SelectObject(c.dc, oldPen), pen);
    EXPECT_EQ(SelectObject(c.dc, oldBrush), GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(Shapes, RoundRectCutsItsCorners) {
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    RoundRect(c.dc, 0, 0, 20, 12, 6, 6);
    SelectObject(c.dc, old);
    struct P {
        int x, y;
        bool drawn;
    };
    // The shape covers x 0 to 19 and y 0 to 11, so a point mirrors to 19 - x or 11 - y: (3, 0) on
    // the top edge becomes (16, 0), and (0, 3) on the left edge becomes (0, 8).
    const P points[] = {
        // Top-left corner: the corner pixels are cut, the arc joins the edges.
        {0, 0, false},
        {1, 0, false},
        {0, 1, false},
        {3, 0, true},
        {1, 1, true},
        {0, 3, true},
        // The other corners, by symmetry.
        {19, 0, false},
        {16, 0, true},
        {19, 11, false},
        {16, 11, true},
        {0, 11, false},
        {0, 8, true},
        {19, 8, true},
        // Straight edges and the untouched inside.
        {10, 0, true},
        {10, 11, true},
        {0, 6, true},
        {19, 6, true},
        {10, 6, false},
        {20, 6, false},
    };
    for (const P& p : points)
        EXPECT_EQ(c.At(p.x, p.y), p.drawn ? kBlack : kGrey) << p.x << "," << p.y;
}

// Rounded shapes of every proportion: what is drawn is one run per row,
// the outline is exactly the drawn pixels with an undrawn neighbour, the
// fill alone covers the same pixels, and a clip cuts the drawing without
// changing it.
TEST(RoundedShapes, OutlineFillAndClipAgreeForEveryProportion) {
    constexpr int kW = 64, kH = 48;
    constexpr uint32_t kRed = 0xFF0000;
    const struct {
        int l, t, r, b, rw, rh;  // rw < 0: an ellipse
        bool empty;
    } cases[] = {
        {5, 4, 45, 30, 6, 6, false},     {5, 4, 45, 30, 0, 0, false},
        {5, 4, 45, 30, 12, 40, false},   {5, 4, 45, 30, 500, 500, false},
        {5, 4, 6, 30, 6, 6, false},      {5, 4, 45, 5, 6, 6, false},
        {5, 4, 45, 30, 1, 9, false},     {3, 2, 60, 45, -1, -1, false},
        {10, 10, 21, 31, -1, -1, false}, {10, 10, 12, 11, -1, -1, false},
        {5, 4, 7, 6, 3, 3, true},  // its four corners take all of it
    };
    // No expected shapes are stored. The drawing with pen and brush serves as the reference, and
    // the outline, the fill alone and the clipped drawing are each checked against it.
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.l << "," << k.t << "," << k.r << "," << k.b << " r "
                                        << k.rw << "x" << k.rh);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // Draws the current case with the stock black pen or none, and with the red brush or none,
        // then restores the context, so that the brush can be deleted at the end of the case.
        auto draw = [&](Canvas& c, bool pen, bool fill) {
            HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(pen ? BLACK_PEN : NULL_PEN));
            HGDIOBJ oldBrush = SelectObject(c.dc, fill ? red : GetStockObject(NULL_BRUSH));
            if (k.rw < 0)
                Ellipse(c.dc, k.l, k.t, k.r, k.b);
            else
                RoundRect(c.dc, k.l, k.t, k.r, k.b, k.rw, k.rh);
            SelectObject(c.dc, oldPen);
            SelectObject(c.dc, oldBrush);
        };
        Canvas both(kW, kH), fillOnly(kW, kH), clipped(kW, kH, RECT{12, 9, 33, 20});
        draw(both, true, true);
        draw(fillOnly, false, true);
        draw(clipped, true, true);
        // Pixels beyond the canvas count as undrawn, which lets the neighbour tests below run at
        // its edges without reading outside the surface.
        auto drawn = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < kW && y < kH && both.At(x, y) != kGrey;
        };
        int pixels = 0;
        for (int y = 0; y < kH; ++y) {
            int runs = 0;
            for (int x = 0; x < kW; ++x) {
                const bool d = drawn(x, y);
                pixels += d;
                // A run starts at a drawn pixel whose left neighbour is undrawn, so a second start
                // in a row means a gap in the shape.
                runs += d && !drawn(x - 1, y);
                // Only the four direct neighbours count; a pixel that touches the outside by a
                // corner alone belongs to the fill.
                const bool outline = d && (!drawn(x - 1, y) || !drawn(x + 1, y) ||
                                           !drawn(x, y - 1) || !drawn(x, y + 1));
                if (d) {
                    ASSERT_EQ(both.At(x, y), outline ? kBlack : kRed) << x << "," << y;
                }
                // With the null pen the fill must reach the pixels that the outline would have
                // taken, not stop one short of them.
                ASSERT_EQ(fillOnly.At(x, y), d ? kRed : kGrey) << x << "," << y;
                const bool inClip = x >= 12 && x < 33 && y >= 9 && y < 20;
                ASSERT_EQ(clipped.At(x, y), inClip ? both.At(x, y) : kGrey) << x << "," << y;
            }
            EXPECT_LE(runs, 1) << "row " << y;
        }
        // A call that drew nothing would satisfy all the comparisons above, so emptiness is
        // allowed only in the case that expects it.
        EXPECT_EQ(pixels == 0, k.empty);
        DeleteObject(red);
    }
}

TEST_F(Shapes, LinesStopBeforeTheirEndPoint) {
    MoveToEx(c.dc, 2, 2, nullptr);
    LineTo(c.dc, 12, 2);
    LineTo(c.dc, 12, 7);
    std::vector<std::pair<int, int>> px;
    // The first line leaves out its end (12, 2), which the second line then draws as its start;
    // the final end (12, 7) stays grey.
    for (int x = 2; x < 12; ++x) px.push_back({x, 2});
    for (int y = 2; y < 7; ++y) px.push_back({12, y});
    ExpectOnly(px, kBlack);
    POINT at{};
    // MoveToEx hands back the position it replaces. LineTo leaves it at the end point, although
    // that pixel is not drawn.
    MoveToEx(c.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 7);
}

TEST_F(Shapes, FillRectWithStockBrushes) {
    // The part of the rectangle that lies on the canvas is x 0 to 2 and y 0 to 1; the negative
    // part has to be cut off.
    RECT r{-5, -5, 3, 2};
    EXPECT_TRUE(FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    EXPECT_EQ(c.At(0, 0), kWhite);
    EXPECT_EQ(c.At(2, 1), kWhite);
    EXPECT_EQ(c.At(3, 1), kGrey);
    EXPECT_EQ(c.At(0, 2), kGrey);
    // Deleting a stock object does nothing; an unknown brush draws nothing.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    RECT all{0, 0, 40, 30};
    EXPECT_EQ(FillRect(c.dc, &all, reinterpret_cast<HBRUSH>(&r)), 0);
    EXPECT_EQ(c.At(10, 10), kGrey);
}

TEST(Clipping, NothingIsWrittenOutsideTheClipWhateverTheCoordinates) {
    // The context may draw only in [10, 30) x [8, 20) of a 40 x 30 surface.
    Canvas c(40, 30, RECT{10, 8, 30, 20});
    ScopedFont f(c.dc, MakeFont(kMonoFace, 40));
    HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // From INT_MIN to INT_MAX the width is 2^32 - 1, which does not fit an int, so code that
    // subtracts such edges needs a wider type.
    const int big = INT_MAX, small = INT_MIN;
    RECT huge{small, small, big, big};
    FillRect(c.dc, &huge, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Rectangle(c.dc, small, small, big, big);
    Rectangle(c.dc, 25, 15, 2000000000, 2000000000);
    RoundRect(c.dc, -100000, -50, 100000, 25, 6, 6);
    // Halved, the edges are -1073741824 and 1073741823, and their distance is exactly INT_MAX: the
    // largest extent that an int still holds.
    Ellipse(c.dc, small / 2, small / 2, big / 2, big / 2);
    MoveToEx(c.dc, small, small, nullptr);
    LineTo(c.dc, big, big);
    // An almost level line, two billion units long, whose middle crosses the clip between rows 14
    // and 15.
    MoveToEx(c.dc, -1000000000, 14, nullptr);
    LineTo(c.dc, 1000000000, 15);
    // PatBlt takes a width and height rather than a right and bottom edge: INT_MIN + INT_MAX is
    // -1, so this area ends before the surface begins.
    PatBlt(c.dc, small, small, big, big, DSTINVERT);
    InvertRect(c.dc, &huge);
    SetPixel(c.dc, 5, 5, RGB(1, 2, 3));
    SetPixel(c.dc, big, small, RGB(1, 2, 3));
    TextOutW(c.dc, -15, -10, u"\u05D0W\u05E9", 3);
    TextOutW(c.dc, 25, 12, u"WWWWWWWW", 8);
    TextOutW(c.dc, small, big, u"W", 1);
    RECT text{small, small, big, big};
    DrawTextW(c.dc, u"\u05D0\u05D0\u05D0", 3, &text, 0x825);
    ExtTextOutW(c.dc, 0, 0, ETO_OPAQUE, &huge, u"x", 1, nullptr);
    BitBlt(c.dc, small, small, big, big, c.dc, big, big, SRCCOPY);
    // Negative extents mirror the copy. -INT_MAX can be represented, whereas negating INT_MIN
    // would overflow.
    StretchBlt(c.dc, 20, 10, -big, big, c.dc, 0, 0, big, -big, SRCCOPY);
    POINT pts[3] = {{small, 0}, {big, 29}, {15, small}};
    Polyline(c.dc, pts, 3);
    SelectObject(c.dc, oldBrush);
    // Only the pixels outside the clip are checked. Inside, the calls above paint over and invert
    // one another, and no particular result is expected.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 10 || x >= 30 || y < 8 || y >= 20) {
                ASSERT_EQ(c.At(x, y), kGrey) << x << "," << y;
            }
    // The pixel exists on the surface, but reading follows the clip just as drawing does.
    EXPECT_EQ(GetPixel(c.dc, 5, 5), CLR_INVALID);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 20);
}

TEST(Clipping, OriginMovesLogicalCoordinates) {
    // A child window's context: logical (0, 0) is surface (10, 5).
    PlatSurface s;
    s.Resize(30, 20, kGrey);
    // The clip is given in surface coordinates, not logical ones: it starts at (10, 5), exactly
    // where logical (0, 0) lands.
    HDC dc = PlatCreateSurfaceDC(&s, 10, 5, RECT{10, 5, 20, 15});
    RECT r{0, 0, 1, 1};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Surface pixels are stored row by row, so (10, 5) on a surface 30 wide is entry 160.
    EXPECT_EQ(s.pixels[5 * 30 + 10], kBlack);
    EXPECT_EQ(GetPixel(dc, 0, 0), 0u);
    EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);  // outside its clip
    EXPECT_EQ(PlatSurfaceOfDC(dc), &s);
    // Deleting the context ends its link to the surface, while the surface itself remains the
    // caller's.
    PlatDeleteSurfaceDC(dc);
    EXPECT_EQ(PlatSurfaceOfDC(dc), nullptr);
}

TEST(Bitmaps, MonochromeCopyUsesTextAndBackgroundColours) {
    // 9 x 9: a black frame with a black centre dot, white elsewhere
    // (1 bits are white; rows padded to 16 bits).
    std::vector<uint8_t> bits(9 * 2, 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Each row takes two bytes with the leftmost pixel in the highest bit. Row 1 becomes
            // 0x7F 0x00: x = 0 black, 1 to 7 white, 8 black. Row 4 becomes 0x77 0x00, as its
            // centre dot clears one more bit.
            const bool black = x == 0 || y == 0 || x == 8 || y == 8 || (x == 4 && y == 4);
            if (!black) bits[y * 2 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    HBITMAP bitmap = CreateBitmap(9, 9, 1, 1, bits.data());
    ASSERT_NE(bitmap, nullptr);
    Canvas c(20, 20);
    HDC mem = CreateCompatibleDC(c.dc);
    ASSERT_NE(mem, nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(StretchBlt(c.dc, 3, 4, 9, 9, mem, 0, 0, 9, 9, SRCCOPY));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int bx = x - 3, by = y - 4;
            uint32_t want = kGrey;
            if (bx >= 0 && bx < 9 && by >= 0 && by < 9)
                want = (bx == 0 || by == 0 || bx == 8 || by == 8 || (bx == 4 && by == 4)) ? kBlack
                                                                                          : kWhite;
            ASSERT_EQ(c.At(x, y), want) << x << "," << y;
        }
    // On a context with other colours, black takes the text colour and
    // white the background colour.
    SetTextColor(c.dc, RGB(0, 0, 255));
    SetBkColor(c.dc, RGB(255, 255, 0));
    BitBlt(c.dc, 3, 4, 9, 9, mem, 0, 0, SRCCOPY);
    // The destination's colours apply, not those of the memory context. These three points are
    // bitmap pixels (0, 0) on the frame, (1, 1) in the white and (4, 4), the centre dot.
    EXPECT_EQ(c.At(3, 4), 0x0000FFu);
    EXPECT_EQ(c.At(4, 5), 0xFFFF00u);
    EXPECT_EQ(c.At(7, 8), 0x0000FFu);
    EXPECT_EQ(SelectObject(mem, old), bitmap);
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_TRUE(DeleteObject(bitmap));
}

// TransparentImage copies like StretchBlt but leaves the destination where
// the source has the key colour, also when scaling; a key that is not a
// colour is refused and draws nothing.
TEST(Bitmaps, TransparentImageLeavesTheKeyColourOut) {
    constexpr uint32_t kKey = 0xFF00FF, kRed = 0xFF0000;
    // A 2 x 2 source: key, red / black, key.
    Canvas source(2, 2);
    // Writes the source's pixels directly, top row first, so that the test does not depend on
    // another drawing call.
    source.surface.pixels = {kKey, kRed, kBlack, kKey};
    const struct {
        int width, height;  // the destination's size (the source is 2 x 2)
        COLORREF key;
        BOOL result;
    } cases[] = {
        {2, 2, RGB(255, 0, 255), TRUE},
        {4, 4, RGB(255, 0, 255), TRUE},  // each source pixel as 2 x 2
        {2, 2, RGB(255, 0, 0), TRUE},    // another key: red is left out
        {2, 2, 0x01FF00FF, FALSE},
    };
    for (const auto& k : cases) {
        Canvas c(6, 6);
        EXPECT_EQ(TransparentImage(c.dc, 1, 1, k.width, k.height, source.dc, 0, 0, 2, 2, k.key),
                  k.result);
        // When the call is refused, the key becomes a value above 24 bits, which equals no surface
        // pixel.
        const uint32_t key = k.result ? PlatPixelFromColorref(k.key) : 0x1000000;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                // Maps a destination pixel back to its source: at width 4, x = 1 to 4 gives 0, 0,
                // 1, 1. Division rounds towards zero, so x = 0 also gives 0; `inside` has to
                // decide before the source is read.
                const int sx = (x - 1) * 2 / k.width, sy = (y - 1) * 2 / k.height;
                const bool inside = x >= 1 && y >= 1 && x < 1 + k.width && y < 1 + k.height;
                uint32_t want = kGrey;
                if (inside && k.result) {
                    const uint32_t s = source.At(sx, sy);
                    if (s != key) want = s;
                }
                ASSERT_EQ(c.At(x, y), want) << "case " << (&k - cases) << " at " << x << "," << y;
            }
    }
}

// A 4-bit packed DIB of 3 x 2 pixels: top row red, green, blue; bottom row
// white, black, red (rows are stored bottom-up).
std::vector<uint8_t> FourBitDib() {
    // The result is 68 bytes: a header of 40, five palette entries of 4 and two pixel rows of 4.
    // The damage tests patch header fields by their offset, so this layout must stay as it is.
    std::vector<uint8_t> d;
    // DIB fields are little-endian: the low byte goes first, and u32 below sends its low half
    // first.
    auto u16 = [&](uint32_t v) {
        d.push_back(uint8_t(v));
        d.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // BITMAPINFOHEADER: size, width, height, planes, depth, BI_RGB, image
    // size, resolution x/y, colours used, colours important.
    u32(40), u32(3), u32(2), u16(1), u16(4), u32(0), u32(8), u32(0), u32(0), u32(5), u32(0);
    // Palette as blue, green, red, 0: red, green, blue, white, black.
    d.insert(d.end(), {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0});
    // The left pixel is in the high half of each byte, so 0x34 0x00 reads 3, 4, 0. Three pixels
    // need 12 bits, and each row is padded to 4 bytes.
    d.insert(d.end(), {0x34, 0x00, 0x00, 0x00});  // bottom row: 3, 4, 0
    d.insert(d.end(), {0x01, 0x20, 0x00, 0x00});  // top row: 0, 1, 2
    return d;
}

TEST(Bitmaps, FourBitResourceCopiesItsColours) {
    const std::vector<uint8_t> dib = FourBitDib();
    const ResourceEntry table[] = {{2, 4000, dib.data(), static_cast<uint32_t>(dib.size())},
                                   {0, 0, nullptr, 0}};
    PlatAddResourceTable(table);
    HBITMAP b = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(4000));
    // The table is local and must be unregistered before it goes out of scope. The bitmap is used
    // below without it.
    PlatRemoveResourceTable(table);
    ASSERT_NE(b, nullptr);
    BITMAP bm{};
    GetObjectW(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 4);
    Canvas c(5, 4);
    HDC mem = CreateCompatibleDC(c.dc);
    HGDIOBJ old = SelectObject(mem, b);
    SetTextColor(c.dc, RGB(9, 9, 9));  // colour bitmaps ignore the text colour
    BitBlt(c.dc, 1, 1, 3, 2, mem, 0, 0, SRCCOPY);
    // GetPixel answers with a COLORREF, so these values are compared with RGB() and not with
    // 0xRRGGBB pixels.
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 2, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(c.dc, 1, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(128, 128, 128));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(b);
}

TEST(Bitmaps, DamagedResourcesAreRefused) {
    std::vector<uint8_t> dib = FourBitDib();
    // One way to damage the DIB: the byte at `offset` becomes `value`, and `size` bytes are
    // announced. The two truncated cases write back the 40 that is already there, so only their
    // size is wrong. The last raises the colours used from 5 to 200, where 4 bits can index no
    // more than 16.
    struct Case {
        const char* what;
        size_t size;
        size_t offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"truncated pixels", dib.size() - 1, 0, 40},
        {"truncated header", 20, 0, 40},
        {"zero width", dib.size(), 4, 0},
        {"compressed", dib.size(), 16, 1},
        {"odd depth", dib.size(), 14, 3},
        {"palette larger than the depth", dib.size(), 32, 200},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> bad = dib;
        bad[k.offset] = k.value;
        const ResourceEntry table[] = {{2, 4001, bad.data(), static_cast<uint32_t>(k.size)},
                                       {0, 0, nullptr, 0}};
        PlatAddResourceTable(table);
        EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(4001)), nullptr);
        PlatRemoveResourceTable(table);
    }
}

TEST(Objects, SelectedObjectsOutliveDeletion) {
    Canvas c(60, 30);
    HFONT font = MakeFont(kMonoFace, 20);
    HGDIOBJ old = SelectObject(c.dc, font);
    EXPECT_TRUE(DeleteObject(font));
    // Still selected: drawing and measuring keep working.
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32W(c.dc, u"ab", 2, &s));
    EXPECT_GT(s.cx, 0);
    TextOutW(c.dc, 0, 0, u"ab", 2);
    // The deleted handle itself can no longer be selected.
    EXPECT_EQ(SelectObject(c.dc, font), nullptr);
    EXPECT_NE(SelectObject(c.dc, old), nullptr);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
    // The horizontal resolution reported is the width of this surface, not that of a screen.
    EXPECT_EQ(GetDeviceCaps(c.dc, HORZRES), 60);
}

}  // namespace
