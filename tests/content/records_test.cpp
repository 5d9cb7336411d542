// SPDX-License-Identifier: MIT
// The record walker: each kind of record, the link target forms, texts cut
// short, and walking arbitrary bytes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "content/book.h"
#include "content/records.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A paragraph is a style byte, a second byte, the text and a zero. In the first case the text
// starts at 2 and has 3 bytes, so the next record is at 2 + 3 + 1 = 6. A link has its target
// between the second byte and the text, which moves the text to 3 or 4.
TEST(Records, ReadsEachKindOfRecord) {
    struct Case {
        const char* name;
        Bytes text;
        RecordKind kind;
        // A target takes two bytes when its second byte is 0x80 or more, and each byte gives seven
        // bits, the low ones first: 5 and 0x85 give 5 + 5 * 128 = 645. In the one-byte case the
        // 'x' after the 5 is below 0x80 and so begins the text.
        uint16_t textOffset, textLength, target;
        // Normally one past the closing zero. Where the text is cut short there is no zero to
        // skip, so the value is the text size, as with the 4 for a cut string.
        uint32_t next;
    } cases[] = {
        {"paragraph", {0xB1, 0x40, 'a', 'b', 'c', 0, 0}, kRecordParagraph, 2, 3, 0, 6},
        {"empty paragraph", {0xB1, 0x00, 0, 0}, kRecordParagraph, 2, 0, 0, 3},
        {"empty record", {0xC7, 0, 0, 0}, kRecordEmpty, 2, 0, 0, 3},
        {"empty record skips three bytes whatever the third",
         {0xC7, 0, 'x', 0, 0},
         kRecordEmpty,
         2,
         0,
         0,
         3},
        {"rule", {0xC7, 0xD2, 0, 0}, kRecordRule, 2, 0, 0, 3},
        {"one-byte target", {0xD7, 0xA0, 5, 'x', 'y', 0, 0}, kRecordLink, 3, 2, 5, 6},
        {"back link", {0xC7, 0xA0, 0xFF, 0xFF, 'B', 0, 0}, kRecordLink, 4, 1, kBackLinkTarget, 6},
        {"text byte >= 0x80 is read as a two-byte target",
         {0xD7, 0xA0, 5, 0x85, 'x', 0, 0},
         kRecordLink,
         4,
         1,
         5 | 5 << 7,
         6},
        {"target 0 still spans its bytes",
         {0xD7, 0xA0, 0x80, 0x80, 'x', 'y', 0, 0},
         kRecordLink,
         4,
         2,
         0,
         7},
        {"link without text", {0xD7, 0xA0, 9, 0, 0}, kRecordLink, 3, 0, 9, 4},
        {"string cut by the text end", {0xB1, 0, 'a', 'b'}, kRecordParagraph, 2, 2, 0, 4},
        {"lone special style byte", {0xC7}, kRecordEmpty, 1, 0, 0, 1},
        {"lone paragraph style byte", {0xB1}, kRecordParagraph, 1, 0, 0, 1},
        {"two-byte target cut by the end", {0xD7, 0xA0, 0x81}, kRecordLink, 3, 0, 1, 3},
    };
    for (const Case& c : cases) {
        TextRecord r;
        ASSERT_TRUE(ReadRecord(c.text.data(), static_cast<uint32_t>(c.text.size()), 0, &r))
            << c.name;
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.style, c.text[0]) << c.name;
        EXPECT_EQ(r.offset, 0) << c.name;
        EXPECT_EQ(r.textOffset, c.textOffset) << c.name;
        EXPECT_EQ(r.textLength, c.textLength) << c.name;
        EXPECT_EQ(r.target, c.target) << c.name;
        EXPECT_EQ(r.next, c.next) << c.name;
        // A walk feeds next back in as the following offset, so even a truncated record must not
        // point past the end.
        EXPECT_LE(r.next, c.text.size()) << c.name;
    }
}

// Offset 4 holds a zero where a style byte would be, which is the end mark, while offset 5 equals
// the size. Both must be refused, as must an empty text and a null pointer.
TEST(Records, StopsAtTheEndMarkAndTheTextEnd) {
    const Bytes text = {0xB1, 0, 'a', 0, 0};
    TextRecord r{};
    // An arbitrary marker value that shows whether a refused read has written to the record.
    r.next = 77;
    EXPECT_FALSE(ReadRecord(text.data(), 5, 4, &r)) << "end mark";
    EXPECT_FALSE(ReadRecord(text.data(), 5, 5, &r)) << "at the end";
    EXPECT_FALSE(ReadRecord(text.data(), 0, 0, &r)) << "empty text";
    EXPECT_FALSE(ReadRecord(nullptr, 5, 0, &r));
    EXPECT_EQ(r.next, 77u) << "a refused read leaves the record alone";
}

