// SPDX-License-Identifier: MIT
// Conversion of stored bytes into display characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/appstate.h"
#include "content/display.h"

namespace {

// The conversion depends on the global AppState, so the fixture saves the two fields it changes
// and puts them back afterwards. With the base at 0x5D0, byte 'a' (0x61) becomes U+05D0 and '{'
// (0x7B), 26 further on, becomes U+05EA.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags = AppState.Flags;
        savedBase = AppState.font.FontAsciiBase;
        AppState.Flags = 0;
        AppState.font.FontAsciiBase = 0x5D0;
        record = DisplayBufferRecord{};
    }
    void TearDown() override {
        // The record keeps its buffer between calls, so it is freed once here. A test that never
        // filled it passes null, which free accepts.
        free(record.buffer);
        AppState.Flags = savedFlags;
        AppState.font.FontAsciiBase = savedBase;
    }
    std::u16string Convert(const char* bytes, int32_t n) {
        WCHAR* s = ConvertForDisplay(reinterpret_cast<const uint8_t*>(bytes), &record, n);
        return s ? std::u16string(s) : std::u16string(u"<none>");
    }
    uint32_t savedFlags;
    int32_t savedBase;
    DisplayBufferRecord record;
};

struct Case {
    const char* name;
    int32_t base;  // the record's letter base (0: FontAsciiBase = 0x5D0)
    bool reverse;
    const char* bytes;
    std::u16string expected;
};

// In reverse mode the order is turned and brackets are mirrored as well: "([~" is taken from its
// end, '~' stands for '{' and mirrors to '}', and the result is "}])".
TEST_F(DisplayTest, ConvertsByLetterBaseAndReverseMode) {
    const Case cases[] = {
        {"first and last letter at 0x5D0", 0, false, "a{", u"\u05D0\u05EA"},
        {"0x7E becomes an opening brace", 0, false, "~", u"{"},
        {"space, digits, punctuation stay", 0, false, " 09.,()-", u" 09.,()-"},
        {"base 0xE0", 0xE0, false, "ab", u"\u00E0\u00E1"},
        {"base 0x61 widens unchanged", 0x61, false, "a{~(", u"a{~("},
        {"base 0x61 never reverses", 0x61, true, "ab(", u"ab("},
        {"reverse mirrors brackets", 0, true, "(ab", u"\u05D1\u05D0)"},
        {"reverse mirrors all three pairs", 0, true, "([~", u"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.letterBase = c.base;
        // Assigned for both outcomes, so a reverse case does not carry over into the next one.
        AppState.Flags = c.reverse ? uint32_t{kFlagReverse} : 0u;
        EXPECT_EQ(Convert(c.bytes, static_cast<int32_t>(strlen(c.bytes))), c.expected);
    }
}

TEST_F(DisplayTest, StopsAtZeroByteOrCount) {
    // The count of 5 reaches beyond the zero at index 2, so the zero must end the conversion. In
    // the calls below with "abcd" and 2, the count ends it first.
    const char bytes[] = {'a', 'b', 0, 'c', 'd'};
    WCHAR* s = ConvertForDisplay(reinterpret_cast<const uint8_t*>(bytes), &record, 5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s), u"\u05D0\u05D1");
    EXPECT_EQ(Convert("abcd", 2), u"\u05D0\u05D1");
    EXPECT_EQ(Convert("abcd", 0), u"");
    // A negative count converts nothing rather than writing before the buffer.
    EXPECT_EQ(Convert("abcd", -5), u"");
}

// The capacity follows the largest count so far: 6, still 6 after a one-character text, then 8.
// Once the buffer has grown, the earlier pointers may be stale, so only the third is compared with
// the record.
TEST_F(DisplayTest, RecordBufferIsReusedAndOverwritten) {
    WCHAR* first = ConvertForDisplay(reinterpret_cast<const uint8_t*>("abcdef"), &record, 6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(record.capacity, 6);
    WCHAR* second = ConvertForDisplay(reinterpret_cast<const uint8_t*>("b"), &record, 1);
    EXPECT_EQ(second, first);                     // a shorter text reuses the same block ...
    EXPECT_EQ(std::u16string(first), u"\u05D1");  // ... and overwrites the earlier result
    EXPECT_EQ(record.capacity, 6);
    WCHAR* third = ConvertForDisplay(reinterpret_cast<const uint8_t*>("abcdefgh"), &record, 8);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(record.buffer, third);
    EXPECT_EQ(record.capacity, 8);
}

// With no record there is no letter base to consult, so FontAsciiBase applies and 'a' becomes
// 0xE0. The caller owns the block, and TearDown frees only the record's buffer, hence the free
// here.
TEST_F(DisplayTest, WithoutRecordReturnsOwnedBlockWithFontBase) {
    AppState.font.FontAsciiBase = 0xE0;
    WCHAR* s = ConvertForDisplay(reinterpret_cast<const uint8_t*>("a"), nullptr, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s), u"\u00E0");
    free(s);
    EXPECT_EQ(record.buffer, nullptr);
}

// The whole range is turned round, but a Latin word or a number inside it keeps its own order: in
// the 12 example the two Hebrew letters change places and the digits still read 12. With Latin
// alone even the brackets stay as they are.
TEST(ReverseForDisplay, TurnsScreenOrderIntoReadingOrder) {
    struct Case {
        const char* what;
        std::u16string screen;
        int count;
        std::u16string reading;
    } cases[] = {
        {"Hebrew is reversed, its brackets mirrored", u"\u05D0(\u05D1]\u05D2", 5,
         u"\u05D2[\u05D1)\u05D0"},
        {"only the count asked for", u"\u05D0\u05D1\u05D2\u05D3", 2, u"\u05D1\u05D0\u05D2\u05D3"},
        {"nothing for a count of 0", u"\u05D0\u05D1", 0, u"\u05D0\u05D1"},
        {"a Latin word keeps its order", u"\u05D2 ENTER \u05D0", 9, u"\u05D0 ENTER \u05D2"},
        {"a number keeps its order", u"\u05D1 12 \u05D0", 6, u"\u05D0 12 \u05D1"},
        {"Latin alone is left as it is", u"a(b]c", 5, u"a(b]c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reversal works in place, so each case is run on a copy.
        std::u16string text = c.screen;
        ReverseForDisplay(text.data(), c.count);
        EXPECT_EQ(text, c.reading);
    }
}

}  // namespace
