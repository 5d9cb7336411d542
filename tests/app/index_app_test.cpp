// SPDX-License-Identifier: MIT
// The index and the bookmarks in the running program: the Choose Section
// dialog over the volume's own index, and bookmarks kept across a restart.
#include "app_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "index/bookmarks.h"
#include "index/chooser.h"
#include "index/indexview.h"
#include "platform/backend/headless/headless.h"
#include "platform/res/restable.h"
#include "shell/mainwnd.h"
#include "view/textview.h"

namespace {

using apptest::AppTest;

constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"

// The first line with `code`, or -1.
int LineOf(const IndexView* view, uint16_t code) {
    // Folded lines count too, so the result is a position in the view's lines and not a row on the
    // page. When a code occurs twice, as for a bookmarked article, the first one is found.
    for (int i = 0; i < view->lineCount; ++i)
        if (view->lines[i].code == code) return i;
    return -1;
}

// The middle of line `i` in the dialog's client area, when it is painted.
bool PointOf(const IndexView* view, int i, int* x, int* y) {
    // Lines are not of one height, so the position is summed from the view's top edge. Folded
    // lines take no space, and the first topRow shown lines are scrolled off: with topRow 2, the
    // third shown line sits at view->y.
    int top = view->y;
    int passed = 0;
    for (int k = 0; k < view->lineCount; ++k) {
        const IndexLine& line = view->lines[k];
        if (!(line.flags & kIndexShown)) continue;
        if (passed++ < view->topRow) continue;
        if (k == i) {
            *x = line.x + 1;
            *y = top + line.height / 2;
            // The row must fit wholly on the page. For a row cut off at the bottom the point is
            // set, but the result is false.
            return top + line.height <= view->y + view->height;
        }
        top += line.height;
    }
    // Reached when the line is folded, lies above the top row, or does not exist, as with the -1
    // from LineOf. The point is then left untouched.
    return false;
}

// Whether line `i` (painted from the top row 0) shows any text on the
// dialog's surface.
bool HasInk(const IndexView* view, int i) {
    // Starts at the first line and takes no account of topRow, so the rows are measured wrongly if
    // the list is scrolled.
    int top = view->y;
    for (int k = 0; k < i; ++k)
        if (view->lines[k].flags & kIndexShown) top += view->lines[k].height;
    const IndexLine& line = view->lines[i];
    HDC dc = GetDC(ChooseSectionRecord.dialog);
    bool ink = false;
    // Any pixel that is not pure white counts. This shows that the row is not blank, not that its
    // text is right.
    for (int y = top; y < top + line.height; ++y)
        for (int x = line.x; x < line.x + line.width; ++x)
            ink |= GetPixel(dc, x, y) != RGB(255, 255, 255);
    ReleaseDC(ChooseSectionRecord.dialog, dc);
    return ink;
}

// The messages are posted, so the dialog handles them after the calling step returns, and the
// effect can be checked only in a later step. The coordinates are in the dialog's client area, as
// PointOf gives them.
void TapDialog(int x, int y) {
    HWND dialog = ChooseSectionRecord.dialog;
    PostMessageW(dialog, WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
    PostMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Each test stores settings, queues steps and then calls Run, which plays them in the program.
// What one step posts is handled before the next one looks, so acting and checking sit in separate
// steps. Steps share results through the test's locals, held by reference, and through the globals
// AppState and ChooseSectionRecord, whose view is null while no index is open.
class IndexApp : public AppTest {
protected:
    // Must come before Run, because the program takes its starting article from the stored
    // settings.
    void StartAt(uint16_t article) {
        StoreFaceName();
        StoreNumber(u"Lesson", article);
        StoreNumber(u"Flags", kExplicitFlags);
    }
};

TEST_F(IndexApp, TapAHeadingThenAnArticleOpensIt) {
    StartAt(3);
    // Written by the steps and read after Run, so it has to live in the test's body and not in a
    // lambda.
    bool unfolded = false;
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([] {
        // The dialog is up: scroll to the end, where the groups are.
        const IndexView* view = ChooseSectionRecord.view;
        // A failed ASSERT leaves just this lambda, so each step fetches the view and tests it
        // afresh before using it.
        ASSERT_NE(view, nullptr);
        EXPECT_GT(view->largestTopRow, 0);
        PostMessageW(ChooseSectionRecord.dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000), 0);
    });
    Step([] {
        const IndexView* view = ChooseSectionRecord.view;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->topRow, view->largestTopRow);
        int x = 0, y = 0;
        ASSERT_TRUE(PointOf(view, LineOf(view, 0xBFDC), &x, &y));
        TapDialog(x, y);
    });
    Step([&unfolded] {
        const IndexView* view = ChooseSectionRecord.view;
        ASSERT_NE(view, nullptr);  // a heading keeps the dialog open
        // An article's code is its number plus 0x4000, so article 40 is 0x4028.
        const int article = LineOf(view, 0x4000 + 40);
        unfolded = (view->lines[article].flags & kIndexShown) != 0;
        // The scroll bar follows the longer list.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_POS;
        ASSERT_TRUE(GetScrollInfo(ChooseSectionRecord.dialog, SB_VERT, &info));
        // The bar counts possible top rows, not lines, so its maximum is the largest top row.
        EXPECT_EQ(info.nMax, view->largestTopRow);
        // A new size lays the list out again and keeps the group unfolded.
        PostMessageW(ChooseSectionRecord.dialog, WM_SIZE, 0, MAKELPARAM(300, 500));
    });
    Step([&unfolded] {
        const IndexView* view = ChooseSectionRecord.view;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->width, 300);
        const int article = LineOf(view, 0x4000 + 40);
        unfolded = unfolded && (view->lines[article].flags & kIndexShown) != 0;
        // Unfolding and the new width have moved the end of the list, so it is scrolled there
        // again: the article must be wholly on the page before PointOf gives a point to tap.
        PostMessageW(ChooseSectionRecord.dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000), 0);
    });
    Step([] {
        const IndexView* view = ChooseSectionRecord.view;
        ASSERT_NE(view, nullptr);
        int x = 0, y = 0;
        ASSERT_TRUE(PointOf(view, LineOf(view, 0x4000 + 40), &x, &y));
        TapDialog(x, y);
    });
    Step([this] {
        EXPECT_EQ(ChooseSectionRecord.view, nullptr);  // closed and released
        EXPECT_EQ(AppState.Lesson, 40);
        ASSERT_NE(AppState.view, nullptr);
        EXPECT_NE(AppState.view->text, nullptr);
        EXPECT_TRUE(messages.empty());
    });
    Run();
    EXPECT_TRUE(unfolded);
    EXPECT_EQ(StoredNumber(u"Lesson"), 40u);
}

