// SPDX-License-Identifier: MIT
// References of verses, read from the articles of the volume and written
// as a Hebrew reader and an English one cite them.
#include <gtest/gtest.h>

#include <string>

#include "content/records.h"
#include "content/textcache.h"
#include "platform/res/restable.h"
#include "search/reference.h"

namespace {

TEST(Reference, WrittenInHebrewAndInEnglish) {
    const struct {
        VerseReference ref;
        const char16_t* hebrew;
        const char* english;
    } cases[] = {
        {{kBookExodus, 6, 11}, u"שמות ו, יא", "Exodus 6:11"},
        {{kBookExodus, 15, 16}, u"שמות טו, טז", "Exodus 15:16"},
        {{kBookSong, 8, 14}, u"שיר השירים ח, יד", "Song of Songs 8:14"},
        {{kBookNone, 1, 1}, u"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HebrewReference(c.ref), c.hebrew);
        EXPECT_EQ(EnglishReference(c.ref), c.english);
    }
}

TEST(FindVerseReference, ChaptersFollowTheHeadingsOfTheArticle) {
    VelmoraRegisterBuiltinResources();
    uint32_t length = 0;
    // Article 10 runs from 11:4 to 12:28: its first verse is in chapter 11
    // (from the subtitle), the verses after "פרק יב" in chapter 12.
    const uint8_t* text = CachedBookText(10, &length, nullptr);
    ASSERT_NE(text, nullptr);
    std::vector<VerseReference> verses;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        const VerseReference ref = FindVerseReference(text, length, r.offset);
        if (ref.book != kBookNone) verses.push_back(ref);
    }
    ASSERT_EQ(verses.size(), 35u);
    EXPECT_EQ(EnglishReference(verses.front()), "Exodus 11:4");
    EXPECT_EQ(EnglishReference(verses[7]), "Exodus 12:1");
    EXPECT_EQ(EnglishReference(verses.back()), "Exodus 12:28");
    // The heading and the subtitle are no verses.
    EXPECT_EQ(FindVerseReference(text, length, 0).book, kBookNone);
    EXPECT_EQ(ArticleBook(text, length), kBookExodus);
    EXPECT_EQ(ArticleBook(CachedBookText(2, &length, nullptr), length), kBookNone);
}

}  // namespace
