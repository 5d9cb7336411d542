// SPDX-License-Identifier: MIT
// Taps, folding, scrolling, resizing and painting of the index view.
#include "index_fixture.h"

#include "index/indexkeys.h"
#include "platform/res/restable.h"

namespace {

// Each test lays records out first and then acts on the view through taps, ToggleGroup,
// ScrollIndex, a resize or PaintIndex. The calls share the line table: folding changes the shown
// and unfolded flags, and shownRows and largestTopRow must follow. Tests pass two kinds of number,
// an index into view->lines, which counts hidden lines too, and a painted row, which counts shown
// lines from topRow. The two agree until a folded group lies in between. Fixtures that extend
// SetUp run IndexFixture::SetUp first, because it clears AppState and creates the device context
// and font that layout needs.
class Taps : public IndexFixture {
protected:
    // Rows: article 1, a folded heading (key 5) over 2 and 3, article 4.
    void SetUp() override {
        IndexFixture::SetUp();
        ASSERT_EQ(Lay(200, 300,
                      {Top(1, "aaa"), Heading(5, "hhh"), Member(2, "bbb"), Member(3, "ccc"),
                       Top(4, "ddd")}),
                  kIndexOk);
    }
};

TEST_F(Taps, WhereATapLands) {
    const IndexLine& article = view->lines[0];
    // The icon covers the 9 pixels from textEnd + 4 to textEnd + 12. One more pixel still counts
    // as a hit, so +13 opens the article and +14 does not.
    const int textEnd = article.x + article.width;
    struct Case {
        const char* name;
        int x, y;
        int32_t result;
    };
    const Case cases[] = {
        {"article text", article.x + 1, RowY(0), 1},
        {"article's left edge", article.x, RowY(0), 1},
        {"article icon", textEnd + 10, RowY(0), 1},
        {"last pixel of the slack", textEnd + 13, RowY(0), 1},
        {"right of the icon", textEnd + 14, RowY(0), 0},
        {"left of the text", article.x - 1, RowY(0), 0},
        {"last article", view->lines[4].x + 2, RowY(2), 4},
        {"below the rows", kLeft + 100, kTop + 3 * lh + 1, kIndexTapBelowRows},
        {"below the list", kLeft + 100, kTop + 301, 0},
        {"left of the list", kLeft - 1, RowY(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TapIndex(view, c.x, c.y), c.result);
        // Neither an article tap nor a miss may fold or unfold anything.
        EXPECT_EQ(view->shownRows, 3);
    }
}

// A heading tap returns its negated key, here -5 for code 0x8005, which sets it apart from article
// numbers. The reference `heading` is read again after two folds, so the test relies on folding
// changing the line table in place.
TEST_F(Taps, HeadingFoldsAndUnfoldsFromItsTextToTheRightEdge) {
    const IndexLine& heading = view->lines[1];
    EXPECT_EQ(TapIndex(view, heading.x + 1, RowY(1)), -5);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"aaa", "hhh", "bbb", "ccc", "ddd"}));
    EXPECT_NE(view->lines[1].flags & kIndexUnfolded, 0);
    // The far right of a heading row folds it again; left of its text, nothing.
    EXPECT_EQ(TapIndex(view, kLeft + 200, RowY(1)), -5);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"aaa", "hhh", "ddd"}));
    EXPECT_EQ(view->lines[1].flags & kIndexUnfolded, 0);
    EXPECT_EQ(TapIndex(view, heading.x - 1, RowY(1)), 0);
    EXPECT_EQ(view->shownRows, 3);
}

TEST_F(Taps, ScrolledViewMapsRowsFromTheTopRow) {
    TapIndex(view, view->lines[1].x + 1, RowY(1));
    view->topRow = 2;
    EXPECT_EQ(TapIndex(view, view->lines[2].x + 1, RowY(0)), 2);
    EXPECT_EQ(TapIndex(view, view->lines[4].x + 1, RowY(2)), 4);
}

using TypedLetters = IndexFixture;

