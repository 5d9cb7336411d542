// SPDX-License-Identifier: MIT
// Which Rich Text from another program an Append may build on.
#include "clipboard/rtfgroup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RichTextGroup, OnlyOneBalancedDocumentGroupIsAccepted) {
    using namespace std::string_literals;
    struct Case {
        std::string data;
        bool whole;
    } cases[] = {
        {"{\\rtf1 a}", true},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 text\\par}\r\n\0\0"s, true},
        {"{\\rtf1 braces as text: \\{ \\} \\\\ and \\'7b\\'7d}", true},
        {"{\\rtf1 {\\*\\comment x}{\\b bold}}", true},
        {"{\\rtf1 \\bin3 }{}}", true},  // the three bytes after \bin3 are data
        {"{\\rtf1 \\u-1234 x}", true},
        {"{\\rtf1 first}trailing junk", false},
        {"{\\rtf1 a}}}}}", false},
        {"{\\rtf1 {\\b unclosed", false},
        {"{\\rtf1 {\\*\\comment x", false},
        {"{\\rtf1 a\\}", false},   // the last brace is text
        {"{\\rtf1 a\\", false},    // a lone backslash at the end
        {"{\\rtf1 \\'7}", false},  // a cut hex escape
        {"{\\rtf1 \\bin99 }", false},
        {"{\\rtf1 \\bin }", false},
        {"{\\rtf1 a\0b}"s, false},
        {"plain words, not Rich Text", false},
        {"{\\rtf", false},
        {"", false},
        {" {\\rtf1 a}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(IsOneRichTextGroup(c.data.data(), c.data.size()), c.whole);
    }
    EXPECT_FALSE(IsOneRichTextGroup(nullptr, 0));
}

// Deep nesting and long input are walked without recursion or overflow.
TEST(RichTextGroup, DeepNestingIsWalkedInOnePass) {
    const std::string deep = "{\\rtf1 " + std::string(1000000, '{') + std::string(1000001, '}');
    EXPECT_TRUE(IsOneRichTextGroup(deep.data(), deep.size()));
    EXPECT_FALSE(IsOneRichTextGroup(deep.data(), deep.size() - 1));
}

}  // namespace
