// SPDX-License-Identifier: MIT
// Laying the index out: line breaks, indents, the bookmark group, the
// scroll range and revealing the current article.
#include "index_fixture.h"

namespace {

using Layout = IndexFixture;

TEST_F(Layout, BreaksRecordsIntoRightAlignedLines) {
    struct Case {
        const char* name;
        int chars;  // characters that fit beside the indent
        std::string text;
        std::vector<std::string> lines;
    };
    // Spaces are dropped at the start of a line but stay at its end where they fit. In the fourth
    // case two spaces are skipped, "aaa" and two more fill the five characters, and the third
    // inner space is skipped before "bbb".
    const Case cases[] = {
        {"breaks at the last space that fits", 7, "aaa bbb ccc", {"aaa bbb", "ccc"}},
        {"a word wider than the line is cut", 4, "abcdefghij", {"abcd", "efgh", "ij"}},
        {"a space just after the fit ends the line", 4, "aaaa bbbb", {"aaaa", "bbbb"}},
        {"spaces at line starts are skipped", 5, "  aaa   bbb", {"aaa  ", "bbb"}},
        {"only spaces give no line", 5, "   ", {}},
        {"everything on one line", 20, "aa bb cc", {"aa bb cc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 13 is the indent of level 1, so exactly c.chars characters of width cw are left for
        // text.
        const int width = 13 + c.chars * cw;
        // The record under test comes second, because an index whose first record is empty is
        // refused and the case of only spaces needs a successful layout.
        ASSERT_EQ(Lay(width, 400, {Top(1, "x"), Top(2, c.text)}), kIndexOk);
        ASSERT_EQ(view->lineCount, 1 + c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const IndexLine& line = view->lines[1 + i];
            EXPECT_EQ(LineText(1 + i), c.lines[i]);
            EXPECT_EQ(line.width, c.lines[i].size() * cw);
            EXPECT_EQ(line.x, kLeft + width - 13 - line.width);
            EXPECT_EQ(line.height, lh);
            EXPECT_EQ(line.code, 0x4002);
            EXPECT_EQ(line.flags, 0x81);
        }
        // The table ends with an all-zero entry.
        const IndexLine& end = view->lines[view->lineCount];
        EXPECT_EQ(end.code | end.flags | end.length | end.offset, 0);
    }
}

TEST_F(Layout, EmptyRecordMakesNoLine) {
    ASSERT_EQ(Lay(200, 400, {Top(1, "aa"), Top(2, ""), Top(3, "bb")}), kIndexOk);
    ASSERT_EQ(view->lineCount, 2);
    EXPECT_EQ(view->lines[1].code, 0x4003);
    EXPECT_EQ(view->shownRows, 2);
}

TEST_F(Layout, IndentIsThirteenPerLevelUnlessItReachesTheWidth) {
    struct Case {
        int width;
        uint8_t level;
        int indent;
    };
    // An indent has to stay below the width: level 2 needs 26, which is kept at width 27 but
    // becomes 0 at width 26. Level 5 would need 65 of 20 and also gets 0, not some smaller indent.
    const Case cases[] = {
        {200, 1, 13}, {200, 3, 39}, {27, 2, 26}, {26, 2, 0}, {20, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " level " << int(c.level));
        ASSERT_EQ(Lay(c.width, 400, {Top(1, "a"), Member(2, "b", c.level)}), kIndexOk);
        EXPECT_EQ(Indent(1), c.indent);
    }
}

TEST_F(Layout, RefusesAnInvalidFirstRecordAndKeepsTheListEmpty) {
    EXPECT_EQ(Lay(200, 400, nullptr), kIndexNoText);
    EXPECT_EQ(Lay(200, 400, {{0x4001, 0x00, 1, "aa"}}), kIndexRefused);
    EXPECT_EQ(view->lineCount, 0);
    // An empty first record is refused although a usable one follows. The view is left with no
    // lines, which is the state the paint and tap calls below need.
    EXPECT_EQ(Lay(200, 400, {Top(1, ""), Top(2, "bb")}), kIndexRefused);
    EXPECT_EQ(view->lineCount, 0);
    EXPECT_EQ(PaintIndex(view, 1), -1);
    EXPECT_EQ(TapIndex(view, kLeft + 5, kTop + 5), 0);
    EXPECT_EQ(LayoutIndex(nullptr, nullptr, 0), kIndexNoView);
}

TEST_F(Layout, LargestTopRowLeavesTheLastLineAtTheBottom) {
    std::vector<Rec> records;
    for (uint16_t a = 1; a <= 10; ++a) records.push_back(Top(a, "aa"));
    records.push_back(Member(11, "hidden"));
    // Only whole rows count: a height of 4.5 lines holds 4, so the last of 10 shown rows is at the
    // bottom when the top row is 10 - 4 = 6. The folded member adds nothing.
    ASSERT_EQ(Lay(200, 4 * lh + lh / 2, records), kIndexOk);
    EXPECT_EQ(view->shownRows, 10);
    EXPECT_EQ(view->largestTopRow, 6);
    ASSERT_EQ(Lay(200, 10 * lh, records), kIndexOk);
    EXPECT_EQ(view->largestTopRow, 0);
    ASSERT_EQ(Lay(200, 400, {Top(1, "aa"), Member(2, "bb")}), kIndexOk);
    view->lines[0].flags &= ~kIndexShown;
    view->shownRows = 0;
    EXPECT_EQ(ComputeLargestTopRow(view), -1);
}

// The bookmark group: AppState's list in front of the index.
class BookmarkSection : public IndexFixture {
protected:
    // Replaces the list and frees the one before, hence malloc. The count is taken before the
    // closing 0 is added: {3, 1} is stored as 3, 1, 0 with a count of 2.
    void SetBookmarks(std::vector<uint16_t> list) {
        free(AppState.bookmarks);
        AppState.bookmarkCount = static_cast<uint16_t>(list.size());
        list.push_back(0);
        AppState.bookmarks = static_cast<uint16_t*>(malloc(list.size() * 2));
        memcpy(AppState.bookmarks, list.data(), list.size() * 2);
    }
    const std::vector<Rec> index = {Top(1, "one"), Heading(0x3FDC, "group", 0x8C), Member(2, "two"),
                                    Member(3, "three")};
};

TEST_F(BookmarkSection, HeadingFirstThenTheListInOrder) {
    // 99 is out of range and 0x7FDC would name the heading's code: neither
    // opens anything, so neither is listed.
    SetBookmarks({3, 99, 0x7FDC, 1});
    IndexText* joined = AddBookmarkSection(MakeText(index));
    ASSERT_EQ(Lay(300, 400, joined), kIndexOk);
    // The heading, two accepted bookmarks and four index records make 7 lines. Five of them are
    // shown, as articles 2 and 3 stay folded under their own group.
    ASSERT_EQ(view->lineCount, 7);
    EXPECT_EQ(view->lines[0].code, kBookmarkHeadingCode);
    EXPECT_EQ(view->lines[0].flags, 0xC1);
    EXPECT_EQ(Indent(0), 13);
    EXPECT_EQ(view->lines[0].length, 7);  // "סימניות"
    // Article codes are 0x4000 plus the number and heading codes 0x8000 plus it, so 0x7FDC taken
    // as an article would give 0xBFDC, the code of the group heading.
    const uint16_t codes[] = {0x8877, 0x4003, 0x4001, 0x4001, 0xBFDC, 0x4002, 0x4003};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(view->lines[i].code, codes[i]) << i;
    EXPECT_EQ(LineText(1), "three");
    EXPECT_EQ(view->lines[1].flags, 0x81);
    EXPECT_EQ(Indent(1), 26);
    EXPECT_EQ(LineText(2), "one");
    // The articles keep their own places too, with their own styles.
    EXPECT_EQ(LineText(6), "three");
    EXPECT_EQ(view->lines[6].flags, 0x01);
    EXPECT_EQ(view->shownRows, 5);
}

TEST_F(BookmarkSection, NoListLeavesTheIndexUnchanged) {
    IndexText* text = MakeText(index);
    // With no list or an empty one the same pointer comes back, so the text is freed just once, at
    // the end.
    EXPECT_EQ(AddBookmarkSection(text), text);
    SetBookmarks({});
    EXPECT_EQ(AddBookmarkSection(text), text);
    FreeIndexText(text);
}

TEST_F(BookmarkSection, WithoutAnIndexOnlyTheHeadingIsLeft) {
    SetBookmarks({2});
    ASSERT_EQ(Lay(300, 400, AddBookmarkSection(nullptr)), kIndexOk);
    ASSERT_EQ(view->lineCount, 1);
    EXPECT_EQ(view->lines[0].code, kBookmarkHeadingCode);
}

TEST_F(BookmarkSection, MissingArticleContributesNothing) {
    SetBookmarks({40});
    ASSERT_EQ(Lay(300, 400, AddBookmarkSection(MakeText(index))), kIndexOk);
    ASSERT_EQ(view->lineCount, 5);
    EXPECT_EQ(view->lines[1].code, 0x4001);
}

using Reveal = IndexFixture;

TEST_F(Reveal, ArticleUnderAFoldedHeadingShowsWithTheRecordAfterIt) {
    ASSERT_EQ(Lay(300, 400,
                  {Top(1, "one"), Heading(7, "group"), Member(2, "two"), Member(3, "three"),
                   Member(4, "four"), Member(5, "five")}),
              kIndexOk);
    // Shows the article and the one record after it rather than the whole group: "two" and "five"
    // stay hidden, and shownRows goes from 2 to 4.
    RevealArticle(view, 3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"one", "group", "three", "four"}));
    EXPECT_EQ(view->shownRows, 4);
    // The heading keeps its folded mark; the top row is untouched.
    EXPECT_EQ(view->lines[1].flags & kIndexUnfolded, 0);
    EXPECT_EQ(view->topRow, 0);
}

TEST_F(Reveal, HiddenHeadingsAboveComeBackFolded) {
    // Style 0x41 marks the inner heading as unfolded while it is hidden under the outer one.
    // Revealing article 3 has to show this heading too, and clears that mark.
    ASSERT_EQ(
        Lay(300, 400, {Heading(1, "outer"), Heading(2, "inner", 0x41, 2), Member(3, "deep", 3)}),
        kIndexOk);
    RevealArticle(view, 3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"outer", "inner", "deep"}));
    EXPECT_EQ(view->lines[1].flags & kIndexUnfolded, 0);
}

TEST_F(Reveal, ShownOrMissingArticleChangesNothing) {
    ASSERT_EQ(Lay(300, 400, {Top(1, "one"), Heading(7, "group"), Member(2, "two")}), kIndexOk);
    RevealArticle(view, 1);
    RevealArticle(view, 30);
    EXPECT_EQ(view->shownRows, 2);
}

}  // namespace
