// SPDX-License-Identifier: MIT
// The volume's own index, as the program loads it.
#include "index_fixture.h"

#include "platform/res/restable.h"

namespace {

using VolumeIndex = IndexFixture;

TEST_F(VolumeIndex, HoldsEveryArticleOnceUnderTwoFoldedGroups) {
    VelmoraRegisterBuiltinResources();
    IndexText* text = LoadIndexText();
    ASSERT_NE(text, nullptr);
    font.FontAsciiBase = 0x5D0;
    ASSERT_EQ(Lay(1000, 2000, text), kIndexOk);

    // One entry per record, in order (no record breaks at this width).
    std::vector<uint16_t> codes;
    for (int i = 0; i < view->lineCount; ++i)
        if (codes.empty() || codes.back() != view->lines[i].code)
            codes.push_back(view->lines[i].code);
    std::vector<uint16_t> expected;
    for (uint16_t a = 1; a <= 34; ++a) expected.push_back(0x4000 + a);
    expected.push_back(0xBFDC);
    for (uint16_t a = 35; a <= 48; ++a) expected.push_back(0x4000 + a);
    expected.push_back(0xBFCD);
    for (uint16_t a = 49; a <= 56; ++a) expected.push_back(0x4000 + a);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(view->shownRows, 36);

    // The current article in a folded group is revealed under its heading.
    RevealArticle(view, 40);
    EXPECT_EQ(view->shownRows, 38);
}

}  // namespace
