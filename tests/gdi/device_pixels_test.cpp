// SPDX-License-Identifier: MIT
// Drawing on a surface of more than one device pixel a unit: rules keep
// whole device pixels per unit, glyphs are rasterised at the scaled size,
// measuring stays in logical units and pictures are sampled smoothly.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/gdi/gdi_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr COLORREF kInk = RGB(0, 0, 0);

// A surface of w x h logical units at `scale`, white, with a context on all
// of it.
struct ScaledCanvas {
    PlatSurface surface;
    HDC dc = nullptr;
    ScaledCanvas(int w, int h, double scale) {
        surface.scale = scale;
        surface.Resize(static_cast<int>(PlatToDevice(w, scale)),
                       static_cast<int>(PlatToDevice(h, scale)), kWhite);
        dc = PlatCreateSurfaceDC(&surface, 0, 0, RECT{0, 0, w, h});
    }
    ~ScaledCanvas() { PlatDeleteSurfaceDC(dc); }
    ScaledCanvas(const ScaledCanvas&) = delete;
    ScaledCanvas& operator=(const ScaledCanvas&) = delete;
    uint32_t At(int64_t x, int64_t y) const {
        return surface.pixels[static_cast<size_t>(y) * surface.width + static_cast<size_t>(x)];
    }
    // Device rows of column x whose pixel is not white.
    int InkInColumn(int64_t x) const {
        int n = 0;
        for (int y = 0; y < surface.height; ++y) n += At(x, y) != kWhite;
        return n;
    }
    int InkInRow(int64_t y) const {
        int n = 0;
        for (int x = 0; x < surface.width; ++x) n += At(x, y) != kWhite;
        return n;
    }
    // Every pixel white or exactly `pixel`: nothing blurred.
    bool OnlyWhiteAnd(uint32_t pixel) const {
        return std::all_of(surface.pixels.begin(), surface.pixels.end(),
                           [pixel](uint32_t p) { return p == kWhite || p == pixel; });
    }
};

const double kScales[] = {1, 1.25, 1.5, 1.75, 2, 2.5, 3};

TEST(DevicePixels, RulesFramesAndFillsTakeWholeDevicePixelsPerUnit) {
    for (const double scale : kScales) {
        SCOPED_TRACE(scale);
        const int64_t unit = PlatDeviceLength(1, scale);
        EXPECT_EQ(unit, static_cast<int64_t>(scale + 0.5));
        // A one-unit rule across the surface, and one of a two-unit pen.
        for (const int width : {1, 2}) {
            ScaledCanvas c(60, 40, scale);
            HPEN pen = CreatePen(PS_SOLID, width, kInk);
            HGDIOBJ old = SelectObject(c.dc, pen);
            MoveToEx(c.dc, 0, 17, nullptr);
            LineTo(c.dc, 60, 17);
            SelectObject(c.dc, old);
            DeleteObject(pen);
            for (const int64_t x :
                 {int64_t{0}, PlatToDevice(31, scale), int64_t{c.surface.width - 1}})
                EXPECT_EQ(c.InkInColumn(x), PlatDeviceLength(width, scale)) << width << " at " << x;
            EXPECT_EQ(c.InkInRow(PlatToDevice(17, scale)), c.surface.width);
            EXPECT_TRUE(c.OnlyWhiteAnd(0));
        }
        // A frame's sides and a rounded frame's straight parts: one unit.
        ScaledCanvas f(60, 40, scale);
        RECT r{5, 5, 55, 35};
        HBRUSH black = CreateSolidBrush(kInk);
        FrameRect(f.dc, &r, black);
        EXPECT_EQ(f.InkInColumn(PlatToDevice(30, scale)), 2 * unit);
        EXPECT_EQ(f.InkInRow(PlatToDevice(20, scale)), 2 * unit);
        ScaledCanvas round(60, 40, scale);
        HGDIOBJ oldBrush = SelectObject(round.dc, GetStockObject(NULL_BRUSH));
        RoundRect(round.dc, 5, 5, 55, 35, 8, 8);
        SelectObject(round.dc, oldBrush);
        EXPECT_EQ(round.InkInColumn(PlatToDevice(30, scale)), 2 * unit);
        EXPECT_EQ(round.InkInRow(PlatToDevice(20, scale)), 2 * unit);
        EXPECT_TRUE(round.OnlyWhiteAnd(0));
        // A fill covers exactly the device pixels its logical edges fall on,
        // so fills that meet in units meet in device pixels.
        ScaledCanvas fill(60, 40, scale);
        RECT a{3, 3, 17, 9}, b{17, 3, 29, 9};
        FillRect(fill.dc, &a, black);
        FillRect(fill.dc, &b, black);
        DeleteObject(black);
        EXPECT_EQ(fill.InkInRow(PlatToDevice(5, scale)),
                  PlatToDevice(29, scale) - PlatToDevice(3, scale));
        EXPECT_EQ(fill.InkInColumn(PlatToDevice(17, scale)),
                  PlatToDevice(9, scale) - PlatToDevice(3, scale));
    }
}