// The records start at 0, 4, 8, 14, 17, 20, 24 and 30. The empty one at 17 has zeros at 18 and 19,
// so two zeros in a row do not by themselves mean the end of the text.
TEST(Records, WalksATextRecordByRecord) {
    // heading, subtitle, back link, rule, empty, paragraph, link 0, paragraph.
    const Bytes text = {0xDC, 0,    'h',  0, 0xD1, 0, 's', 0,    0xC7, 0xA0, 0xFF, 0xFF, 'B',
                        0,    0xC7, 0xD2, 0, 0xC7, 0, 0,   0xB2, 12,   'p',  0,    0xD7, 0xA0,
                        0x80, 0x80, 'z',  0, 0x31, 0, 'q', 0,    0,    0,    0};
    std::vector<std::pair<RecordKind, uint16_t>> seen;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text.data(), static_cast<uint32_t>(text.size()), at, &r);
         at = r.next)
        seen.push_back({r.kind, r.offset});
    const std::vector<std::pair<RecordKind, uint16_t>> want = {
        {kRecordParagraph, 0}, {kRecordParagraph, 4},  {kRecordLink, 8},  {kRecordRule, 14},
        {kRecordEmpty, 17},    {kRecordParagraph, 20}, {kRecordLink, 24}, {kRecordParagraph, 30},
    };
    EXPECT_EQ(seen, want);
    // The last record ends at 34, and the length counts one zero of the end mark as well. Stopping
    // at the first pair of zeros, at 18, would lose the last three records.
    EXPECT_EQ(TextLength(text.data()), 35u);

    TextRecord h, s;
    ASSERT_TRUE(FindHeading(text.data(), static_cast<uint32_t>(text.size()), &h));
    EXPECT_EQ(h.textOffset, 2);
    ASSERT_TRUE(FindSubtitle(text.data(), static_cast<uint32_t>(text.size()), &s));
    EXPECT_EQ(s.offset, 4);
}

// A heading counts only as the first record. A subtitle may be first or directly after a heading,
// but not after body text, which is why the 0xD1 record in the fourth case is not found.
TEST(Records, HeadingAndSubtitleNeedTheirStyles) {
    struct Case {
        const char* name;
        Bytes text;
        bool heading, subtitle;
    } cases[] = {
        {"0xCC heading, 0xC1 subtitle", {0xCC, 0, 'h', 0, 0xC1, 0, 's', 0, 0}, true, true},
        {"subtitle without a heading", {0xC1, 0, 's', 0, 0}, false, true},
        {"heading followed by body text", {0xDC, 0, 'h', 0, 0xB1, 0, 'b', 0, 0}, true, false},
        {"body text first", {0xB1, 0, 'b', 0, 0xD1, 0, 's', 0, 0}, false, false},
        {"heading alone", {0xDC, 0, 'h', 0, 0}, true, false},
        {"empty text", {0}, false, false},
    };
    for (const Case& c : cases) {
        TextRecord r;
        const uint32_t n = static_cast<uint32_t>(c.text.size());
        EXPECT_EQ(FindHeading(c.text.data(), n, &r), c.heading) << c.name;
        EXPECT_EQ(FindSubtitle(c.text.data(), n, &r), c.subtitle) << c.name;
    }
}

// Any bytes followed by UnCompress's zero padding: TextLength stays inside
// the block and the walk it bounds ends. (ASan checks the reads.)
TEST(Records, ArbitraryBytesStayInsideTheBlock) {
    // The fixed seed gives the same blocks on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    // Mostly bytes with a special meaning to the walker, so that blocks of at most 12 bytes often
    // contain links, empty records and cut targets. Evenly spread bytes would seldom form them.
    const uint8_t alphabet[] = {0, 0xC7, 0xB1, 0xD7, 0xA0, 0xFF, 0x80, 'a', ' '};
    for (int round = 0; round < 3000; ++round) {
        const size_t size = 1 + random() % 12;
        Bytes block(size + kTextPadding, 0);
        for (size_t i = 0; i < size; ++i) block[i] = alphabet[random() % sizeof alphabet];
        const uint32_t length = TextLength(block.data());
        ASSERT_LE(length, block.size());
        TextRecord r;
        uint32_t steps = 0;
        for (uint32_t at = 0; ReadRecord(block.data(), length, at, &r); at = r.next) {
            // Strict progress is what makes the walk end. ASSERT leaves the test at once, where
            // EXPECT would let a record that points to itself loop for ever.
            ASSERT_GT(r.next, at);
            ASSERT_LE(r.textOffset + r.textLength, length);
            ++steps;
        }
        // Each record moves on by at least one byte, so there cannot be more records than bytes.
        EXPECT_LE(steps, length);
    }
}

}  // namespace