// The index from the keyboard, as the desktop sends the keys: it opens with
// the current article's row marked and in view; the arrows move the mark a
// record, Page Down and Page Up a page of rows, Home and End to the first
// and last row; the scroll bar follows; Enter opens the marked article.
TEST_F(IndexApp, KeysMoveTheMarkByRowsAndPagesAndEnterOpensIt) {
    StartAt(40);
    // Each added step goes in front of those still waiting, so the keys are added last to first to
    // be played in the order written, ahead of the test's next step.
    auto press = [](std::vector<int> keys) {
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            ScriptStep key;
            key.kind = ScriptStep::Kind::Key;
            key.value = *it;
            PlatHeadlessAddStepNext(key);
        }
    };
    auto row = [](const IndexView* view, int line) {
        int shown = 0;
        for (int i = 0; i < line; ++i) shown += (view->lines[i].flags & kIndexShown) != 0;
        return shown;
    };
    auto markedArticle = [] {
        const IndexView* view = ChooseSectionRecord.view;
        return view->lines[ChooseSectionRecord.mark].code & kIndexNumberMask;
    };
    // Asks the scroll bar itself, so a bar that no longer agrees with view->topRow is noticed.
    auto scrollPos = [] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        GetScrollInfo(ChooseSectionRecord.dialog, SB_VERT, &info);
        return info.nPos;
    };
    int page = 0;
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([&] {
        const IndexView* view = ChooseSectionRecord.view;
        ASSERT_NE(view, nullptr);
        // Article 40 is far down the list: marked and on the page.
        EXPECT_EQ(markedArticle(), 40);
        // The mark is a line index while topRow counts shown rows, so it is converted before the
        // two are compared.
        const int r = row(view, ChooseSectionRecord.mark);
        EXPECT_GT(view->topRow, 0);
        EXPECT_GE(r, view->topRow);
        EXPECT_LT(r, view->topRow + view->rowsPainted);
        int x = 0, y = 0;
        ASSERT_TRUE(PointOf(view, ChooseSectionRecord.mark, &x, &y));
        // Sampled at the left edge of the view, not at the x from PointOf, which lies inside the
        // line where its text could be hit.
        EXPECT_EQ(GetPixel(ChooseSectionRecord.dc, view->x, y), RGB(0, 0, 156)) << "no mark drawn";
        press({VK_HOME});
    });
    Step([&] {
        const IndexView* view = ChooseSectionRecord.view;
        EXPECT_EQ(view->topRow, 0);
        EXPECT_EQ(row(view, ChooseSectionRecord.mark), 0);
        page = view->rowsPainted;
        // With only one row to scroll, a page step could not be told from a line step.
        ASSERT_GT(view->largestTopRow, 1) << "the index fits one page";
        press({VK_NEXT});
    });
    Step([&] {
        const IndexView* view = ChooseSectionRecord.view;
        // A page stops at the end of the list: with 10 rows painted the top row becomes 10, or 6
        // if that is the largest.
        const int top = std::min<int>(page, view->largestTopRow);
        EXPECT_EQ(view->topRow, top);  // a page of rows, not one
        EXPECT_EQ(scrollPos(), top);
        // The mark went a page down too (to the start of its record).
        EXPECT_GE(row(view, ChooseSectionRecord.mark), page - 2);
        // With 10 rows painted, the mark may be on row 8, 9 or 10, counted from 0.
        EXPECT_LE(row(view, ChooseSectionRecord.mark), page);
        // Page Up returns to the top; two steps down and one up then leave the mark one record
        // lower, still without scrolling.
        press({VK_PRIOR, VK_DOWN, VK_DOWN, VK_UP});
    });
    Step([&] {
        const IndexView* view = ChooseSectionRecord.view;
        EXPECT_EQ(view->topRow, 0);
        EXPECT_GT(row(view, ChooseSectionRecord.mark), 0);
        press({VK_END});
    });
    uint16_t last = 0;
    Step([&] {
        const IndexView* view = ChooseSectionRecord.view;
        EXPECT_EQ(view->topRow, view->largestTopRow);
        EXPECT_EQ(scrollPos(), view->largestTopRow);
        // This is a count, so the last row is one less. Of 50 rows, the mark may be on 47, 48 or
        // 49, as a record can take more than one row.
        const int lastRow = row(view, view->lineCount);
        EXPECT_GE(row(view, ChooseSectionRecord.mark), lastRow - 3);
        // Up to the last article's row, then Enter opens it.
        for (int k = 0; k < 4 && !(view->lines[ChooseSectionRecord.mark].code & kIndexArticle); ++k)
            SendMessageW(ChooseSectionRecord.dialog, WM_KEYDOWN, VK_UP, 0);
        // The keys in the loop are sent, not posted, so the mark has moved before the next test of
        // it. The loop gives up after four tries, and this check catches that case.
        ASSERT_NE(view->lines[ChooseSectionRecord.mark].code & kIndexArticle, 0);
        last = static_cast<uint16_t>(markedArticle());
        press({VK_RETURN});
    });
    Step([&] {
        EXPECT_EQ(ChooseSectionRecord.view, nullptr) << "Enter did not open the row";
        EXPECT_EQ(AppState.Lesson, last);
    });
    Run();
}

