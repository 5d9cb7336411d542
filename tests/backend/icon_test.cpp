// SPDX-License-Identifier: MIT
// The window icon at the sizes desktops show: whole multiples repeat the
// drawing's pixels, other sizes blend them without dark fringes, and every
// size comes from the program's own icon.
#include "platform/backend/icon.h"

#include <gtest/gtest.h>

#include "platform/res/restable.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kClear = 0x00000000;

// A 2 x 2 drawing: red and blue on top, clear and red below.
ProgramIcon Checker() {
    ProgramIcon icon;
    icon.width = icon.height = 2;
    icon.argb = {kRed, kBlue, kClear, kRed};
    return icon;
}

TEST(WindowIcon, AWholeMultipleRepeatsEachPixel) {
    const ProgramIcon big = PlatScaleIcon(Checker(), 4);
    ASSERT_EQ(big.argb.size(), 16u);
    const uint32_t expected[16] = {kRed,   kRed,   kBlue, kBlue, kRed,   kRed,   kBlue, kBlue,
                                   kClear, kClear, kRed,  kRed,  kClear, kClear, kRed,  kRed};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(big.argb[i], expected[i]) << i;
}

TEST(WindowIcon, ASmallerSizeAveragesByCoverWithoutDarkEdges) {
    const ProgramIcon one = PlatScaleIcon(Checker(), 1);
    ASSERT_EQ(one.argb.size(), 1u);
    const uint32_t p = one.argb[0];
    // Three of four pixels cover it: alpha 3/4; the clear pixel adds no
    // black, so the colour is two parts red to one blue.
    EXPECT_EQ(p >> 24, 191u);
    EXPECT_EQ((p >> 16) & 0xFF, 170u);
    EXPECT_EQ((p >> 8) & 0xFF, 0u);
    EXPECT_EQ(p & 0xFF, 85u);
    // One and a half times: the middle column blends its neighbours.
    const ProgramIcon three = PlatScaleIcon(Checker(), 3);
    EXPECT_EQ(three.argb[0], kRed);
    EXPECT_EQ(three.argb[2], kBlue);
    const uint32_t middle = three.argb[1];
    EXPECT_EQ(middle >> 24, 255u);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((middle >> 8) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 128, 1);
}

TEST(WindowIcon, EverySizeComesFromTheProgramsIcon) {
    VelmoraRegisterBuiltinResources();
    ProgramIcon source;
    ASSERT_TRUE(PlatProgramIcon(&source));
    const std::vector<ProgramIcon> icons = PlatProgramIcons();
    ASSERT_EQ(icons.size(), 5u);
    const int sizes[] = {16, 32, 48, 64, 128};
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].width, sizes[i]);
        EXPECT_EQ(icons[i].argb.size(), static_cast<size_t>(sizes[i] * sizes[i]));
    }
    EXPECT_EQ(icons[1].argb, source.argb);
    EXPECT_EQ(icons[3].argb, PlatScaleIcon(source, 64).argb);
}

}  // namespace
