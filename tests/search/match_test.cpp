// SPDX-License-Identifier: MIT
// Backward matching, the search of one article text, the conversion of the
// typed text and the start point of Search Again.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "app/appstate.h"
#include "search/search.h"
#include "tests/search/random_patterns.h"
#include "tests/view/view_fixture.h"

namespace {

void SetPattern(const char* pattern) {
    memset(AppState.SearchString, 0, sizeof AppState.SearchString);
    strncpy(reinterpret_cast<char*>(AppState.SearchString), pattern, kSearchStringMax);
}

// A test name from a case's description: its letters and digits.
template <class Info>
std::string CaseName(const Info& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (*c == '?')
            name += "Q";
        else if (*c == '*')
            name += "Star";
    return name;
}

std::string Pattern() { return reinterpret_cast<const char*>(AppState.SearchString); }

struct MatchCase {
    const char* name;
    const char* text;
    const char* pattern;
    int position;  // scan start within text; -1 = its last byte
    int start;     // first byte of the expected match; -1 = none
    int length;
};

class MatchBackwardTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchBackwardTable, FindsTheExpectedRange) {
    const MatchCase& c = GetParam();
    // The paragraph stands inside a larger buffer so that bytes before its
    // first text byte and after its last exist and must not be used.
    const std::string buffer = std::string("ab*?") + c.text + std::string(1, '\0') + "ab";
    const uint8_t* begin = Bytes(buffer) + 4;
    const int n = int(strlen(c.text));
    const uint8_t* position = begin + (c.position < 0 ? n - 1 : c.position);
    int32_t length = -7;
    const uint8_t* hit = MatchBackward(begin, Bytes(c.pattern), position, &length);
    if (c.start < 0) {
        EXPECT_EQ(hit, nullptr) << c.name;
        return;
    }
    ASSERT_NE(hit, nullptr) << c.name;
    EXPECT_EQ(hit - begin - length + 1, c.start) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
}

const MatchCase kMatchCases[] = {
    {"one byte", "xyz", "y", -1, 1, 1},
    {"plain word", "the cat sat", "cat", -1, 4, 3},
    {"last occurrence first", "abab", "ab", -1, 2, 2},
    {"scan starts at the position", "abcabc", "abc", 4, 0, 3},
    {"match must end at or below the position", "abc", "abc", 1, -1, 0},
    {"nothing found", "abc", "abd", -1, -1, 0},
    // '?'
    {"? in the middle on a space", "xa cx", "a?c", -1, 1, 3},
    {"? at the start on the first text byte", "abc", "?bc", -1, 0, 3},
    {"? never reaches before the first text byte", "bc", "?bc", -1, -1, 0},
    {"? at the end is literal", "ab", "a?", -1, -1, 0},
    {"? at the end matches a literal ?", "xa?", "a?", -1, 1, 2},
    // '*'
    {"star in the middle", "aXYZb", "a*b", -1, 0, 5},
    {"star of length zero", "ab", "a*b", -1, 0, 2},
    {"star takes the shortest run", "axayb", "a*b", -1, 2, 3},
    {"two stars, each shortest", "aabbcc", "a*b*c", -1, 1, 5},
    {"star at the start matches nothing", "ab", "*b", -1, -1, 0},
    {"star at the start matches a literal star", "a*b", "*b", -1, 1, 2},
    {"star at the end is literal", "abc", "a*", -1, -1, 0},
    {"star at the end matches a literal star", "xa*", "a*", -1, 1, 2},
    {"part before the star missing", "ab", "z*b", -1, -1, 0},
    {"literal byte before the star", "a*c", "a*c", -1, 0, 3},
    {"? after a star", "pqxyzr", "p*?r", -1, 0, 6},
    {"? ending the part before a star is literal", "pqxyzr", "p?*r", -1, -1, 0},
};

INSTANTIATE_TEST_SUITE_P(Patterns, MatchBackwardTable, ::testing::ValuesIn(kMatchCases),
                         CaseName<::testing::TestParamInfo<MatchCase>>);

