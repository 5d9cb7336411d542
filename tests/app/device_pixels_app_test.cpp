// SPDX-License-Identifier: MIT
// The whole program on a screen of more than one device pixel a unit: the
// page is drawn at device pixels (not a scale-1 frame enlarged), and its
// lines break and stand where they do at scale 1.
#include <vector>

#include "platform/backend/headless/headless.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

class DevicePixelsApp : public AppTest {
protected:
    // The first page as the screen shows it at `at`.
    PlatSurface PageAt(double at) {
        scale = at;
        StoreFaceName();
        PlatSurface shot;
        Step([&] { shot = PlatHeadlessScreen(); });
        Run();
        return shot;
    }
};

uint32_t At(const PlatSurface& s, int64_t x, int64_t y) {
    return s.pixels[static_cast<size_t>(y) * s.width + static_cast<size_t>(x)];
}

// Pixels that change when the picture is sampled down by half (each 2 x 2
// block its mean) and up again: none for a picture of 2 x 2 blocks.
int ChangedByHalving(const PlatSurface& s) {
    int changed = 0;
    for (int y = 0; y + 1 < s.height; y += 2)
        for (int x = 0; x + 1 < s.width; x += 2) {
            const uint32_t block[4] = {At(s, x, y), At(s, x + 1, y), At(s, x, y + 1),
                                       At(s, x + 1, y + 1)};
            uint32_t mean = 0;
            for (int shift : {16, 8, 0}) {
                unsigned sum = 0;
                for (uint32_t p : block) sum += (p >> shift) & 0xFF;
                mean |= ((sum + 2) / 4) << shift;
            }
            for (uint32_t p : block) changed += p != mean;
        }
    return changed;
}

// The logical rows of the page's text column (left of the scroll bar, below
// the caption) where anything but white is drawn, as runs [first, last].
std::vector<std::pair<int, int>> InkRows(const PlatSurface& s, double scale) {
    std::vector<std::pair<int, int>> runs;
    const int rows = static_cast<int>(s.height / scale), columnEnd = 440;
    for (int y = 30; y < rows - 30; ++y) {
        bool ink = false;
        for (int64_t dy = PlatToDevice(y, scale); dy < PlatToDevice(y + 1, scale) && !ink; ++dy)
            for (int64_t dx = 0; dx < PlatToDevice(columnEnd, scale) && !ink; ++dx)
                ink = At(s, dx, dy) != 0xFFFFFF;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
}

TEST_F(DevicePixelsApp, ThePageIsDrawnAtDevicePixelsWithTheSameLines) {
    const PlatSurface one = PageAt(1);
    ASSERT_EQ(one.width, 480);
    ASSERT_EQ(one.height, 640);
    const std::vector<std::pair<int, int>> lines = InkRows(one, 1);
    ASSERT_GT(lines.size(), 8u);
    for (const double scale : {2.0, 1.5, 3.0}) {
        SCOPED_TRACE(scale);
        const PlatSurface page = PageAt(scale);
        ASSERT_EQ(page.width, PlatToDevice(480, scale));
        ASSERT_EQ(page.height, PlatToDevice(640, scale));
        if (scale == 2.0) {
            EXPECT_GT(ChangedByHalving(page), 5000);
        }
        // Every line of text where it is at scale 1, to a unit of rounding.
        const std::vector<std::pair<int, int>> scaled = InkRows(page, scale);
        ASSERT_EQ(scaled.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(scaled[i].first, lines[i].first, 1) << "line " << i;
            EXPECT_NEAR(scaled[i].second, lines[i].second, 1) << "line " << i;
        }
    }
    // The scale-1 page enlarged, as a frame blown up would be: unchanged.
    PlatSurface doubled;
    doubled.Resize(960, 1280);
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 960; ++x)
            doubled.pixels[static_cast<size_t>(y) * 960 + x] = At(one, x / 2, y / 2);
    EXPECT_EQ(ChangedByHalving(doubled), 0);
}

}  // namespace
}  // namespace apptest