// A letter key marks the next record that starts with a letter of that key,
// going round: with letter base 0x61 "l" is kaf (on F), "d" dalet (on S),
// "z" shin (on A). A record broken over two lines starts where its first
// line does.
TEST_F(TypedLetters, ALetterKeyMarksTheNextRecordStartingWithIt) {
    ASSERT_EQ(Lay(200, 300,
                  {Top(1, "lmn"), Top(2, "dab"), Heading(5, "zzz"), Member(3, "ccc"), Top(4, "lxy"),
                   Top(6, "dd ll ll ll ll ll ll")}),
              kIndexOk);
    ASSERT_GT(view->lineCount, 5) << "the last record must take two lines";
    uint16_t mark = kIndexNoMark;
    const struct {
        WPARAM key;
        int32_t result;
        uint16_t code;  // of the marked record
    } steps[] = {
        {'F', kIndexKeyHandled, 0x4004},
        {'F', kIndexKeyHandled, 0x4001},
        {'S', kIndexKeyHandled, 0x4002},
        {'S', kIndexKeyHandled, 0x4006},
        {'S', kIndexKeyHandled, 0x4002},
        {'A', kIndexKeyHandled, 0x8005},
        {'Q', 0, 0x8005},  // nothing starts with a letter of Q
        {'D', 0, 0x8005},  // gimel is on D, and article 3 ("ccc") is folded away
    };
    for (const auto& s : steps) {
        EXPECT_EQ(IndexKey(view, &mark, s.key), s.result) << char(s.key);
        ASSERT_NE(mark, kIndexNoMark);
        EXPECT_EQ(view->lines[mark].code, s.code) << char(s.key);
    }
    EXPECT_TRUE(IsIndexKey('F'));
    EXPECT_FALSE(IsIndexKey(VK_F3));
}

using Folding = IndexFixture;

// The level 1 indent takes 13 pixels, leaving exactly four characters for the heading. Both of its
// lines carry the same code, and that is what ties them together as one record.
TEST_F(Folding, MultiLineHeadingKeepsAllItsLines) {
    // The heading's text breaks into two lines at this width.
    const int width = 13 + 4 * cw;
    ASSERT_EQ(
        Lay(width, 400, {Heading(9, "hhhh iiii"), Member(2, "bb"), Member(3, "cc"), Top(4, "dd")}),
        kIndexOk);
    ASSERT_EQ(view->lineCount, 5);
    ASSERT_EQ(view->lines[1].code, view->lines[0].code);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"hhhh", "iiii", "dd"}));

    // Unfold through the first line, fold through the second.
    EXPECT_EQ(TapIndex(view, view->lines[0].x + 1, RowY(0)), -9);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"hhhh", "iiii", "bb", "cc", "dd"}));
    // The unfolded mark must be set on both lines, since either one can take the next tap.
    EXPECT_NE(view->lines[0].flags & kIndexUnfolded, 0);
    EXPECT_NE(view->lines[1].flags & kIndexUnfolded, 0);
    EXPECT_EQ(TapIndex(view, view->lines[1].x + 1, RowY(1)), -9);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"hhhh", "iiii", "dd"}));
    EXPECT_EQ(view->lines[0].flags & kIndexUnfolded, 0);
    EXPECT_EQ(view->shownRows, 3);
}

// ToggleGroup takes a line index. Unfolding "outer" (level 1) shows the level 2 lines "inner" and
// "next" but leaves "deep" at level 3 hidden. Folding it again hides "deep" as well, although that
// was opened through "inner", and stops at "after", which is back on level 1.
TEST_F(Folding, UnfoldShowsOneLevelFoldHidesAllBelow) {
    ASSERT_EQ(Lay(300, 400,
                  {Heading(1, "outer"), Heading(2, "inner", 0x01, 2), Member(3, "deep", 3),
                   Member(4, "next", 2), Top(5, "after")}),
              kIndexOk);
    ToggleGroup(view, 0);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"outer", "inner", "next", "after"}));
    ToggleGroup(view, 1);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"outer", "inner", "deep", "next", "after"}));
    ToggleGroup(view, 0);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"outer", "after"}));
    EXPECT_EQ(view->shownRows, 2);
}

// Unfolded, the heading and its eight members make 9 rows. Four fit, so the largest top row is 9 -
// 4 = 5. Folded, the single row fits and the range drops to 0.
TEST_F(Folding, ScrollRangeFollowsTheGroup) {
    std::vector<Rec> records = {Heading(0x100, "group")};
    for (uint16_t a = 1; a <= 8; ++a) records.push_back(Member(a, "mm"));
    ASSERT_EQ(Lay(300, 4 * lh, records), kIndexOk);
    EXPECT_EQ(view->largestTopRow, 0);
    ToggleGroup(view, 0);
    EXPECT_EQ(view->largestTopRow, 5);
    ToggleGroup(view, 0);
    EXPECT_EQ(view->largestTopRow, 0);
}

using Scrolling = IndexFixture;

