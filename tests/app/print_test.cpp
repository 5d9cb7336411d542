// SPDX-License-Identifier: MIT
// The plain text of an article, as --print writes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/res/restable.h"
#include "shell/print.h"

namespace {

TEST(PrintArticle, RecordsBecomeLinesInReadingOrder) {
    const std::vector<uint8_t> text = {
        0x10, 0x02, '(',  'a', 'b',  0,  // Hebrew, indent 2, stored in screen order
        0x07, 5,    0,                   // a rule of 5
        0x81, 0x03, 'H',  'i', 0xE9, 0,  // Latin, indent 3, a blank line after
        0x07, 0xA2, 0x81, 'x', 0,        // a link: its text is not exported
        0,
    };
    const std::string out = ArticleToUtf8(text.data(), static_cast<uint32_t>(text.size()));
    EXPECT_EQ(out, "\u05D1\u05D0)  \n-----\n   Hi\u00E9\n\n----\n");
}

TEST(PrintArticle, ARealArticlePrintsAndAMissingOneFails) {
    VelmoraRegisterBuiltinResources();
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(PrintArticle(1, out, err), 0);
    EXPECT_GT(ftell(out), 100L);
    EXPECT_EQ(PrintArticle(0, out, err), 1);
    EXPECT_GT(ftell(err), 0L);
    fclose(out);
    fclose(err);
}

}  // namespace