TEST(MatchBackward, PositionBeforeBeginOrNoLengthWanted) {
    const std::string text = "abc";
    const uint8_t* begin = Bytes(text);
    EXPECT_EQ(MatchBackward(begin + 1, Bytes("a"), begin, nullptr), nullptr);
    EXPECT_EQ(MatchBackward(begin, Bytes("bc"), begin + 2, nullptr), begin + 2);
}

// The matching rule step by step, one candidate end at a time, as the
// reference for the fast matcher.
const uint8_t* ReferenceMatch(const uint8_t* begin, const uint8_t* p, int n,
                              const uint8_t* position, int32_t* length) {
    const uint8_t last = n > 0 ? p[n - 1] : 0;
    for (const uint8_t* e = position; e >= begin; --e) {
        if (*e != last) continue;
        int i = n - 2;
        const uint8_t* t = e - 1;
        bool failed = false;
        while (i >= 0 && !failed) {
            if (t < begin)
                failed = true;
            else if (*t == p[i] || p[i] == '?')
                --i, --t;
            else if (p[i] == '*') {
                int32_t m = 0;
                const uint8_t* q = ReferenceMatch(begin, p, i, t, &m);
                if (!q) return nullptr;
                *length = int32_t(e - q) + m;
                return e;
            } else
                failed = true;
        }
        if (!failed) {
            *length = int32_t(e - t);
            return e;
        }
    }
    return nullptr;
}

TEST(MatchBackward, AgreesWithTheStepByStepRuleOnRandomInputs) {
    // A small alphabet, so that partial matches, literal wildcards in the
    // text and stars are frequent; texts long enough for the wide scan and
    // its short remainders, patterns up to the search string's size.
    RandomNumbers random(12345);
    for (int round = 0; round < 20000; ++round) {
        const int textLength = 1 + int(random.Below(round % 4 == 0 ? 200 : 40));
        std::string buffer(textLength + 8, 'a');  // bytes around the range that must not count
        for (int i = 0; i < textLength; ++i)
            buffer[4 + i] = kRandomAlphabet[random.Below(round % 3 == 0 ? 3 : 5)];
        const int patternLength = 1 + int(random.Below(round % 5 == 0 ? kSearchStringMax : 6));
        std::string pattern;
        for (int i = 0; i < patternLength; ++i) pattern += kRandomAlphabet[random.Below(5)];
        const uint8_t* begin = Bytes(buffer) + 4;
        const uint8_t* position = begin + random.Below(uint32_t(textLength));
        int32_t want = -1, got = -1;
        const uint8_t* expected =
            ReferenceMatch(begin, Bytes(pattern), patternLength, position, &want);
        const uint8_t* hit = MatchBackward(begin, Bytes(pattern), position, &got);
        ASSERT_EQ(hit, expected) << "text " << buffer.substr(4, textLength) << " pattern "
                                 << pattern << " position " << position - begin;
        if (hit) {
            ASSERT_EQ(got, want) << "text " << buffer.substr(4, textLength) << " pattern "
                                 << pattern;
        }
    }
}

// --- FindInText --------------------------------------------------------

class FindInTextTest : public ::testing::Test {
protected:
    void SetUp() override { AppState = AppStateRecord{}; }
    void TearDown() override { free(text_); }

    // Offset of the match's last byte (and its length) in the built text.
    uint16_t Find(const TextBuilder& b, const char* pattern, uint16_t start = 0) {
        free(text_);
        text_ = b.Take();
        SetPattern(pattern);
        length_ = 0;
        return FindInText(text_, start, &length_);
    }

    ArticleText* text_ = nullptr;
    int32_t length_ = 0;
};

TEST_F(FindInTextTest, NeverMatchesAcrossTheEndOfAParagraph) {
    TextBuilder b;
    b.Para(0x01, 0, "xxab").Para(0x01, 0, "cdxx");  // "ab" ends one, "cd" starts the next
    EXPECT_EQ(Find(b, "bc"), 0);
    EXPECT_EQ(Find(b, "b*c"), 0);
    EXPECT_EQ(Find(b, "?c"), 0);   // '?' on the style or second byte
    EXPECT_EQ(Find(b, "b?"), 0);   // last byte literal: not the 0 terminator
    EXPECT_EQ(Find(b, "ab?"), 0);  // '?' on the terminator
    EXPECT_NE(Find(b, "cd"), 0);
}

TEST_F(FindInTextTest, StartOffsetSelectsWhatIsSearched) {
    TextBuilder b;
    const uint16_t p1 = b.Next();
    b.Para(0x01, 0, "abc one");
    const uint16_t p2 = b.Next();
    b.Para(0x01, 0, "abc two");
    const uint16_t p3 = b.Next();
    b.Para(0x01, 0, "abc three");
    // Start 0: every paragraph whole, the first one first.
    EXPECT_EQ(Find(b, "abc"), p1 + 2 + 2);
    EXPECT_EQ(length_, 3);
    // Inside the second paragraph, past its "abc": found there.
    EXPECT_EQ(Find(b, "abc", uint16_t(p2 + 2 + 4)), p2 + 2 + 2);
    // Inside the second paragraph, before its "abc" ends: the rest of it,
    // then the third; the first is never searched again.
    EXPECT_EQ(Find(b, "abc", uint16_t(p2 + 2 + 1)), p3 + 2 + 2);
    EXPECT_EQ(Find(b, "one", uint16_t(p2 + 2 + 6)), 0);
    // On the style or second byte of a record: that record whole.
    EXPECT_EQ(Find(b, "two", p2), p2 + 2 + 6);
    EXPECT_EQ(Find(b, "two", uint16_t(p2 + 1)), p2 + 2 + 6);
    // Past the end of the text: nothing.
    EXPECT_EQ(Find(b, "abc", 0xFFFF), 0);
    // An empty search string finds nothing, not even the 0 byte that ends
    // the record holding the start.
    EXPECT_EQ(Find(b, "", uint16_t(p2 + 2 + 7)), 0);
}

TEST_F(FindInTextTest, LinkTargetAndTextAndSpecialRecords) {
    TextBuilder b;
    b.Rule(0x07, 40).Empty();
    const uint16_t link = b.Next();
    b.Link(0x17, 0x62, "cd");  // one-byte target 'b', then the link text
    b.Para(0x01, 0, "tail");
    // The target byte is searched like text.
    EXPECT_EQ(Find(b, "bc"), link + 3);
    EXPECT_EQ(length_, 2);
    EXPECT_EQ(Find(b, "tail"), link + 6 + 2 + 3);
    // A rule's width byte is not text.
    EXPECT_EQ(Find(b, "("), 0);

    // An empty record is three bytes whatever its third byte holds; that
    // byte is not text, even when the search starts on it.
    TextBuilder odd;
    odd.Para(0x07, 0, "x");
    EXPECT_EQ(Find(odd, "x"), 0);
    EXPECT_EQ(Find(odd, "x", 2), 0);
}

TEST_F(FindInTextTest, HebrewParagraphIsMatchedInStoredOrder) {
    TextBuilder b;
    // Reading order "abg dh": stored reversed.
    const uint16_t p = b.Next();
    b.Para(0x11, 0, Stored("abg dh"));
    // The pattern as the on-screen keyboard builds it: stored order too.
    EXPECT_EQ(Find(b, "gba"), p + 2 + 5);
    EXPECT_EQ(length_, 3);
    EXPECT_EQ(Find(b, "abg"), 0);
}

// --- ConvertSearchText -------------------------------------------------

struct ConvertCase {
    const char* name;
    int32_t base;
    std::u16string typed;
    std::string stored;
};

class ConvertSearchTextTable : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertSearchTextTable, StoresTheLetterCode) {
    const ConvertCase& c = GetParam();
    AppState = AppStateRecord{};
    memset(AppState.SearchString, 0x55, sizeof AppState.SearchString);
    AppState.font.FontAsciiBase = c.base;
    ConvertSearchText(c.typed.c_str());
    EXPECT_EQ(Pattern(), c.stored) << c.name;
}

const ConvertCase kConvertCases[] = {
    {"letters of base 0x5D0", 0x5D0, u"\u05D2\u05D1\u05D0", "cba"},
    {"last letter of the base", 0x5D0, u"\u05EA", "{"},
    {"past the 27 letters: low byte", 0x5D0, u"\u05EB", "\xEB"},
    {"letters of base 0xE0", 0xE0, u"\u00E0\u00FA", "a{"},
    {"Unicode Hebrew with base 0xE0", 0xE0, u"\u05D0\u05D1", "ab"},
    {"base 0x61 keeps ASCII letters", 0x61, u"abc", "abc"},
    {"Latin with a Hebrew base", 0x5D0, u"Ab1?*", "Ab1?*"},
    {"two spaces become one", 0x5D0, u"a  b", "a b"},
    {"a run of spaces becomes one", 0x5D0, u"a    b ", "a b "},
    {"empty", 0x5D0, u"", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, ConvertSearchTextTable, ::testing::ValuesIn(kConvertCases),
                         CaseName<::testing::TestParamInfo<ConvertCase>>);

TEST(ConvertSearchText, NeverStoresMoreThan33Bytes) {
    AppState = AppStateRecord{};
    AppState.font.FontAsciiBase = 0x5D0;
    std::u16string longText(200, u'x');
    ConvertSearchText(longText.c_str());
    EXPECT_EQ(Pattern(), std::string(33, 'x'));
    EXPECT_EQ(AppState.SearchString[33], 0);
    ConvertSearchText(nullptr);
    EXPECT_EQ(AppState.SearchString[0], 0);
}

// --- SearchStartOffset -------------------------------------------------

class StartOffsetTest : public ::testing::Test {
protected:
    // Lines at 2 (10 bytes), 12 (8 bytes, a blank line after it), 22 (5
    // bytes); display lines 0, 1, (2 blank), 3.
    LineEntry lines_[4] = {
        {2, 10, 0, 0, 0, 0, 0, 0x01, 0},
        {12, 8, 0, 0, 0, 0, 0, 0x81, 0},
        {22, 5, 0, 0, 0, 0, 0, 0x1, 0},
        {},
    };
    TextView view_{};
    void SetUp() override {
        view_.lines = lines_;
        view_.largestTopLine = 3;
    }
    uint16_t At(uint16_t top, uint16_t hitStart = 0, uint16_t hitEnd = 0) {
        view_.topLine = top;
        view_.hitStart = hitStart;
        view_.hitEnd = hitEnd;
        return SearchStartOffset(&view_);
    }
};

TEST_F(StartOffsetTest, WithoutAHitTheTopLinesLastByte) {
    EXPECT_EQ(At(0), 11);
    EXPECT_EQ(At(1), 19);
    EXPECT_EQ(At(2), 26);  // the blank line: the next entry
    EXPECT_EQ(At(3), 26);
}

TEST_F(StartOffsetTest, AHitOnTheTopLine) {
    EXPECT_EQ(At(1, 14, 16), 13);  // just before the hit
    EXPECT_EQ(At(1, 18, 20), 17);  // hit end at the line's end still counts
    // The hit starts the top line: from the end of the line after it.
    EXPECT_EQ(At(1, 12, 14), 27);
    // ... and nothing after the last line.
    EXPECT_EQ(At(3, 22, 24), 0);
}

TEST_F(StartOffsetTest, AHitScrolledAway) {
    EXPECT_EQ(At(0, 14, 16), 11);  // the user scrolled up from the hit
    // At the largest top line the hit may stand below the top line.
    view_.largestTopLine = 0;
    EXPECT_EQ(At(0, 14, 16), 13);
}

TEST_F(StartOffsetTest, NoHitAtTheLargestTopLine) {
    view_.largestTopLine = 0;
    EXPECT_EQ(At(0), 11);
}

}  // namespace
