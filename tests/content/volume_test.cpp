// SPDX-License-Identifier: MIT
// The shipped volume: every resource round-trips and the articles and the
// index have the shape the rest of the program relies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/book.h"
#include "content/palmdoc.h"
#include "content/records.h"
#include "platform/api/windows.h"
#include "platform/res/restable.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The stored bytes of a Hebrew string, from UTF-8 Hebrew in reading order:
// letter code, reversed (screen order of a run without neutrals).
std::string Screen(const std::u32string& logical) {
    std::string s;
    // Walks from the last letter to the first. Alef (U+05D0) becomes 0x61 and tav (U+05EA) 0x7B,
    // so שמות gives 7B 66 6F 7A. Characters below alef, such as the space, keep their value.
    for (auto it = logical.rbegin(); it != logical.rend(); ++it)
        s.push_back(*it >= 0x5D0 ? static_cast<char>(0x61 + (*it - 0x5D0))
                                 : static_cast<char>(*it));
    return s;
}

// textOffset counts from the start of the decoded text, not of the record, so the text must be the
// one the record was read from.
std::string Str(const BYTE* text, const TextRecord& r) {
    return std::string(reinterpret_cast<const char*>(text) + r.textOffset, r.textLength);
}

// Owns the buffer from LoadBookText. When Load stops early the pointer stays null, which free
// accepts. Load fills it in place, since a copy would free the same buffer twice.
struct Loaded {
    BYTE* text = nullptr;
    // The full decoded size from the resource header, closing zeros included, so it is larger than
    // what TextLength gives.
    uint32_t size = 0;  // D
    ~Loaded() { std::free(text); }
};

class Volume : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VelmoraRegisterBuiltinResources(); }

    // The resource's raw bytes, checked against the container layout, and
    // the decompressed text.
    static void Load(uint16_t number, Loaded* out) {
        // A failed ASSERT leaves only this function, not the calling test, so callers look at
        // out->text before they use it.
        HMODULE m = GetModuleHandleW(nullptr);
        HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(number + 1000), RT_RCDATA);
        ASSERT_NE(r, nullptr) << number;
        const DWORD size = SizeofResource(m, r);
        const BYTE* bytes = static_cast<const BYTE*>(LoadResource(m, r));
        // Ten header bytes and four closing zeros are the least a resource can hold, and the
        // header reads below need the first ten.
        ASSERT_GE(size, 14u);
        // The header's numbers are big-endian. p counts everything after the first 6 bytes, c is
        // the length of the packed stream at offset 10, and d is the decoded size. With c = 100, p
        // is 108 and the resource has 114 bytes.
        const unsigned p = bytes[0] << 8 | bytes[1];
        const unsigned c = bytes[6] << 8 | bytes[7];
        const unsigned d = bytes[8] << 8 | bytes[9];
        EXPECT_EQ(size, 6 + p) << number;
        EXPECT_EQ(p, c + 8) << number;
        for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(bytes[10 + c + i], 0) << number;
        Bytes plain(d);
        size_t consumed = 0;
        // The output has room for exactly d bytes. A result of d together with consumed equal to c
        // means that text and stream end at the same point.
        EXPECT_EQ(PalmDocDecode(bytes + 10, c, plain.data(), d, &consumed), static_cast<long>(d))
            << number;
        EXPECT_EQ(consumed, c) << number << ": every stream byte is used";
        int code = 0;
        out->text = LoadBookText(number, &code);
        ASSERT_NE(out->text, nullptr) << number << " code " << code;
        out->size = d;
        EXPECT_EQ(Bytes(out->text, out->text + d), plain);
        // The loader's buffer reaches at least one byte past the decoded size, and that byte is
        // zero.
        EXPECT_EQ(out->text[d], 0);
    }
};

TEST_F(Volume, EveryArticleRoundTripsAndEndsInFourZeros) {
    for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
        Loaded a;
        Load(n, &a);
        if (!a.text) continue;
        ASSERT_GE(a.size, 4u);
        EXPECT_EQ(Bytes(a.text + a.size - 4, a.text + a.size), Bytes(4, 0)) << n;
        // TextLength takes in two of the four closing zeros. For a size of 1000 the zeros are
        // bytes 996 to 999 and the length is 998.
        EXPECT_EQ(TextLength(a.text), a.size - 2) << n << ": the end mark closes the records";
        TextRecord h, s;
        ASSERT_TRUE(FindHeading(a.text, a.size, &h)) << n;
        EXPECT_EQ(h.style, 0xDC) << n;
        EXPECT_EQ(FindSubtitle(a.text, a.size, &s), n != 3) << n << ": all but the contents";
    }
    int code = 0;
    EXPECT_EQ(LoadBookText(kArticleCount + 1, &code), nullptr);
    EXPECT_EQ(code, kBookNoResource);
}

