// SPDX-License-Identifier: MIT
// velmora_icon: the desktop icon's image source becomes an RGBA PNG with
// the same pixels, transparency kept; a bad source leaves no file behind.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kTool = std::string(VELMORA_BINARY_DIR) + "/tools/rc/velmora_icon";
const std::string kOut = std::string(VELMORA_BINARY_DIR) + "/rc-test";

int RunTool(const std::string& in, const std::string& out) {
    const std::string cmd =
        "mkdir -p '" + kOut + "' && '" + kTool + "' '" + in + "' '" + out + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(IconPng, PixelsAndTransparencyOfTheSourceAreKept) {
    const std::string out = kOut + "/picture.png";
    ASSERT_EQ(RunTool(std::string(VELMORA_SOURCE_DIR) + "/tests/rc/picture.xpm", out), 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str())) << image.message;
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) << image.message;
    // picture.xpm: "r b" over "bbr"; ' ' is None.
    struct Expected {
        int x, y;
        png_byte r, g, b, a;
    } cases[] = {{0, 0, 255, 0, 0, 255},
                 {2, 0, 0, 0, 255, 255},
                 {0, 1, 0, 0, 255, 255},
                 {1, 1, 0, 0, 255, 255},
                 {2, 1, 255, 0, 0, 255}};
    for (const Expected& e : cases) {
        const png_byte* p = &px[(static_cast<size_t>(e.y) * 3 + e.x) * 4];
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                  (std::vector<int>{e.r, e.g, e.b, e.a}))
            << e.x << "," << e.y;
    }
    EXPECT_EQ(px[(0 * 3 + 1) * 4 + 3], 0) << "the None pixel is transparent";
}

TEST(IconPng, ABadSourceFailsAndWritesNothing) {
    const std::string out = kOut + "/missing.png";
    unlink(out.c_str());
    EXPECT_EQ(RunTool(kOut + "/no-such-icon.xpm", out), 1);
    EXPECT_NE(access(out.c_str(), F_OK), 0);
    EXPECT_NE(access((out + ".tmp").c_str(), F_OK), 0);
}

// Reads a PNG as RGBA bytes; empty when it cannot.
std::vector<png_byte> ReadRgba(const std::string& path, png_uint_32* width, png_uint_32* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
    *width = image.width;
    *height = image.height;
    return px;
}

// The larger icons are the 32 px drawing scaled by area: a whole multiple
// repeats each source pixel as a block; 48 px (1.5 times) gives an edge
// pixel half over the page and half over the transparent margin, which
// must stay white and half opaque (premultiplied: no darkening).
TEST(IconPng, ScaledByAreaBlocksForWholeMultiplesSoftEdgesOtherwise) {
    const std::string icon = std::string(VELMORA_SOURCE_DIR) + "/resources/bitmaps/icon32.xpm";
    const std::string one = kOut + "/icon32.png", twice = kOut + "/icon64.png",
                      half = kOut + "/icon48.png";
    const std::string tool = "'" + kTool + "' '" + icon + "' ";
    ASSERT_EQ(RunTool(icon, one), 0);
    ASSERT_EQ(std::system((tool + "'" + twice + "' 64").c_str()), 0);
    ASSERT_EQ(std::system((tool + "'" + half + "' 48").c_str()), 0);
    png_uint_32 w1 = 0, h1 = 0, w2 = 0, h2 = 0, w3 = 0, h3 = 0;
    const std::vector<png_byte> a = ReadRgba(one, &w1, &h1), b = ReadRgba(twice, &w2, &h2),
                                c = ReadRgba(half, &w3, &h3);
    ASSERT_EQ(w1, 32u);
    ASSERT_EQ((std::vector<png_uint_32>{w2, h2, w3, h3}),
              (std::vector<png_uint_32>{64, 64, 48, 48}));
    // (Under a transparent pixel the colour does not count.)
    int differing = 0;
    for (png_uint_32 y = 0; y < 64; ++y)
        for (png_uint_32 x = 0; x < 64; ++x) {
            const png_byte* p = &b[(y * 64 + x) * 4];
            const png_byte* q = &a[((y / 2) * 32 + x / 2) * 4];
            differing += p[3] != q[3] || (q[3] != 0 && !std::equal(p, p + 3, q));
        }
    EXPECT_EQ(differing, 0) << "64 px is every 32 px pixel as a 2 x 2 block";
    // The ribbon's last row (31 is transparent) ends half-way through 48 px
    // row 46 (source rows 30.67 to 31.33); column 33 lies inside the ribbon.
    const png_byte* edge = &c[(46 * 48 + 33) * 4];
    EXPECT_EQ((std::vector<int>{edge[0], edge[1], edge[2]}), (std::vector<int>{0xF0, 0xC0, 0}))
        << "a half-covered yellow pixel stays that yellow";
    EXPECT_NEAR(edge[3], 128, 1) << "half opaque";
    const png_byte* line = &c[(13 * 48 + 10) * 4];  // rows 8.67 to 9.33: grey line over page
    EXPECT_NEAR(line[0], (0x80 + 0xFF) / 2, 1) << "half grey, half white";
    EXPECT_NE(std::system((tool + "'" + half + "' 0 2>/dev/null").c_str()), 0) << "size 0";
}

}  // namespace
