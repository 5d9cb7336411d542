// SPDX-License-Identifier: MIT
// Hebrew and Latin lines in three faces, saved as PNG and read back.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gdi/gdi_fixture.h"

namespace {

// Reads an 8-bit RGB PNG back into 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, int* w, int* h, std::vector<uint32_t>* pixels) {
    // libpng's simplified reader needs the struct zeroed and its version set before the first
    // call; otherwise the call is refused.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE depends on it: three bytes a pixel here.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. A failed read returns before the caller's
    // outputs are touched.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    pixels->resize(static_cast<size_t>(*w) * *h);
    // Pixel i takes bytes 3i to 3i + 2, so 00 00 80 becomes 0x000080. The top byte stays zero,
    // which the exact comparison with the surface relies on.
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] =
            (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    return true;
}

struct Face {
    const char16_t* name;
    int height;
};

// The stored text is in screen order, so the Hebrew line is given as it
// appears from left to right.
const std::u16string kHebrew =
    u"\u05DD\u05DC\u05D5\u05E2 \u05DD\u05D5\u05DC\u05E9 (1.84) \u05EA\u05D0\u05E8\u05D1";
const std::u16string kLatin = u"quick brown fox 0123";

TEST(Png, ThreeFacesRenderHebrewAndLatin) {
    // Each height is below lineHeight, so a line has room inside its own 34-pixel strip and the
    // strips can be counted separately.
    const Face faces[] = {{kMonoFace, 22}, {kPropFace, 22}, {kSerifFace, 26}};
    const int lineHeight = 34;
    // Two lines for each of three faces: 6 * 34 + 12 = 216 rows. With y starting at 6, the last
    // strip ends at 210.
    Canvas c(480, 3 * 2 * lineHeight + 12, 0xFFFFFF);
    SetTextColor(c.dc, RGB(0, 0, 0x80));
    std::vector<int> latinInk;
    int y = 6;
    for (const Face& f : faces) {
        SCOPED_TRACE(
            std::string(f.name, f.name + std::char_traits<char16_t>::length(f.name)).c_str());
        ScopedFont font(c.dc, MakeFont(f.name, f.height));
        // Stops here if another face was selected, since the ink counts would then say nothing
        // about the face asked for.
        ASSERT_EQ(FaceOf(c.dc), f.name);
        // Hebrew right-aligned as the reader shows it, Latin left-aligned.
        SIZE hs{};
        GetTextExtentPoint32W(c.dc, kHebrew.data(), static_cast<int>(kHebrew.size()), &hs);
        RECT hr{470 - hs.cx, y, 470, y + lineHeight};
        DrawTextW(c.dc, kHebrew.data(), static_cast<int>(kHebrew.size()), &hr, 0x825);
        const std::u16string latin = std::u16string(f.name) + u": " + kLatin;
        RECT lr{10, y + lineHeight, 470, y + 2 * lineHeight};
        DrawTextW(c.dc, latin.data(), static_cast<int>(latin.size()), &lr,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_GT(c.Ink(470 - hs.cx, y, 470, y + lineHeight, 0xFFFFFF), 100);
        // Ink left of the measured box would mean that the text is drawn wider than
        // GetTextExtentPoint32W reported.
        EXPECT_EQ(c.Ink(0, y, 470 - hs.cx, y + lineHeight, 0xFFFFFF), 0);
        latinInk.push_back(c.Ink(10, y + lineHeight, 470, y + 2 * lineHeight, 0xFFFFFF));
        EXPECT_GT(latinInk.back(), 100);

        // Real Hebrew glyphs, not one missing-glyph box for every letter.
        Canvas a(40, 40, 0xFFFFFF), b(40, 40, 0xFFFFFF);
        ScopedFont fa(a.dc, MakeFont(f.name, f.height));
        ScopedFont fb(b.dc, MakeFont(f.name, f.height));
        TextOutW(a.dc, 2, 2, u"\u05D0", 1);
        TextOutW(b.dc, 2, 2, u"\u05E9", 1);
        EXPECT_NE(a.surface.pixels, b.surface.pixels);
        y += 2 * lineHeight;
    }
    // One count per face, in the order of the table. Only neighbours are compared, so the first
    // and third may be equal.
    EXPECT_NE(latinInk[0], latinInk[1]);
    EXPECT_NE(latinInk[1], latinInk[2]);

    const std::string path = std::string(VELMORA_BINARY_DIR) + "/fonts.png";
    ASSERT_TRUE(PlatWritePng(c.surface, path.c_str()));
    int w = 0, h = 0;
    std::vector<uint32_t> back;
    ASSERT_TRUE(ReadPng(path, &w, &h, &back));
    EXPECT_EQ(w, c.surface.width);
    EXPECT_EQ(h, c.surface.height);
    EXPECT_EQ(back, std::vector<uint32_t>(c.surface.pixels.begin(), c.surface.pixels.end()));
    // VELMORA_FONTS_PNG=path also keeps a copy (docs/fonts.png is made so).
    if (const char* keep = std::getenv("VELMORA_FONTS_PNG")) {
        EXPECT_TRUE(PlatWritePng(c.surface, keep));
    }
}

TEST(Png, FailuresReportFalse) {
    // A surface with pixels, so the two failures below come from the target and not from the
    // picture.
    PlatSurface s;
    s.Resize(4, 4);
    EXPECT_FALSE(PlatWritePng(s, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(PlatWritePng(s, nullptr));
    PlatSurface empty;
    const std::string path = std::string(VELMORA_BINARY_DIR) + "/empty.png";
    EXPECT_FALSE(PlatWritePng(empty, path.c_str()));
    // An empty picture must be refused without leaving a file. The name must also be free before
    // the test, or this check fails.
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

}  // namespace
