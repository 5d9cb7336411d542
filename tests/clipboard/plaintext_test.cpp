// SPDX-License-Identifier: MIT
// The plain text without back links: each back link leaves with the rule
// that sets it apart, and no other rule goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard/plaintext.h"

namespace {

TEST(PlainTextWithoutBackLink, DropsEachBackLinkWithItsRuleOnly) {
    const std::vector<uint8_t> text = {
        0x01, 0x00, 'T',  0,             // a Latin paragraph
        0xC7, 0xA0, 0xFF, 0xFF, 'B', 0,  // back link ...
        0x07, 5,    0,                   // ... and the rule after it
        0x01, 0x00, 'A',  0,             //
        0x07, 6,    0,                   // a rule ending a section: stays
        0x01, 0x00, 'C',  0,             //
        0x07, 7,    0,                   // the rule before the last back link
        0xC7, 0xA0, 0xFF, 0xFF, 'B', 0,  //
        0xD7, 0xA0, 0x03, 'L',  0,       // a link to an article stays
        0,
    };
    EXPECT_EQ(ArticleToPlainText(text.data(), kPlainWithoutBackLink),
              u"T\nA\n----------\nC\nL\n\n");
    const std::u16string all = ArticleToPlainText(text.data());
    EXPECT_EQ(all, u"T\nB\n\n----------\nA\n----------\nC\n----------\nB\n\nL\n\n");
}

}  // namespace
