// SPDX-License-Identifier: MIT
// The font-family list: entries from blocks of 25 kept in the order the
// system lists them, face names cut to the record's 31 characters, and
// every block released once.
#include <gtest/gtest.h>

#include <string>

#include "shell/fontdialog.h"

namespace {

// What the font enumeration hands its callback: its metrics are a
// NEWTEXTMETRICW, which the list reads the marks flag from.
struct Family {
    LOGFONTW logFont{};
    NEWTEXTMETRICW metrics{};
};

Family MakeFamily(const std::u16string& name, BYTE charSet) {
    Family f;
    for (size_t i = 0; i < name.size() && i < LF_FACESIZE; ++i) f.logFont.lfFaceName[i] = name[i];
    f.metrics.tmCharSet = charSet;
    return f;
}

class FamilyList : public ::testing::Test {
protected:
    void SetUp() override { FreeFontList(); }
    void TearDown() override { FreeFontList(); }
};

TEST_F(FamilyList, KeepsTheSystemsOrderAcrossBlocks) {
    // 60 families: three blocks, the last one part used.
    for (int i = 0; i < 60; ++i) {
        Family f = MakeFamily(u"Face " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                  std::u16string(1, static_cast<char16_t>(u'0' + i / 26)),
                              i % 3 == 0 ? HEBREW_CHARSET : ANSI_CHARSET);
        ASSERT_EQ(AddFontFamily(&f.logFont, &f.metrics), 1);
    }
    int i = 0, blocks = 0;
    for (const FontFamilyEntry* e = FontFamilyList.head; e; e = e->next, ++i) {
        const std::u16string expected = u"Face " +
                                        std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                        std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
        EXPECT_EQ(std::u16string(e->faceName), expected);
        EXPECT_EQ(e->charSet, i % 3 == 0 ? HEBREW_CHARSET : ANSI_CHARSET);
        EXPECT_EQ(e->blockStart != 0, i % kFontFamilyBlock == 0) << i;
        blocks += e->blockStart;
    }
    EXPECT_EQ(i, 60);
    EXPECT_EQ(blocks, 3);
    // Released block by block (the sanitizers see a double or missing
    // free); the list is empty and takes entries again.
    FreeFontList();
    EXPECT_EQ(FontFamilyList.head, nullptr);
    Family f = MakeFamily(u"Again", ANSI_CHARSET);
    ASSERT_EQ(AddFontFamily(&f.logFont, &f.metrics), 1);
    ASSERT_NE(FontFamilyList.head, nullptr);
    EXPECT_EQ(std::u16string(FontFamilyList.head->faceName), u"Again");
    EXPECT_EQ(FontFamilyList.head->next, nullptr);
}

TEST_F(FamilyList, AFaceNameFillingTheWholeDescriptionIsCutTo31) {
    // All 32 units used and no 0 after them.
    const std::u16string name = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    ASSERT_EQ(name.size(), 32u);
    Family f = MakeFamily(name, HEBREW_CHARSET);
    ASSERT_EQ(AddFontFamily(&f.logFont, &f.metrics), 1);
    const FontFamilyEntry* e = FontFamilyList.head;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::u16string(e->faceName), name.substr(0, 31));
    EXPECT_EQ(e->charSet, HEBREW_CHARSET) << "the field after the name is whole";
}

}  // namespace