TEST_F(IndexApp, TheScrollBarsPageAreasMoveByThePaintedRows) {
    StartAt(5);
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([] {
        ASSERT_NE(ChooseSectionRecord.view, nullptr);
        PostMessageW(ChooseSectionRecord.dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        // Handled after the line step, so the page is added to a top row of 1, which gives 1 +
        // rowsPainted unless the list ends sooner.
        PostMessageW(ChooseSectionRecord.dialog, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    });
    Step([] {
        const IndexView* view = ChooseSectionRecord.view;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->topRow, std::min<int>(1 + view->rowsPainted, view->largestTopRow));
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_POS;
        ASSERT_TRUE(GetScrollInfo(ChooseSectionRecord.dialog, SB_VERT, &info));
        EXPECT_EQ(info.nPos, view->topRow);
        PostMessageW(ChooseSectionRecord.dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Run();
}

TEST_F(IndexApp, TheWheelScrollsTheIndexByLines) {
    StartAt(5);
    // The pointer is put at the middle of the dialog so that the wheel turns over it. Negative
    // units move down the list: one full notch goes from row 0 to row 3, and half a notch back
    // applies one whole row, giving 2.
    auto turn = [](int units) {
        RECT r;
        GetWindowRect(ChooseSectionRecord.dialog, &r);
        ScriptStep wheel;
        wheel.kind = ScriptStep::Kind::Wheel;
        wheel.x = (r.left + r.right) / 2;
        wheel.y = (r.top + r.bottom) / 2;
        wheel.y2 = units;
        PlatHeadlessAddStepNext(wheel);
    };
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([&] {
        ASSERT_NE(ChooseSectionRecord.view, nullptr);
        EXPECT_EQ(ChooseSectionRecord.view->topRow, 0);
        turn(-WHEEL_DELTA);
    });
    Step([&] {
        EXPECT_EQ(ChooseSectionRecord.view->topRow, 3);
        turn(WHEEL_DELTA / 2);  // half a notch: a line and a half, one row now
    });
    Step([] { EXPECT_EQ(ChooseSectionRecord.view->topRow, 2); });
    Run();
}

// Escape closes the index and keeps the article.
TEST_F(IndexApp, EscapeClosesTheIndex) {
    StartAt(5);
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([] {
        ASSERT_NE(ChooseSectionRecord.view, nullptr);
        ScriptStep key;
        key.kind = ScriptStep::Kind::Key;
        key.value = VK_ESCAPE;
        PlatHeadlessAddStepNext(key);
    });
    Step([] {
        EXPECT_EQ(ChooseSectionRecord.view, nullptr);
        EXPECT_EQ(AppState.Lesson, 5);
    });
    Run();
}

TEST_F(IndexApp, CancelAndOkKeepTheArticle) {
    StartAt(5);
    for (int button : {IDCANCEL, IDOK}) {
        Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
        // The button is captured by value, since the loop variable is gone by the time Run plays
        // the step.
        Step([button] {
            ASSERT_NE(ChooseSectionRecord.view, nullptr);
            PostMessageW(ChooseSectionRecord.dialog, WM_COMMAND, button, 0);
        });
        Step([] {
            EXPECT_EQ(ChooseSectionRecord.view, nullptr);
            EXPECT_EQ(AppState.Lesson, 5);
        });
    }
    Run();
}

TEST_F(IndexApp, BookmarkSurvivesARestartAsTheGroupAtTheTop) {
    StartAt(12);
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdBookmark, 0); });
    Step([] { EXPECT_EQ(IsBookmarked(), 1); });
    Run();
    // The list is stored as 16-bit numbers, low byte first, and ends with a zero: 12, then 0.
    EXPECT_EQ(StoredBytes(u"Bookmarks"), (std::vector<uint8_t>{12, 0, 0, 0}));

    std::vector<uint16_t> top;
    bool drawn = false;
    // These steps belong to a second Run, which is the restart. The bookmark can reach it only
    // through the stored settings.
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([&top, &drawn] {
        const IndexView* view = ChooseSectionRecord.view;
        ASSERT_NE(view, nullptr);
        drawn = HasInk(view, 1);
        for (int i = 0; i < 3 && i < view->lineCount; ++i) top.push_back(view->lines[i].code);
        EXPECT_NE(view->lines[0].flags & kIndexUnfolded, 0);
        EXPECT_EQ(view->topRow, 0);
        PostMessageW(ChooseSectionRecord.dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Run();
    // The bookmark group comes first, already unfolded, and the index's own first line, article 1,
    // follows it.
    EXPECT_EQ(top, (std::vector<uint16_t>{kBookmarkHeadingCode, 0x4000 + 12, 0x4001}));
    EXPECT_TRUE(drawn) << "the rows were painted over";
}

TEST_F(IndexApp, RemoveAlwaysThenWithoutAQuestion) {
    StartAt(7);
    // Bookmarks on articles 7 and 9, then the closing zero.
    StoreBytes(u"Bookmarks", {7, 0, 9, 0, 0, 0});
    Step([this] {
        EXPECT_EQ(IsBookmarked(), 1);
        // Set before the command is posted, because the question is answered while that command is
        // handled.
        messageAnswer = IDC_BOOKMARK_REMOVE_ALWAYS;
        PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdBookmark, 0);
    });
    Step([this] {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, u"Remove the bookmark?");
        EXPECT_EQ(messages[0].caption, u"Bookmark");
        EXPECT_EQ(IsBookmarked(), 0);
        // Two steps forward, from 7 to 9, reach the other bookmarked article.
        PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdNextArticle, 0);
        PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdNextArticle, 0);
    });
    Step([] {
        EXPECT_EQ(AppState.Lesson, 9);
        EXPECT_EQ(IsBookmarked(), 1);
        PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdBookmark, 0);
    });
    Step([this] {
        EXPECT_EQ(messages.size(), 1u);  // no second question
        EXPECT_EQ(IsBookmarked(), 0);
    });
    Run();
    // With both bookmarks removed, only the closing zero is stored.
    EXPECT_EQ(StoredBytes(u"Bookmarks"), (std::vector<uint8_t>{0, 0}));
}

