// SPDX-License-Identifier: MIT
// Frame rectangles enlarged by whole pixels into the window's image.
#include "platform/backend/x11/pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame whose every pixel tells where it is: x in the low byte, y above.
std::vector<uint32_t> NumberedFrame(int width, int height) {
    std::vector<uint32_t> f(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) f[static_cast<size_t>(y) * width + x] = (y << 8) | x;
    return f;
}

constexpr uint32_t kUntouched = 0xDEADBEEF;

struct Image {
    int width, height, pitch;
    std::vector<uint32_t> pixels;
    Image(int w, int h, int p) : width(w), height(h), pitch(p), pixels(size_t(p) * h, kUntouched) {}
    PixelBlock Block() { return PixelBlock{pixels.data(), width, height, pitch}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * pitch + x]; }
};

TEST(X11Pixels, EachFramePixelBecomesASquareOfTheScale) {
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        const std::vector<uint32_t> frame = NumberedFrame(8, 6);
        Image image(8 * scale, 6 * scale, 8 * scale + 5);  // rows padded past the width
        const BackendRect wrote =
            X11CopyScaled(frame.data(), 8, 6, BackendRect{2, 1, 3, 4}, scale, image.Block());
        EXPECT_EQ(wrote.x, 2 * scale);
        EXPECT_EQ(wrote.y, 1 * scale);
        EXPECT_EQ(wrote.width, 3 * scale);
        EXPECT_EQ(wrote.height, 4 * scale);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.pitch; ++x) {
                const bool inside = x >= wrote.x && x < wrote.x + wrote.width && y >= wrote.y &&
                                    y < wrote.y + wrote.height;
                const uint32_t want =
                    inside ? static_cast<uint32_t>(((y / scale) << 8) | (x / scale)) : kUntouched;
                ASSERT_EQ(image.At(x, y), want) << x << "," << y;
            }
    }
}

TEST(X11Pixels, RectanglesAreCutToTheFrameAndTheImage) {
    const std::vector<uint32_t> frame = NumberedFrame(10, 10);
    const struct {
        BackendRect rect;
        int scale, imageW, imageH;
        BackendRect wrote;
    } cases[] = {
        // Past the frame's right and bottom edges.
        {{8, 8, 5, 5}, 1, 10, 10, {8, 8, 2, 2}},
        // Starting left of and above the frame.
        {{-3, -2, 5, 4}, 2, 20, 20, {0, 0, 4, 4}},
        // A window smaller than the scaled frame (being resized).
        {{0, 0, 10, 10}, 2, 15, 7, {0, 0, 15, 7}},
        // Wholly outside: nothing.
        {{12, 0, 3, 3}, 1, 10, 10, {10, 0, 0, 0}},
        // Edges far out of range, and a scale below one, overflow nothing.
        {{2147483600, 0, 2147483600, 5}, 4, 10, 10, {10, 0, 0, 0}},
        {{-2147483647, -2147483647, 2147483647, 2147483647}, 8, 20, 20, {0, 0, 0, 0}},
        {{0, 0, 3, 3}, 0, 10, 10, {0, 0, 3, 3}},
    };
    for (const auto& c : cases) {
        Image image(c.imageW, c.imageH, c.imageW);
        const BackendRect wrote =
            X11CopyScaled(frame.data(), 10, 10, c.rect, c.scale, image.Block());
        EXPECT_EQ(wrote.width, c.wrote.width) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(wrote.height, c.wrote.height);
        if (wrote.width && wrote.height) {
            EXPECT_EQ(wrote.x, c.wrote.x);
            EXPECT_EQ(wrote.y, c.wrote.y);
            const int lastX = wrote.x + wrote.width - 1, lastY = wrote.y + wrote.height - 1;
            const int scale = c.scale > 0 ? c.scale : 1;
            EXPECT_EQ(image.At(lastX, lastY),
                      static_cast<uint32_t>(((lastY / scale) << 8) | (lastX / scale)));
        }
    }
}

TEST(X11Pixels, OnlyWhatLiesOutsideTheFrameIsFilled) {
    Image image(7, 5, 7);
    X11FillOutside(image.Block(), 4, 3, 0xFFFFFF);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(image.At(x, y), x < 4 && y < 3 ? kUntouched : 0xFFFFFFu) << x << "," << y;
    // A covered part of negative size covers nothing: all is filled, and
    // nothing before the image is written.
    Image all(7, 5, 7);
    X11FillOutside(all.Block(), -3, -1, 0xFFFFFF);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(all.At(x, y), 0xFFFFFFu) << x << "," << y;
}

}  // namespace
