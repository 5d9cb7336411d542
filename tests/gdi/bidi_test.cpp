// SPDX-License-Identifier: MIT
// ReorderRtlLineW: one right-to-left line between reading order and the
// order it is shown in from left to right.
#include <gtest/gtest.h>

#include <string>

#include "platform/api/gdi.h"

namespace {

// Each case converts a string from reading order to screen order and back in the same buffer, so
// the second call works on the first call's result and must restore the input exactly. Both calls
// write in place and keep the length: aleph, space, "12-34" becomes "12-34", space, aleph. The
// second test covers arguments that are refused and the empty line.
TEST(ReorderRtlLine, ReadingAndScreenOrderBothWays) {
    struct Case {
        const char* what;
        std::u16string reading, screen;
    } cases[] = {
        {"Hebrew alone is reversed", u"\u05D0\u05D1\u05D2", u"\u05D2\u05D1\u05D0"},
        {"its brackets are mirrored", u"\u05D0(\u05D1)", u"(\u05D1)\u05D0"},
        {"a Latin word keeps its order", u"\u05D0 OK \u05D1", u"\u05D1 OK \u05D0"},
        {"numbers keep theirs", u"\u05D0 12-34", u"12-34 \u05D0"},
        {"a character beyond the first plane stays whole", u"\u05D0 \U0001F600",
         u"\U0001F600 \u05D0"},
        {"Latin alone is left as it is", u"abc (d)", u"abc (d)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string text = c.reading;
        ASSERT_TRUE(
            ReorderRtlLineW(text.data(), static_cast<int>(text.size()), RTL_TO_SCREEN_ORDER));
        EXPECT_EQ(text, c.screen);
        ASSERT_TRUE(
            ReorderRtlLineW(text.data(), static_cast<int>(text.size()), RTL_TO_READING_ORDER));
        EXPECT_EQ(text, c.reading);
    }
}

// An order value of 0, a negative length and a null pointer each return false, and the buffer is
// compared only after all three.
TEST(ReorderRtlLine, BadArgumentsLeaveTheTextAlone) {
    std::u16string text = u"\u05D0\u05D1";
    EXPECT_FALSE(ReorderRtlLineW(text.data(), 2, 0));
    EXPECT_FALSE(ReorderRtlLineW(text.data(), -1, RTL_TO_SCREEN_ORDER));
    EXPECT_FALSE(ReorderRtlLineW(nullptr, 2, RTL_TO_SCREEN_ORDER));
    EXPECT_EQ(text, u"\u05D0\u05D1");
    // A length of zero is valid input: the call succeeds with nothing to reorder.
    EXPECT_TRUE(ReorderRtlLineW(text.data(), 0, RTL_TO_READING_ORDER));
    EXPECT_EQ(text, u"\u05D0\u05D1");
}

}  // namespace