TEST_F(IndexApp, WithoutTheIndexResourceOnlyTheBookmarkHeadingIsLeft) {
    // An index resource too short to hold its container shadows the real one.
    static const unsigned char broken[] = {0, 0};
    static const ResourceEntry table[] = {{10, 32767, broken, sizeof broken}, {0, 0, nullptr, 0}};
    // Added before Run, so the short resource is already in place when the dialog looks for its
    // index.
    PlatAddResourceTable(table);
    StartAt(5);
    StoreBytes(u"Bookmarks", {5, 0, 0, 0});
    Step([] { PostMessageW(AppState.mainWindow, WM_COMMAND, kCmdIndex, 0); });
    Step([] {
        const IndexView* view = ChooseSectionRecord.view;
        ASSERT_NE(view, nullptr);
        // Article 5 is bookmarked, yet it gets no line under the heading when the index cannot be
        // read.
        ASSERT_EQ(view->lineCount, 1);
        EXPECT_EQ(view->lines[0].code, kBookmarkHeadingCode);
        // Three row heights down is below the only row, so the tap hits no line and must neither
        // choose an article nor close the dialog.
        TapDialog(view->lines[0].x + 1, view->y + view->lines[0].height * 3);  // below the rows
    });
    Step([] {
        ASSERT_NE(ChooseSectionRecord.view, nullptr);  // still open
        PostMessageW(ChooseSectionRecord.dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Step([] {
        EXPECT_EQ(ChooseSectionRecord.view, nullptr);
        EXPECT_EQ(AppState.Lesson, 5);
    });
    Run();
    // Taken out again so that tests run later in the same process find the real index.
    PlatRemoveResourceTable(table);
}

}  // namespace