// Ten rows with four fitting give a largest top row of 6. The second argument is added to the
// current top row, and the last one turns clamping on.
TEST_F(Scrolling, StaysWithinZeroAndTheLargestTopRow) {
    std::vector<Rec> records;
    for (uint16_t a = 1; a <= 10; ++a) records.push_back(Top(a, "aa"));
    ASSERT_EQ(Lay(200, 4 * lh, records), kIndexOk);
    ASSERT_EQ(view->largestTopRow, 6);
    EXPECT_EQ(ScrollIndex(view, -1, 1, 1), 1);  // nothing to do, nothing painted
    EXPECT_EQ(view->topRow, 0);
    EXPECT_EQ(ScrollIndex(view, 3, 1, 1), 0);
    EXPECT_EQ(view->topRow, 3);
    ScrollIndex(view, 100, 0, 1);
    EXPECT_EQ(view->topRow, 6);
    ScrollIndex(view, -100, 0, 1);
    EXPECT_EQ(view->topRow, 0);
    // Without clamping a top row up to the shown rows is kept; painting
    // pulls one beyond them back.
    ScrollIndex(view, 8, 0, 0);
    EXPECT_EQ(view->topRow, 8);
    // 8 + 5 = 13 lies beyond the ten shown rows, so painting sets the top row to 6. The 8 before
    // it was past 6 too, but still within the shown rows, and stayed.
    ScrollIndex(view, 5, 0, 0);
    EXPECT_EQ(view->topRow, 6);
}

TEST_F(Scrolling, AllRowsFittingScrollsNowhere) {
    ASSERT_EQ(Lay(200, 400, {Top(1, "aa"), Top(2, "bb")}), kIndexOk);
    ScrollIndex(view, 1, 0, 1);
    EXPECT_EQ(view->topRow, 0);
}

using Resizing = IndexFixture;

// Resizing breaks the lines anew, so line indexes from before it no longer hold. Fold state has to
// be carried over by SaveIndexState before the resize and RestoreIndexState after it.
TEST_F(Resizing, UnfoldedGroupsSurviveAndTheBookmarkGroupComesBack) {
    // A bookmark group (unfolded by its style), then a folded heading.
    ASSERT_EQ(Lay(300, 400,
                  {{kBookmarkHeadingCode, 0xC1, 1, "marks"},
                   {0x4003, 0x81, 2, "three"},
                   Heading(7, "group"),
                   Member(2, "two"),
                   Member(3, "three"),
                   Top(4, "four")}),
              kIndexOk);
    ToggleGroup(view, 2);  // the reader unfolds the group
    // This fold is deliberately not expected to survive: after the restore the bookmark group is
    // open again, as its style 0xC1 says.
    ToggleGroup(view, 0);  // and folds the bookmarks
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"marks", "group", "two", "three", "four"}));

    IndexStateEntry* state = SaveIndexState(view);
    ASSERT_NE(state, nullptr);
    // Narrow enough that "three" breaks into two lines.
    EXPECT_EQ(ResizeIndexView(view, 26 + 3 * cw, 400), kIndexOk);
    EXPECT_EQ(RestoreIndexState(view, state), 0);
    free(state);

    // Six records gave six lines before. At level 2 only three characters fit now, so "three"
    // becomes "thr" and "ee", and ShownRecords joins them again for the comparison.
    EXPECT_GT(view->lineCount, 6);
    EXPECT_EQ(ShownRecords(),
              (std::vector<std::string>{"marks", "three", "group", "two", "three", "four"}));
    for (int i = 0; i < view->lineCount; ++i) {
        if (view->lines[i].code == 0x8007 || view->lines[i].code == kBookmarkHeadingCode) {
            EXPECT_NE(view->lines[i].flags & kIndexUnfolded, 0) << i;
        }
    }
    // shownRows counts lines, not records, so a broken record adds more than one.
    EXPECT_EQ(view->shownRows, ShownTexts().size());
}

// The shown flag is cleared by hand to get a laid-out view with no visible line. The null that
// SaveIndexState then returns may be passed on to RestoreIndexState, which answers -1.
TEST_F(Resizing, NothingShownSavesNothing) {
    ASSERT_EQ(Lay(300, 400, {Top(1, "aa")}), kIndexOk);
    view->lines[0].flags &= ~kIndexShown;
    EXPECT_EQ(SaveIndexState(view), nullptr);
    EXPECT_EQ(RestoreIndexState(view, nullptr), -1);
}

