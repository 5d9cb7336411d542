// SPDX-License-Identifier: MIT
// The on-screen keyboard: which key a point of the picture types, and the
// picture itself (bitmap 119).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "search/search.h"

namespace {

TEST(KeyPositionAt, RowsRunFromRightToLeft) {
    struct {
        int dx, dy, position;
    } cases[] = {
        {0, 0, 9},
        {16, 24, 9},
        {17, 0, 8},
        {152, 0, 1},  // row 0
        {0, 25, 18},
        {152, 49, 10},  // row 1
        {0, 50, 27},
        {152, 74, 19},
        {76, 60, 23},  // row 2
        // The last pixel column lies past the ninth key: 9 * (row + 1) - 9.
        {153, 0, 0},
        {153, 30, 9},
        {153, 74, 18},
        // The fourth row: "?", the space bar and "*"; its outer columns
        // type nothing.
        {16, 80, -1},
        {17, 80, 28},
        {33, 94, 28},
        {34, 80, 0},
        {118, 94, 0},
        {119, 80, 29},
        {135, 75, 29},
        {136, 80, -1},
        {0, 75, -1},
        // Outside the picture.
        {-1, 0, -1},
        {0, -1, -1},
        {154, 0, -1},
        {0, 95, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyPositionAt(c.dx, c.dy), c.position) << "dx " << c.dx << " dy " << c.dy;
}

TEST(KeyLetterCodes, FinalFormsFollowTheirLetters) {
    EXPECT_EQ(strlen(KeyLetterCodes), 27u);
    EXPECT_STREQ(KeyLetterCodes, "abcdefghijlkmonqprsutwvxyz{");
    // Every letter code 0x61 to 0x7B is on exactly one key.
    for (int code = 0x61; code <= 0x7B; ++code)
        EXPECT_NE(strchr(KeyLetterCodes, code), nullptr) << code;
}

// The packed DIB of bitmap 119: 154 x 95 at one bit per pixel, and each
// key's frame on the 17 x 25 grid.
TEST(KeyboardBitmap, IsTheKeyGridAtOneBitPerPixel) {
    VelmoraRegisterBuiltinResources();
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kKeyboardBitmapId), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(LoadResource(nullptr, found));
    ASSERT_NE(bytes, nullptr);
    BITMAPINFOHEADER header;
    memcpy(&header, bytes, sizeof header);
    EXPECT_EQ(header.biWidth, kKeyboardWidth);
    EXPECT_EQ(header.biHeight, kKeyboardHeight);
    EXPECT_EQ(header.biBitCount, 1);
    ASSERT_EQ(header.biClrUsed, 2u);
    const uint8_t* palette = bytes + header.biSize;
    const bool zeroIsBlack = palette[0] == 0 && palette[1] == 0 && palette[2] == 0;
    const uint8_t* rows = palette + 8;
    const int stride = (kKeyboardWidth + 31) / 32 * 4;
    ASSERT_GE(SizeofResource(nullptr, found),
              header.biSize + 8 + uint32_t(stride * kKeyboardHeight));
    auto black = [&](int x, int y) {
        const uint8_t* row = rows + (kKeyboardHeight - 1 - y) * stride;  // bottom-up
        const bool bit = (row[x / 8] >> (7 - x % 8)) & 1;
        return bit != zeroIsBlack;
    };
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const int left = column * kKeyWidth, top = row * kKeyHeight;
            // The frame's edges at their middles, and a letter inside.
            EXPECT_TRUE(black(left, top + 12) && black(left + 16, top + 12))
                << row << "," << column;
            EXPECT_TRUE(black(left + 8, top) && black(left + 8, top + 24)) << row << "," << column;
            int ink = 0;
            for (int y = top + 3; y < top + 22; ++y)
                for (int x = left + 3; x < left + 14; ++x) ink += black(x, y);
            EXPECT_GT(ink, 6) << row << "," << column;
        }
    }
    // The fourth row has ink only over the space bar and the two wildcard
    // keys, and each wildcard key shows its sign inside its frame.
    const int questionLeft = kQuestionKeyColumn * kKeyWidth, starLeft = kStarKeyColumn * kKeyWidth;
    int strayInk = 0, questionInk = 0, starInk = 0;
    for (int y = 75; y < kKeyboardHeight; ++y)
        for (int x = 0; x < kKeyboardWidth; ++x) {
            const bool onKey = x >= questionLeft && x < starLeft + kKeyWidth;
            strayInk += !onKey && black(x, y);
            if (y > 78 && y < kKeyboardHeight - 4) {
                questionInk += x > questionLeft + 2 && x < questionLeft + 14 && black(x, y);
                starInk += x > starLeft + 2 && x < starLeft + 14 && black(x, y);
            }
        }
    EXPECT_EQ(strayInk, 0);
    EXPECT_GT(questionInk, 6);
    EXPECT_GT(starInk, 6);
    EXPECT_TRUE(black(kSpaceBarLeft, 85) && black(kSpaceBarRight, 85));
    EXPECT_TRUE(black(questionLeft, 85) && black(starLeft + kKeyWidth - 1, 85));
}

}  // namespace
