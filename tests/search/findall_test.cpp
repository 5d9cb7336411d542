// SPDX-License-Identifier: MIT
// Find All over the volume, which scans each article whole before matching
// a record, against the record-by-record search of each article.
#include <gtest/gtest.h>

#include <vector>

#include "app/volume.h"
#include "content/textcache.h"
#include "platform/res/restable.h"
#include "search/findall.h"

namespace {

// Runs the search over a range of articles and the search of a single article text on the same
// queries, and expects the same hits in the same order. Both hand their hits to a callback with an
// untyped context; here that is a vector to append to, and returning true asks for more. The last
// test passes a callback that returns false instead, to check that the search ends early.
bool Keep(const SearchHit& hit, void* context) {
    static_cast<std::vector<SearchHit>*>(context)->push_back(hit);
    return true;
}

bool Same(const std::vector<SearchHit>& a, const std::vector<SearchHit>& b) {
    if (a.size() != b.size()) return false;
    // Compared position by position, so the same hits in another order count as different. The
    // size check above keeps b[i] in range.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].article != b[i].article || a[i].record != b[i].record || a[i].last != b[i].last ||
            a[i].length != b[i].length)
            return false;
    return true;
}

TEST(FindAllInArticles, FindsWhatEachRecordHoldsWhateverTheOptions) {
    VelmoraRegisterBuiltinResources();
    // Stored order; letter codes: k final kaf, l kaf, n final mem, o mem.
    const char* patterns[] = {"ezo", "olo", "kl", "em-", "e m", "n?o", "a*e", "ma*e?ej", "A", "e"};
    const uint32_t options[] = {0,
                                kMatchFinals,
                                kMatchMaqafSpace,
                                kMatchFinals | kMatchMaqafSpace,
                                kMatchWholeWord | kMatchFinals,
                                kMatchPrefixes};
    for (const char* pattern : patterns) {
        // Ten patterns with six option sets give 60 queries, each run over every article.
        for (uint32_t match : options) {
            SCOPED_TRACE(std::string(pattern) + " options " + std::to_string(match));
            SearchQuery q;
            ASSERT_EQ(PrepareQuery(reinterpret_cast<const uint8_t*>(pattern), match,
                                   QueryScript::kAny, &q),
                      QueryStatus::kReady);
            std::vector<SearchHit> whole, each;
            const int n = FindAllInArticles(q, kFirstArticle, kArticleCount, Keep, &whole);
            // kArticleCount is itself the last article number, hence the inclusive bound, matching
            // the range given to FindAllInArticles.
            for (uint16_t a = kFirstArticle; a <= kArticleCount; ++a) {
                uint32_t length = 0;
                const uint8_t* text = CachedBookText(a, &length, nullptr);
                ASSERT_NE(text, nullptr);
                FindAllInText(q, a, text, length, Keep, &each);
            }
            // The returned count must equal the number of hits handed to the callback.
            EXPECT_EQ(n, int(whole.size()));
            EXPECT_TRUE(Same(whole, each)) << whole.size() << " against " << each.size();
        }
    }
}

// A sink that says stop ends the search at once.
TEST(FindAllInArticles, StopsWhenTheSinkSaysSo) {
    VelmoraRegisterBuiltinResources();
    SearchQuery q;
    PrepareQuery(reinterpret_cast<const uint8_t*>("e"), 0, QueryScript::kAny, &q);
    int seen = 0;
    // Captures nothing, so the counter travels through the context. It returns true for hits 1 and
    // 2 and false for hit 3; the refused hit is still counted, so both totals are 3.
    auto three = [](const SearchHit&, void* c) { return ++*static_cast<int*>(c) < 3; };
    EXPECT_EQ(FindAllInArticles(q, kFirstArticle, kArticleCount, three, &seen), 3);
    EXPECT_EQ(seen, 3);
}

}  // namespace