// Painting with the program's row icons.
class Painting : public IndexFixture {
protected:
    void SetUp() override {
        // The base SetUp zeroes AppState, so the bitmaps must be loaded after it or their handles
        // would be lost. The resources must be registered before LoadBitmapW can find ids 201 to
        // 203.
        IndexFixture::SetUp();
        VelmoraRegisterBuiltinResources();
        for (int i = 0; i < 3; ++i)
            AppState.indexBitmaps[i] =
                LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(201 + i));
    }
    void TearDown() override {
        // AppState outlives the fixture and the next SetUp wipes it, so the handles have to be
        // released here.
        for (HBITMAP& b : AppState.indexBitmaps) {
            if (b) DeleteObject(b);
            b = nullptr;
        }
        IndexFixture::TearDown();
    }
    // The icon of row `row` of line `i`, as 9 strings of '#' (ink) and '.'.
    std::vector<std::string> Icon(int i, int row) const {
        const IndexLine& l = view->lines[i];
        // The icon starts 4 pixels right of the text and is centred in the row: a line height of
        // 24 would put it (24 - 9) / 2 = 7 pixels down. The row is counted from kTop, so `row` is
        // a painted row, while `i` indexes the line table.
        const int left = l.x + l.width + 4;
        const int top = kTop + row * lh + (lh - 9) / 2;
        std::vector<std::string> out;
        for (int y = 0; y < 9; ++y) {
            std::string s;
            for (int x = 0; x < 9; ++x)
                s += GetPixel(dc, left + x, top + y) == RGB(255, 255, 255) ? '.' : '#';
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(Painting, RowIconsFollowTheFoldAndRepeatNotWithinARecord) {
    for (HBITMAP b : AppState.indexBitmaps) ASSERT_NE(b, nullptr);
    // The last bookmark is the index's first article: two records with one
    // code in a row; only the first gets an icon.
    ASSERT_EQ(Lay(300, 300,
                  {{kBookmarkHeadingCode, 0xC1, 1, "marks"},
                   {0x4001, 0x81, 2, "one"},
                   Top(1, "one"),
                   Heading(7, "group"),
                   Member(2, "two")}),
              kIndexOk);
    ASSERT_EQ(PaintIndex(view, 1), 0);
    EXPECT_EQ(view->rowsPainted, 4);
    const std::vector<std::string> minus = Icon(0, 0);
    const std::vector<std::string> page = Icon(1, 1);
    const std::vector<std::string> none = Icon(2, 2);
    const std::vector<std::string> plus = Icon(3, 3);
    // Both signs share the horizontal bar in row 4. Row 2 tells them apart, because only the plus
    // has its upright there.
    EXPECT_EQ(minus[4], "#.#####.#");
    EXPECT_EQ(minus[2], "#.......#");
    EXPECT_EQ(plus[4], "#.#####.#");
    EXPECT_EQ(plus[2], "#...#...#");
    EXPECT_EQ(none, std::vector<std::string>(9, "........."));
    EXPECT_NE(page, none);
    EXPECT_NE(page, plus);

    // Text is drawn inside its box, nothing left of it.
    const IndexLine& l = view->lines[2];
    bool ink = false;
    for (int y = kTop + 2 * lh; y < kTop + 3 * lh; ++y)
        for (int x = l.x; x < l.x + l.width; ++x) ink |= GetPixel(dc, x, y) != RGB(255, 255, 255);
    EXPECT_TRUE(ink);
    // Text is right-aligned and these texts are short, so the column near the left edge must stay
    // blank in all four rows.
    for (int y = kTop; y < kTop + 4 * lh; ++y)
        EXPECT_EQ(GetPixel(dc, kLeft + 1, y), RGB(255, 255, 255));

    // No PaintIndex call follows, so the changed icon also shows that ToggleGroup repaints the
    // view itself.
    ToggleGroup(view, 3);
    EXPECT_EQ(Icon(3, 3)[2], "#.......#");
}

// Two and a half line heights hold two whole rows, and the half row is left unpainted. Three shown
// rows less two give the largest top row, 1.
TEST_F(Painting, StopsAtTheFirstRowThatDoesNotFit) {
    ASSERT_EQ(Lay(300, 2 * lh + lh / 2, {Top(1, "aa"), Top(2, "bb"), Top(3, "cc")}), kIndexOk);
    ASSERT_EQ(PaintIndex(view, 1), 0);
    EXPECT_EQ(view->rowsPainted, 2);
    view->topRow = 40;  // beyond the shown rows: pulled back to the largest
    ASSERT_EQ(PaintIndex(view, 1), 0);
    EXPECT_EQ(view->topRow, 1);
}

}  // namespace
