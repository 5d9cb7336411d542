// SPDX-License-Identifier: MIT
// velmora_icon: the desktop icon's image source becomes an RGBA PNG with
// the same pixels, transparency kept; a bad source leaves no file behind.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
