// SPDX-License-Identifier: MIT
// The kept decoded articles: the same bytes as a fresh decode, one decode
// per article however often it is read, the least recently used dropped
// first under the bound, and a replaced resource decoded afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/volume.h"
#include "content/book.h"
#include "content/records.h"
#include "content/textcache.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"

namespace {

// Decodes the article anew on every call and frees the buffer, giving the tests the expected text
// for Cached. The length comes from TextLength, so comparing the two strings also checks the
// length the cache reports.
std::string Fresh(uint16_t number) {
    BYTE* text = LoadBookText(number, nullptr);
    if (!text) return "<none>";
    std::string s(reinterpret_cast<const char*>(text), TextLength(text));
    std::free(text);
    return s;
}

// The text is copied out at once and not freed here: the pointer belongs to the cache, and a later
// read may drop that entry.
std::string Cached(uint16_t number) {
    uint32_t length = 0;
    const BYTE* text = CachedBookText(number, &length, nullptr);
    return text ? std::string(reinterpret_cast<const char*>(text), length) : "<none>";
}

// The cache is shared by the whole process, so it is emptied on both sides of a test to keep
// counts and entries from leaking into the next.
class TextCache : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VelmoraRegisterBuiltinResources(); }
    void SetUp() override { ResetTextCache(); }
    void TearDown() override { ResetTextCache(); }
};

// Rounds two and three must come from the kept texts: after three reads of each article the decode
// count still equals the article count. The decodes made by Fresh are not counted.
TEST_F(TextCache, EveryArticleReadsAsDecodedAndIsDecodedOnce) {
    for (int round = 0; round < 3; ++round)
        for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n)
            ASSERT_EQ(Cached(n), Fresh(n)) << "article " << n;
    TextCacheStats stats = GetTextCacheStats();
    EXPECT_EQ(stats.decodes, static_cast<unsigned long>(kArticleCount));
    EXPECT_EQ(stats.entries, static_cast<size_t>(kArticleCount));
    int code = 0;
    // A number past the last article gives null and a code, and the failure leaves no entry
    // behind.
    EXPECT_EQ(CachedBookText(kArticleCount + 1, nullptr, &code), nullptr);
    EXPECT_EQ(code, kBookNoResource);
    EXPECT_EQ(GetTextCacheStats().entries, static_cast<size_t>(kArticleCount));
}

TEST_F(TextCache, TheLeastRecentlyUsedGoesFirstUnderTheBound) {
    const size_t one = Fresh(1).size() + kTextPadding, two = Fresh(2).size() + kTextPadding;
    const size_t three = Fresh(3).size() + kTextPadding;
    // Each entry is charged its text plus kTextPadding. The larger of the two sums lets 1 stay
    // with either 2 or 3, while all three together exceed it.
    SetTextCacheLimit(std::max(one + two, one + three));
    Cached(1);
    Cached(2);
    Cached(1);  // 2 is now the least recently used
    Cached(3);
    EXPECT_EQ(GetTextCacheStats().entries, 2u);
    EXPECT_LE(GetTextCacheStats().bytes, std::max(one + two, one + three));
    unsigned long decodes = GetTextCacheStats().decodes;
    // Article 1 has to be checked before 2. At this point 1 is the older of the two kept entries,
    // so decoding 2 first would drop it.
    EXPECT_EQ(Cached(1), Fresh(1));
    EXPECT_EQ(GetTextCacheStats().decodes, decodes) << "article 1 was dropped";
    EXPECT_EQ(Cached(2), Fresh(2));
    EXPECT_EQ(GetTextCacheStats().decodes, decodes + 1) << "article 2 was kept";
    // A bound below one article still keeps the one just read.
    SetTextCacheLimit(1);
    EXPECT_EQ(Cached(4), Fresh(4));
    EXPECT_EQ(GetTextCacheStats().entries, 1u);
}

TEST_F(TextCache, AReplacedResourceIsDecodedAfresh) {
    // Besides showing that the two articles differ, this read puts article 1 in the cache, so a
    // stale copy exists when the table changes.
    ASSERT_NE(Cached(1), Fresh(2));
    HMODULE m = GetModuleHandleW(nullptr);
    HRSRC second = FindResourceW(m, MAKEINTRESOURCEW(1002), RT_RCDATA);
    ASSERT_NE(second, nullptr);
    // Resource ids are the article number plus 1000: this row offers article 2's bytes under
    // article 1's id, and a zero row closes the table.
    const ResourceEntry shadow[] = {
        {10, 1001, static_cast<const unsigned char*>(LoadResource(m, second)),
         SizeofResource(m, second)},
        {0, 0, nullptr, 0},
    };
    PlatAddResourceTable(shadow);
    // EXPECT rather than ASSERT, so that a mismatch still reaches the removal of the table, which
    // lives on this test's stack.
    EXPECT_EQ(Cached(1), Fresh(2));
    PlatRemoveResourceTable(shadow);
    EXPECT_EQ(Cached(1), Fresh(1));
}

}  // namespace