TEST_F(Volume, ArticlesCarryBackLinksAndOnlyShippedBytes) {
    for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
        Loaded a;
        Load(n, &a);
        if (!a.text) continue;
        std::vector<TextRecord> records;
        TextRecord r;
        // Each record gives the offset of the next one, and the walk ends when ReadRecord returns
        // false.
        for (uint32_t at = 0; ReadRecord(a.text, a.size, at, &r); at = r.next) records.push_back(r);
        // The check of records[2] below needs at least three records.
        ASSERT_GE(records.size(), 3u);
        for (const TextRecord& x : records) {
            for (unsigned i = 0; i < x.textLength; ++i) {
                const BYTE b = a.text[x.textOffset + i];
                // The range runs from the space to 0x7B, the code of tav, the last Hebrew letter.
                EXPECT_TRUE(b >= 0x20 && b <= 0x7B) << n << " at " << x.textOffset + i;
            }
            // kBackLinkTarget does not name an article, so it is left out of the range check.
            if (x.kind == kRecordLink && x.target != kBackLinkTarget) {
                EXPECT_GE(x.target, 1);
                EXPECT_LE(x.target, kArticleCount);
            }
        }
        // Articles 1 and 3 carry no back link. The others have one as their third record and one
        // as their last.
        const bool wantsBack = n == 2 || n >= 4;
        auto isBack = [](const TextRecord& x) {
            return x.kind == kRecordLink && x.target == kBackLinkTarget;
        };
        EXPECT_EQ(isBack(records.back()), wantsBack) << n;
        EXPECT_EQ(isBack(records[2]), wantsBack) << n << ": back link after heading and subtitle";
    }
}

TEST_F(Volume, ContentsLinksEveryTextArticleOnce) {
    Loaded a;
    Load(3, &a);
    ASSERT_NE(a.text, nullptr);
    std::vector<uint16_t> targets;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(a.text, a.size, at, &r); at = r.next) {
        if (r.kind != kRecordLink) continue;
        EXPECT_EQ(r.style, 0xD7);
        EXPECT_EQ(a.text[r.offset + 1], 0xA0);
        targets.push_back(r.target);
    }
    // Comparing whole vectors checks the order too: a missing, repeated or misplaced target among
    // the 53 from 4 to 56 fails.
    std::vector<uint16_t> want;
    for (uint16_t n = 4; n <= 56; ++n) want.push_back(n);
    EXPECT_EQ(targets, want);
}

TEST_F(Volume, ExodusStartsWithShemotInScreenOrder) {
    Loaded a;
    Load(4, &a);
    ASSERT_NE(a.text, nullptr);
    TextRecord h, s;
    ASSERT_TRUE(FindHeading(a.text, a.size, &h));
    EXPECT_EQ(Str(a.text, h), Screen(U"פרשת שמות א"));
    ASSERT_TRUE(FindSubtitle(a.text, a.size, &s));
    EXPECT_EQ(s.style, 0xD1);
    // The first verse: label א, its text in screen order, sof pasuq as ":"
    // at the logical end (the left of the screen).
    TextRecord r;
    uint32_t at = 0;
    bool found = false;
    // The condition reads the next record into r before it tests found, so the checks on the verse
    // have to stay inside the loop body.
    while (ReadRecord(a.text, a.size, at, &r) && !found) {
        at = r.next;
        if (r.style == 0xB1) {
            found = true;
            EXPECT_EQ(RecordLabelLevel(r.second), 3u) << "a margin that holds two letters";
            // In stored order the colon is the first byte and the label alef, 0x61, the last.
            EXPECT_EQ(Str(a.text, r),
                      ":" + Screen(U"א ואלה שמות בני ישראל הבאים מצרימה את יעקב איש וביתו באו"));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Volume, IndexHasTheFiftyEightRecords) {
    Loaded idx;
    Load(kIndexNumber, &idx);
    ASSERT_NE(idx.text, nullptr);
    ASSERT_GE(idx.size, 6u);
    EXPECT_EQ(Bytes(idx.text + idx.size - 6, idx.text + idx.size), Bytes(6, 0));
    struct Rec {
        uint16_t code;
        uint8_t style, level;
    };
    std::vector<Rec> recs;
    uint32_t at = 0;
    // A record is a two-byte code, a style, a level and a zero-ended text. A zero style marks the
    // end of the list, and the size test keeps the five bytes read here within the text.
    while (at + 5 <= idx.size && idx.text[at + 2] != 0) {
        // The code is little-endian, unlike the numbers in the resource header.
        recs.push_back({static_cast<uint16_t>(idx.text[at] | idx.text[at + 1] << 8),
                        idx.text[at + 2], idx.text[at + 3]});
        EXPECT_NE(idx.text[at + 4], 0) << "empty text at " << at;
        at += 4;
        while (at < idx.size && idx.text[at] != 0) ++at;
        // Steps over the text's closing zero. A record at 0 with a two-letter text has that zero
        // at 6, and the next record starts at 7.
        ++at;
    }
    // The last text's own closing zero comes just before these five, which makes the six zeros
    // checked above. If that last record ends at 7, the size is 12.
    EXPECT_EQ(at + 5, idx.size) << "the list ends with five zero bytes";
    ASSERT_EQ(recs.size(), 58u);
    // The expected list is 34 + 1 + 14 + 1 + 8 = 58 rows. An article's code is 0x4000 plus its
    // number, so 35 is 0x4023. The two 0xBF.. codes are level 1 rows, each followed by its
    // articles at level 2.
    std::vector<Rec> want;
    for (uint16_t n = 1; n <= 34; ++n) want.push_back({static_cast<uint16_t>(0x4000 + n), 0x8C, 1});
    want.push_back({0xBFDC, 0x8C, 1});
    for (uint16_t n = 35; n <= 48; ++n)
        want.push_back({static_cast<uint16_t>(0x4000 + n), 0x01, 2});
    want.push_back({0xBFCD, 0x8C, 1});
    for (uint16_t n = 49; n <= 56; ++n)
        want.push_back({static_cast<uint16_t>(0x4000 + n), 0x01, 2});
    // Indexing recs by want's size relies on the ASSERT above, which stops the test unless both
    // hold 58 rows.
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(recs[i].code, want[i].code) << i;
        EXPECT_EQ(recs[i].style, want[i].style) << i;
        EXPECT_EQ(recs[i].level, want[i].level) << i;
    }
}

}  // namespace