// The ink of one letter: its bounding box's pixels, row by row.
struct Ink {
    int64_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Ink& o) const = default;
};
Ink InkOf(const ScaledCanvas& c) {
    int64_t x0 = c.surface.width, y0 = c.surface.height, x1 = 0, y1 = 0;
    for (int64_t y = 0; y < c.surface.height; ++y)
        for (int64_t x = 0; x < c.surface.width; ++x)
            if (c.At(x, y) != kWhite) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    Ink ink;
    if (x1 <= x0) return ink;
    ink.width = x1 - x0;
    ink.height = y1 - y0;
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) ink.pixels.push_back(c.At(x, y));
    return ink;
}

Ink LetterAt(const char16_t* face, int height, double scale, const std::u16string& letter,
             UINT options = 0) {
    ScaledCanvas c(120, 120, scale);
    ScopedFont f(c.dc, MakeFont(face, height));
    SetBkMode(c.dc, TRANSPARENT);
    ExtTextOutW(c.dc, 10, 10, options, nullptr, letter.data(), static_cast<UINT>(letter.size()),
                nullptr);
    return InkOf(c);
}

// A letter at 16 px on a surface of scale 2 is the same face's letter at
// 32 px, pixel for pixel: rasterised at the device size, not a 16 px
// rendering blown up (whose edges are 2 x 2 blocks and softer).
TEST(DevicePixels, GlyphsAreTheFaceAtTheScaledSize) {
    const struct {
        const char16_t* face;
        std::u16string letter;
        UINT options;
    } cases[] = {
        {kSerifFace, u"\u05E9", 0},                     // shin, drawn from the advance table
        {kPropFace, u"g", 0},                           // a Latin letter with a descender
        {kSerifFace, u"\u05E9\u05B8", ETO_RTLREADING},  // shin with qamats, shaped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.letter[0]));
        const Ink scaled = LetterAt(c.face, -16, 2, c.letter, c.options);
        const Ink large = LetterAt(c.face, -32, 1, c.letter, c.options);
        ASSERT_GT(scaled.width, 0);
        EXPECT_TRUE(scaled == large) << scaled.width << "x" << scaled.height << " against "
                                     << large.width << "x" << large.height;
        // The 16 px letter doubled differs from it.
        const Ink small = LetterAt(c.face, -16, 1, c.letter, c.options);
        Ink doubled{small.width * 2, small.height * 2, {}};
        for (int64_t y = 0; y < doubled.height; ++y)
            for (int64_t x = 0; x < doubled.width; ++x)
                doubled.pixels.push_back(
                    small.pixels[static_cast<size_t>((y / 2) * small.width + x / 2)]);
        EXPECT_FALSE(scaled == doubled);
    }
}

