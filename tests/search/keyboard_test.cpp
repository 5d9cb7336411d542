// SPDX-License-Identifier: MIT
// The on-screen keyboard: which key a point of each layout's picture
// types, and the pictures themselves (bitmap 119 and the Israeli one).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/api/windows.h"
#include "platform/res/restable.h"
#include "search/options.h"
#include "search/search.h"

namespace {

// Key positions: 1 to 27 the letters of KeyLetterCodes, 0 the space bar,
// 28 "?", 29 "*" and 30 delete.
TEST(KeyPositionIn, TheAlphabetRunsFromRightToLeft) {
    const KeyboardPicture& alphabet = kKeyboardPictures[kKeyboardAlphabetical];
    const int c = kKeyCell;
    struct {
        int dx, dy, position;
    } cases[] = {
        {0, 0, 9},
        {c - 1, c - 1, 9},
        {c, 0, 8},
        {9 * c - 1, 0, 1},  // row 0
        {0, c, 18},
        {9 * c - 1, 2 * c - 1, 10},  // row 1
        {0, 2 * c, 27},
        {9 * c - 1, 3 * c - 1, 19},  // row 2
        // The fourth row: "?", the space bar, "*" and delete; its first
        // cell types nothing.
        {c - 1, 3 * c, -1},
        {c, 3 * c, kQuestionKeyPosition},
        {2 * c, 4 * c - 1, 0},
        {7 * c - 1, 3 * c, 0},
        {7 * c, 3 * c, kStarKeyPosition},
        {8 * c, 3 * c, kDeleteKeyPosition},
        {9 * c - 1, 4 * c - 1, kDeleteKeyPosition},
        // Outside the picture.
        {-1, 0, -1},
        {0, -1, -1},
        {9 * c, 0, -1},
        {0, 4 * c, -1},
    };
    for (const auto& k : cases)
        EXPECT_EQ(KeyPositionIn(alphabet, k.dx, k.dy), k.position)
            << "dx " << k.dx << " dy " << k.dy;
}

TEST(KeyPositionIn, TheIsraeliLayoutIsTheDesktopKeyboards) {
    const KeyboardPicture& israeli = kKeyboardPictures[kKeyboardIsraeli];
    const int c = kKeyCell, half = kKeyCell / 2;
    // The letter (Unicode) under the middle of a key.
    auto letter = [&](int row, int column) -> int {
        const int p = KeyPositionIn(israeli, column * c + half, row * c + half);
        return p >= 1 && p <= 27 ? 0x5D0 + KeyLetterCodes[p - 1] - 0x61 : p;
    };
    EXPECT_EQ(letter(0, 0), -1);     // where "/" is
    EXPECT_EQ(letter(0, 2), 0x5E7);  // qof on E
    EXPECT_EQ(letter(0, 9), 0x5E4);  // pe on P
    EXPECT_EQ(letter(1, 0), 0x5E9);  // shin on A
    EXPECT_EQ(letter(1, 9), 0x5E3);  // final pe on ;
    EXPECT_EQ(letter(2, 0), 0x5D6);  // zayin on Z
    EXPECT_EQ(letter(2, 8), 0x5E5);  // final tsadi on .
    EXPECT_EQ(letter(3, 1), kQuestionKeyPosition);
    EXPECT_EQ(letter(3, 5), 0);
    EXPECT_EQ(letter(3, 8), kStarKeyPosition);
    EXPECT_EQ(letter(3, 9), kDeleteKeyPosition);  // below where the alphabet has it too
    // Every letter is on exactly one key.
    int seen[28] = {};
    for (int row = 0; row < kKeyRows; ++row)
        for (int column = 0; column < israeli.columns; ++column) {
            const int p = KeyPositionIn(israeli, column * c + half, row * c + half);
            if (p >= 1 && p <= 27) ++seen[p];
        }
    for (int p = 1; p <= 27; ++p) EXPECT_EQ(seen[p], 1) << p;
}

// The keys a screen reader is offered, in order: every key of the picture
// named by what it types, the space bar and delete by name; a dialog where
// the wildcards mean nothing leaves them out.
TEST(NameNthKey, NamesEveryKeyAndLeavesOutTheWildcardsWhenAsked) {
    VelmoraRegisterBuiltinResources();
    const KeyboardPicture& alphabet = kKeyboardPictures[kKeyboardAlphabetical];
    auto names = [&](WildcardKeys wildcards) {
        std::vector<std::u16string> out;
        PICTUREKEY key{};
        for (int n = 0; NameNthKey(alphabet, n, wildcards, &key); ++n) out.push_back(key.name);
        return out;
    };
    const std::vector<std::u16string> all = names(WildcardKeys::kOffered);
    ASSERT_EQ(all.size(), 31u);     // 27 letters, ?, the space bar, * and delete
    EXPECT_EQ(all[0], u"\u05D8");   // tet, the top row's left end
    EXPECT_EQ(all[8], u"\u05D0");   // alef at its right end
    EXPECT_EQ(all[26], u"\u05E2");  // ayin, the third row's right end
    const std::vector<std::u16string> bottom(all.begin() + 27, all.end());
    EXPECT_EQ(bottom, (std::vector<std::u16string>{u"?", u"space", u"*", u"delete"}));
    const std::vector<std::u16string> reference = names(WildcardKeys::kLeftOut);
    EXPECT_EQ(reference.size(), 29u);
    EXPECT_EQ(reference.back(), u"delete");
    EXPECT_EQ(reference[27], u"space");
    // Past the last key, nothing.
    PICTUREKEY key{};
    EXPECT_FALSE(NameNthKey(alphabet, 31, WildcardKeys::kOffered, &key));
}

TEST(KeyLetterCodes, FinalFormsFollowTheirLetters) {
    EXPECT_EQ(strlen(KeyLetterCodes), 27u);
    EXPECT_STREQ(KeyLetterCodes, "abcdefghijlkmonqprsutwvxyz{");
}

// Each layout's picture is its grid at one bit per pixel: a frame round
// every key with a sign inside it, and no ink where there is no key.
TEST(KeyboardBitmap, IsTheKeyGridOfItsLayout) {
    VelmoraRegisterBuiltinResources();
    for (const KeyboardPicture& picture : kKeyboardPictures) {
        SCOPED_TRACE(picture.bitmapId);
        HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(picture.bitmapId), RT_BITMAP);
        ASSERT_NE(found, nullptr);
        const auto* bytes = static_cast<const uint8_t*>(LoadResource(nullptr, found));
        ASSERT_NE(bytes, nullptr);
        BITMAPINFOHEADER header;
        memcpy(&header, bytes, sizeof header);
        const int width = picture.columns * kKeyCell, height = kKeyRows * kKeyCell;
        EXPECT_EQ(header.biWidth, width);
        EXPECT_EQ(header.biHeight, height);
        EXPECT_EQ(header.biBitCount, 1);
        ASSERT_EQ(header.biClrUsed, 2u);
        const uint8_t* palette = bytes + header.biSize;
        const bool zeroIsBlack = palette[0] == 0 && palette[1] == 0 && palette[2] == 0;
        const uint8_t* rows = palette + 8;
        const int stride = (width + 31) / 32 * 4;
        ASSERT_GE(SizeofResource(nullptr, found), header.biSize + 8 + uint32_t(stride * height));
        auto black = [&](int x, int y) {
            const uint8_t* row = rows + (height - 1 - y) * stride;  // bottom-up
            const bool bit = (row[x / 8] >> (7 - x % 8)) & 1;
            return bit != zeroIsBlack;
        };
        const int c = kKeyCell, mid = kKeyCell / 2;
        for (int row = 0; row < kKeyRows; ++row) {
            for (int column = 0; column < picture.columns; ++column) {
                const char cell = picture.rows[row][column];
                const int left = column * c, top = row * c;
                int ink = 0;
                for (int y = top + 3; y < top + c - 3; ++y)
                    for (int x = left + 3; x < left + c - 3; ++x) ink += black(x, y);
                if (cell == ' ') {
                    EXPECT_EQ(ink, 0) << row << "," << column;
                    continue;
                }
                // The top and bottom edges at the cell's middle; a sign inside
                // a key (the space bar's is in its middle cell).
                EXPECT_TRUE(black(left + mid, top) && black(left + mid, top + c - 1))
                    << row << "," << column;
                if (cell != '_') {
                    EXPECT_TRUE(black(left, top + mid) && black(left + c - 1, top + mid))
                        << row << "," << column;
                    EXPECT_GT(ink, 6) << row << "," << column;
                }
            }
        }
    }
}

}  // namespace
