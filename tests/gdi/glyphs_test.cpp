// SPDX-License-Identifier: MIT
// Glyph drawing: the coverage a glyph leaves must not depend on the ink,
// the background, earlier drawings of the same glyph or the clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gdi/gdi_fixture.h"

namespace {

constexpr int kW = 320, kH = 50;
// Spaced, so that no two glyphs blend into the same pixel.
const std::u16string kText = u"\u05D0 \u05E9 \u05DC W g y & 0 . 9";

// Draws kText in `ink` (COLORREF) on a surface filled with `background`
// (a pixel), clipped to `clip`.
std::vector<uint32_t> Draw(const char16_t* face, int height, int weight, COLORREF ink,
                           uint32_t background, RECT clip = RECT{0, 0, kW, kH}) {
    Canvas c(kW, kH, clip, background);
    ScopedFont f(c.dc, MakeFont(face, height, weight));
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, ink);
    TextOutW(c.dc, 3, 4, kText.data(), static_cast<int>(kText.size()));
    return std::vector<uint32_t>(c.surface.pixels.begin(), c.surface.pixels.end());
}

// ink over background with coverage c, channel by channel, rounded.
uint32_t Expected(uint32_t ink, uint32_t background, unsigned c) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const unsigned p = (ink >> shift) & 0xFF, d = (background >> shift) & 0xFF;
        out |= ((p * c + d * (255 - c) + 127) / 255) << shift;
    }
    return out;
}

struct Case {
    const char* name;
    const char16_t* face;
    int height;
    int weight;
};

TEST(Glyphs, CoverageIsTheSameForEveryInkBackgroundAndRepeat) {
    // Heights no other test uses, so the first drawing renders the glyphs
    // and the later ones reuse them.
    const Case cases[] = {
        {"proportional", kPropFace, 27, FW_NORMAL},
        {"serif", kSerifFace, 13, FW_NORMAL},
        {"synthetic bold", kNoBoldFace, 29, FW_BOLD},
    };
    struct Paint {
        COLORREF ink;         // COLORREF
        uint32_t background;  // pixel
    };
    const Paint paints[] = {
        {RGB(200, 30, 90), 0xFFFFFF}, {RGB(0, 0, 0), 0xFFFFFF},       {RGB(10, 120, 250), 0x336699},
        {RGB(0, 0, 0), 0x808080},     {RGB(255, 255, 255), 0x000000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Black on white: each channel is 255 minus the coverage.
        const std::vector<uint32_t> first =
            Draw(k.face, k.height, k.weight, RGB(0, 0, 0), 0xFFFFFF);
        int covered = 0;
        for (uint32_t p : first) covered += p != 0xFFFFFF;
        ASSERT_GT(covered, 100) << "the text draws";
        for (const Paint& paint : paints) {
            const uint32_t ink = PlatPixelFromColorref(paint.ink);
            const std::vector<uint32_t> got =
                Draw(k.face, k.height, k.weight, paint.ink, paint.background);
            int wrong = 0;
            for (size_t i = 0; i < got.size(); ++i) {
                const unsigned c = 255 - (first[i] & 0xFF);
                if (got[i] != Expected(ink, paint.background, c) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << i % kW << "," << i / kW << " ink " << std::hex
                                  << ink << " on " << paint.background << ": " << got[i]
                                  << " for coverage " << std::dec << c;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(Glyphs, ClipCutsGlyphsWithoutShiftingThem) {
    // Clip edges through the middle of glyphs on every side.
    // (The glyphs of kText at this size lie at x 5-16, 26-40, 48-59, 68-89 ...
    // and y 9-30.)
    const RECT clips[] = {{10, 9, 80, 30}, {0, 15, 53, kH}, {33, 0, kW, 21}, {125, 12, 126, 40}};
    const std::vector<uint32_t> whole = Draw(kPropFace, 27, FW_NORMAL, RGB(0, 0, 0), 0xFFFFFF);
    for (const RECT& clip : clips) {
        const std::vector<uint32_t> part =
            Draw(kPropFace, 27, FW_NORMAL, RGB(0, 0, 0), 0xFFFFFF, clip);
        int inked = 0, wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = static_cast<size_t>(y) * kW + x;
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const uint32_t want = inside ? whole[i] : 0xFFFFFF;
                wrong += part[i] != want;
                inked += inside && part[i] != 0xFFFFFF;
            }
        EXPECT_EQ(wrong, 0) << "clip " << clip.left << "," << clip.top << "," << clip.right << ","
                            << clip.bottom;
        EXPECT_GT(inked, 0);
    }
}

}  // namespace