// Measuring answers in logical units whatever the scale, and the drawn run
// spans its measured width times the scale (to a pixel or two of a glyph's
// side bearings).
TEST(DevicePixels, MeasuringStaysLogicalAndMatchesWhatIsDrawn) {
    const std::u16string text = u"\u05D5\u05D9\u05D0\u05DE\u05E8 \u05D0\u05DC\u05D4\u05D9\u05DD";
    SIZE logical{};
    {
        ScaledCanvas one(400, 40, 1);
        ScopedFont f(one.dc, MakeFont(kSerifFace, -20));
        GetTextExtentPoint32W(one.dc, text.data(), static_cast<int>(text.size()), &logical);
    }
    for (const double scale : kScales) {
        SCOPED_TRACE(scale);
        ScaledCanvas c(400, 40, scale);
        ScopedFont f(c.dc, MakeFont(kSerifFace, -20));
        SIZE size{};
        GetTextExtentPoint32W(c.dc, text.data(), static_cast<int>(text.size()), &size);
        EXPECT_EQ(size.cx, logical.cx);
        EXPECT_EQ(size.cy, logical.cy);
        TEXTMETRICW tm{};
        GetTextMetricsW(c.dc, &tm);
        EXPECT_EQ(tm.tmHeight, logical.cy);
        SetBkMode(c.dc, TRANSPARENT);
        ExtTextOutW(c.dc, 10, 5, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
        const Ink ink = InkOf(c);
        EXPECT_NEAR(static_cast<double>(ink.width), logical.cx * scale, 4 * scale);
        EXPECT_LE(static_cast<double>(ink.height), logical.cy * scale);
    }
}

// A picture of one scale drawn on a surface of another is read between its
// pixels: a black and white edge gets the greys between, where the nearest
// pixel would give only black and white.
TEST(DevicePixels, BitmapsAreSampledSmoothly) {
    const uint32_t bits[4] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000};
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, bits);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (const double scale : {1.5, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        ScaledCanvas c(8, 8, scale);
        StretchBlt(c.dc, 0, 0, 8, 8, memory, 0, 0, 2, 2, SRCCOPY);
        int greys = 0;
        for (uint32_t p : c.surface.pixels) greys += p != 0 && p != kWhite;
        EXPECT_GT(greys, c.surface.width);  // a band across every edge
        // The middle of each source pixel keeps (nearly) its colour.
        const auto grey = [&](int x, int y) {
            return static_cast<int>(c.At(PlatToDevice(x, scale), PlatToDevice(y, scale)) & 0xFF);
        };
        EXPECT_LT(grey(2, 2), 0x30);
        EXPECT_GT(grey(6, 2), 0xD0);
        EXPECT_GT(grey(2, 6), 0xD0);
        EXPECT_LT(grey(6, 6), 0x30);
    }
    // A black and white picture too, between the text and background colours.
    const unsigned char monoBits[4] = {0x40, 0, 0x80, 0};  // rows of 2 pixels, word-aligned
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, monoBits);
    HDC monoDc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldMono = SelectObject(monoDc, mono);
    ScaledCanvas m(8, 8, 2);
    SetTextColor(m.dc, RGB(0, 0, 255));
    SetBkColor(m.dc, RGB(255, 255, 0));
    StretchBlt(m.dc, 0, 0, 8, 8, monoDc, 0, 0, 2, 2, SRCCOPY);
    int between = 0;
    for (uint32_t p : m.surface.pixels) {
        const uint32_t red = (p >> 16) & 0xFF, blue = p & 0xFF;
        EXPECT_NEAR(red + blue, 255.0, 1) << std::hex << p;  // between blue and yellow
        between += red != 0 && red != 255;
    }
    EXPECT_GT(between, m.surface.width);
    SelectObject(monoDc, oldMono);
    DeleteObject(mono);
    DeleteDC(monoDc);
    // At scale 1 a copy stays the nearest pixel's, as it always was.
    ScaledCanvas one(8, 8, 1);
    StretchBlt(one.dc, 0, 0, 8, 8, memory, 0, 0, 2, 2, SRCCOPY);
    EXPECT_TRUE(one.OnlyWhiteAnd(0));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// A copy within a scaled surface moves its device pixels as they are.
TEST(DevicePixels, ACopyBetweenSurfacesOfOneScaleKeepsEveryPixel) {
    for (const double scale : {1.5, 2.0}) {
        SCOPED_TRACE(scale);
        ScaledCanvas c(80, 20, scale);
        ScopedFont f(c.dc, MakeFont(kSerifFace, -14));
        const std::u16string text = u"\u05D0\u05D1g";
        ExtTextOutW(c.dc, 2, 2, 0, nullptr, text.data(), 3, nullptr);
        const Ink before = InkOf(c);
        BitBlt(c.dc, 40, 0, 40, 20, c.dc, 0, 0, SRCCOPY);
        RECT left{0, 0, 40, 20};
        FillRect(c.dc, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(InkOf(c) == before);
    }
}

// The key colour of a transparent image never reaches the surface, at any
// scale, not even blended into its edges: the background shows there.
TEST(DevicePixels, ATransparentImageLeavesItsKeyOutWhenScaled) {
    constexpr uint32_t kKey = 0xFF00FF, kDark = 0x204080;
    const uint32_t bits[16] = {kKey, kKey,  kKey,  kKey, kKey, kDark, kDark, kKey,
                               kKey, kDark, kDark, kKey, kKey, kKey,  kKey,  kKey};
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, bits);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (const double scale : kScales) {
        SCOPED_TRACE(scale);
        ScaledCanvas c(8, 8, scale);
        TransparentImage(c.dc, 2, 2, 4, 4, memory, 0, 0, 4, 4, RGB(255, 0, 255));
        int dark = 0;
        for (uint32_t p : c.surface.pixels) {
            // White, the image's colour or a blend of the two (red no more
            // than green); magenta anywhere would have more red.
            ASSERT_LE((p >> 16) & 0xFF, (p >> 8) & 0xFF) << std::hex << p;
            dark += p == kDark;
        }
        EXPECT_GT(dark, 0);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace
