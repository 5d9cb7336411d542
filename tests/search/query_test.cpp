// SPDX-License-Identifier: MIT
// Search strings made ready for matching: the stars at their ends, the
// strings refused, the matching options, every hit of a text and the marks
// left out of matching.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "search/findall.h"
#include "search/fold.h"
#include "search/query.h"
#include "search/search.h"
#include "tests/search/random_patterns.h"
#include "tests/view/view_fixture.h"

namespace {

TEST(PrepareQuery, DropsEndStarsAndRefusesWildcardsAlone) {
    const struct {
        const char* typed;
        QueryStatus status;
        const char* matched;  // the pattern left for the matcher
    } cases[] = {
        {"", QueryStatus::kEmpty, ""},
        {"*", QueryStatus::kWildcardsOnly, ""},
        {"***", QueryStatus::kWildcardsOnly, ""},
        {"?", QueryStatus::kWildcardsOnly, ""},
        {"*?*?", QueryStatus::kWildcardsOnly, ""},
        {"abc*", QueryStatus::kReady, "abc"},
        {"**abc", QueryStatus::kReady, "abc"},
        {"*a*b*", QueryStatus::kReady, "a*b"},
        {"?a?", QueryStatus::kReady, "?a?"},
        {"a b", QueryStatus::kReady, "a b"},
    };
    for (const auto& c : cases) {
        SearchQuery q;
        EXPECT_EQ(PrepareQuery(Bytes(c.typed), 0, QueryScript::kAny, &q), c.status) << c.typed;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.plain), size_t(q.length)), c.matched)
            << c.typed;
    }
}

// Without options, a query matches as the backward matcher does with its
// end stars taken away; a string with no star at an end is matched exactly
// as the matcher matches it.
TEST(MatchInRecord, IsTheBackwardMatcherWithoutItsEndStars) {
    RandomNumbers random(777);
    for (int round = 0; round < 20000; ++round) {
        const int n = 1 + int(random.Below(60));
        std::string text;
        for (int i = 0; i < n; ++i) text += kRandomAlphabet[random.Below(round % 3 == 0 ? 3 : 5)];
        std::string pattern;
        for (int i = 1 + int(random.Below(6)); i > 0; --i)
            pattern += kRandomAlphabet[random.Below(5)];
        SearchQuery q;
        if (PrepareQuery(Bytes(pattern), 0, QueryScript::kAny, &q) != QueryStatus::kReady) continue;
        const std::string trimmed(reinterpret_cast<const char*>(q.plain), size_t(q.length));
        const bool endStar = pattern.front() == '*' || pattern.back() == '*';
        EXPECT_EQ(endStar, trimmed != pattern);
        const int at = int(random.Below(uint32_t(n)));
        int32_t want = -1, got = -1;
        const uint8_t* expected =
            MatchBackward(Bytes(text), Bytes(trimmed), Bytes(text) + at, &want);
        const bool hebrew = round % 2 == 0;  // no options: the script changes nothing
        const uint8_t* hit = MatchInRecord(q, Bytes(text), n, at, hebrew, &got);
        ASSERT_EQ(hit, expected) << text << " / " << pattern << " at " << at;
        if (hit) {
            ASSERT_EQ(got, want) << text << " / " << pattern;
        }
    }
}

struct OptionCase {
    const char* name;
    const char* reading;  // a Hebrew record in reading order (letter code)
    const char* pattern;  // typed, in reading order
    uint32_t match;
    int hits;  // how many FindAllInText reports
};

class MatchOptionsTable : public ::testing::TestWithParam<OptionCase> {};

TEST_P(MatchOptionsTable, FindsWhatTheReaderMeans) {
    const OptionCase& c = GetParam();
    TextBuilder b;
    b.Para(0x11, 0, Stored(c.reading));
    std::unique_ptr<ArticleText, decltype(&free)> text(b.Take(), &free);
    SearchQuery q;
    ASSERT_EQ(PrepareQuery(Bytes(Stored(c.pattern)), c.match, QueryScript::kAny, &q),
              QueryStatus::kReady);
    EXPECT_EQ(FindAllInText(q, 1, text.get(), TextLength(text.get()), nullptr, nullptr), c.hits);
}

// Letter codes: a = alef, b = bet, f = vav, m = lamed, l = kaf, k = final
// kaf, o = mem, n = final mem, z = shin, e = he.
const OptionCase kOptionCases[] = {
    {"substring by default", "zoe fozoe", "zoe", 0, 2},
    {"whole word", "zoe fozoe zoez", "zoe", kMatchWholeWord, 1},
    {"whole word after a maqaf", "am-zoe", "zoe", kMatchWholeWord, 1},
    {"prefixes", "zoe fmzoe azoe", "zoe", kMatchPrefixes, 2},
    {"prefixes never after", "zoef", "zoe", kMatchPrefixes, 0},
    {"every prefix letter", "feblmozzoe", "zoe", kMatchPrefixes, 1},
    {"final and non-final alike", "oml omlia", "oml", kMatchFinals, 2},
    {"a final typed finds the non-final", "omlia", "omk", kMatchFinals, 1},
    {"finals apart by default", "omk", "oml", 0, 0},
    {"maqaf as a space", "am-zoe am zoe", "am zoe", kMatchMaqafSpace, 2},
    {"maqaf apart by default", "am-zoe", "am zoe", 0, 0},
    {"options together", "fam-oml", "am omk", kMatchPrefixes | kMatchFinals | kMatchMaqafSpace, 1},
    {"hits never overlap", "aaaa", "aa", 0, 2},
    {"a star inside with whole words", "zoe fam zoe", "zoe*zoe", kMatchWholeWord, 1},
};

std::string OptionCaseName(const ::testing::TestParamInfo<OptionCase>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Options, MatchOptionsTable, ::testing::ValuesIn(kOptionCases),
                         OptionCaseName);

TEST(MatchInRecord, AScriptKeepsToItsRecords) {
    TextBuilder b;
    b.Para(0x11, 0, "abc").Para(0x01, 0, "abc");
    std::unique_ptr<ArticleText, decltype(&free)> text(b.Take(), &free);
    const uint32_t length = TextLength(text.get());
    const struct {
        QueryScript script;
        int hits;
    } cases[] = {{QueryScript::kAny, 2}, {QueryScript::kHebrew, 1}, {QueryScript::kLatin, 1}};
    for (const auto& c : cases) {
        SearchQuery q;
        PrepareQuery(Bytes("abc"), 0, c.script, &q);
        EXPECT_EQ(FindAllInText(q, 1, text.get(), length, nullptr, nullptr), c.hits);
    }
}

TEST(FoldHebrewMarks, LeavesLettersAndPunctuationWithTheirPlaces) {
    // Mem with hiriq, tsadi with sheva, a maqaf, resh with patah and an
    // accent, sof pasuq.
    const std::u16string marked = u"\u05DE\u05B4\u05E6\u05B0\u05BE\u05E8\u05B7\u0591\u05C3";
    std::vector<WCHAR> out(marked.size());
    std::vector<int> origins(marked.size());
    const int n = FoldHebrewMarks(marked.c_str(), int(marked.size()), out.data(), origins.data());
    EXPECT_EQ(std::u16string(out.data(), size_t(n)), u"\u05DE\u05E6\u05BE\u05E8\u05C3");
    EXPECT_EQ(origins, (std::vector<int>{0, 2, 4, 5, 8, 0, 0, 0, 0}));
    EXPECT_FALSE(IsHebrewMark(0x0590));
    EXPECT_TRUE(IsHebrewMark(0x05C7));
    EXPECT_FALSE(IsHebrewMark(0x05D0));
}

TEST(ConvertSearchText, LeavesMarksOutAndStoresTheMaqafAsTheTextDoes) {
    AppState = AppStateRecord{};
    AppState.font.FontAsciiBase = kLetterBaseHebrew;
    ConvertSearchText(
        u"\u05D0\u05B6\u05DC\u05BE\u05E4\u05BC\u05B7\u05E8\u05B0\u05E2\u05B9\u05D4\u05C3");
    EXPECT_STREQ(reinterpret_cast<const char*>(AppState.SearchString), "am-uyse:");
    EXPECT_EQ(ScriptOfTyped(u"\u05D0b"), QueryScript::kAny);
    EXPECT_EQ(ScriptOfTyped(u"\u05D0\u05B6 ?"), QueryScript::kHebrew);
    EXPECT_EQ(ScriptOfTyped(u"ab"), QueryScript::kLatin);
    AppState.font.FontAsciiBase = kLetterBaseAscii;  // letters and Latin share the bytes
    EXPECT_EQ(ScriptOfTyped(u"ab"), QueryScript::kAny);
}

}  // namespace
