// SPDX-License-Identifier: MIT
// Moving through the volume in the running program: Next and Previous,
// links and the one-step back link, taps on the page, keys and the scroll
// bar.
#include <algorithm>

#include <cstdlib>

#include "app/appstate.h"
#include "content/book.h"
#include "content/records.h"
#include "index/navigation.h"
#include "shell/mainwnd.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

namespace apptest {
namespace {

// Queues steps that open articles, send input and compare the program's global state; Run then
// starts the program and works through them. Input given with Tap, Key or Command is checked in a
// later step, while a message sent with SendMessageW has been handled on return and is checked in
// the same step. Helpers search the book for articles that suit a test and leave the one they find
// open in AppState.view for the caller. The restart tests call Run twice, queue the second run's
// steps in between, and rely on the stored settings to link the two.
constexpr uint32_t kTapFieldShift = 24;
// Both shifts place a small page-step number inside Flags: 2 becomes 0x02000000 in the tap field
// and 0x00200000 in the key field.
constexpr uint32_t kKeyFieldShift = 20;

// The first article whose layout is at least `pages` pages long and has no
// link lines but its back link (which is not taken while there is no
// history), so that taps turn pages; 0 when the volume has none.
uint16_t OpenLongArticleWithoutLinks(int pages) {
    // The article that passes stays open, so callers use AppState.view straight after the call. On
    // a result of 0 the last article that opened is still shown.
    for (uint16_t n = 1; n <= kArticleCount; ++n) {
        if (OpenArticle(AppState.mainWindow, n, 0, 0) != 0) continue;
        TextView* v = AppState.view;
        RepaintView(AppState.mainWindow, kPaintAll);
        bool links = false;
        for (uint16_t i = 0; i < v->lineCount; ++i)
            links |= v->lines[i].linkTarget != 0 && v->lines[i].linkTarget != kBackLinkTarget;
        if (!links && v->linesPerPage > 3 && v->largestTopLine >= pages * v->linesPerPage) return n;
    }
    return 0;
}

// Whether article n offers a back link.
bool HasBackLink(uint16_t n) {
    // The text is read apart from the view, so testing a link's target does not disturb the page
    // being searched. The buffer belongs to this function and is freed below.
    BYTE* text = LoadBookText(n, nullptr);
    if (!text) return false;
    bool found = false;
    TextRecord r;
    const uint32_t length = TextLength(text);
    // Each record gives the offset of the next one; the walk ends when ReadRecord returns false.
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next)
        found |= r.kind == kRecordLink && r.target == kBackLinkTarget;
    free(text);
    return found;
}

// Pages through the current article from top line `from` until a painted
// link line shows a link to another article whose text has a back link (or
// the back link itself when `back`). Leaves the view at that page; false
// when there is none.
bool FindVisibleLink(bool back, int* x, int* y, uint16_t* target, int from = 0) {
    TextView* v = AppState.view;
    RepaintView(AppState.mainWindow, kPaintAll);
    // Neighbouring pages share one line. The lower bound of 1 keeps the loop moving if a page
    // holds one line or none.
    const int step = std::max(1, v->linesPerPage - 1);
    for (int top = from; top <= v->largestTopLine; top += step) {
        v->topLine = static_cast<uint16_t>(top);
        // linkHits describes the painted page, so it has to be rebuilt after topLine changes and
        // before the hits are read.
        RepaintView(AppState.mainWindow, kPaintAll);
        // The hit list ends at an entry whose line is null; the pointer itself may be null as
        // well.
        for (LinkHit* h = v->linkHits; h && h->line; ++h) {
            const uint16_t t = h->line->linkTarget;
            // A link to the current article is passed over because following it would not show a
            // change of article. The target's own back link is required because the tests go on to
            // tap it.
            const bool wanted =
                back ? t == kBackLinkTarget
                     : t != 0 && t != kBackLinkTarget && t != AppState.Lesson && HasBackLink(t);
            if (wanted) {
                *x = h->line->x + h->line->width / 2;
                *y = h->y + h->line->height / 2;
                *target = t;
                // The out parameters hold the centre of the link, a point ready to tap, and are
                // written only on success.
                return true;
            }
        }
    }
    return false;
}

// An article with a link to an article that has a back link, opened at the
// page that shows the link; a page past the first when there is one, so
// that the former top line is not 0.
uint16_t OpenArticleWithLink(int* x, int* y, uint16_t* target) {
    for (int from : {1, 0}) {
        for (uint16_t n = 1; n <= kArticleCount; ++n) {
            if (OpenArticle(AppState.mainWindow, n, 0, 0) != 0) continue;
            if (FindVisibleLink(false, x, y, target, from)) return n;
        }
    }
    return 0;
}

using NavigationTest = AppTest;

// Commands and arrow keys must agree: 56 is followed by 1, 1 is preceded by 56, and a plain step
// such as 10 to 11 moves by one.
TEST_F(NavigationTest, NextAndPreviousWrapAroundAndClearTheHistory) {
    StoreFaceName();
    struct Case {
        uint16_t from;
        int how;  // a command or a key
        bool key;
        uint16_t to;
    } cases[] = {
        {56, kCmdNextArticle, false, 1},  {1, kCmdPreviousArticle, false, 56},
        {56, VK_RIGHT, true, 1},          {1, VK_LEFT, true, 56},
        {10, kCmdNextArticle, false, 11}, {10, VK_LEFT, true, 9},
    };
    // The steps hold references to the table's entries and run only inside Run, so the table must
    // outlive that call.
    for (const Case& c : cases) {
        Step([&] {
            ASSERT_EQ(OpenArticle(MainWindow(), c.from, 0, 0), 0);
            // A top line and a former article other than 0 are planted first; otherwise the zeros
            // expected afterwards would prove nothing. The minimum keeps the position valid in an
            // article with fewer than two lines to scroll.
            AppState.view->topLine = std::min<uint16_t>(2, AppState.view->largestTopLine);
            AppState.PreviousLesson = 33;
            c.key ? Key(c.how) : Command(c.how);
        });
        Step([&] {
            EXPECT_EQ(AppState.Lesson, c.to) << "from " << c.from;
            EXPECT_EQ(AppState.view->topLine, 0);
            EXPECT_EQ(AppState.PreviousLesson, 0);
            EXPECT_EQ(AppState.view->viewFlags & kViewShowBackLink, 0);
        });
    }
    EXPECT_EQ(Run(), 0);
}

TEST_F(NavigationTest, LinkThenBackLinkThenNoBackLink) {
    StoreFaceName();
    uint16_t from = 0, target = 0, formerTop = 0;
    int x = 0, y = 0;
    Step([&] {
        from = OpenArticleWithLink(&x, &y, &target);
        ASSERT_NE(from, 0) << "no article with a link";
        // Taken before the tap, because following the link resets the top line to 0.
        formerTop = AppState.view->topLine;
        Tap(x, y);
    });
    Step([&] {
        EXPECT_EQ(AppState.Lesson, target);
        EXPECT_EQ(AppState.view->topLine, 0);
        EXPECT_EQ(AppState.PreviousLesson, from);
        // The history is a pair, article and top line; both are needed to come back to the same
        // page.
        EXPECT_EQ(AppState.PreviousPosition, formerTop);
        EXPECT_NE(AppState.view->viewFlags & kViewShowBackLink, 0);
        uint16_t t = 0;
        ASSERT_TRUE(FindVisibleLink(true, &x, &y, &t))
            << "article " << target << " has no back link";
        Tap(x, y);
    });
    Step([&] {
        EXPECT_EQ(AppState.Lesson, from);
        EXPECT_EQ(AppState.view->topLine, formerTop);
        EXPECT_EQ(AppState.PreviousLesson, 0);
        EXPECT_EQ(AppState.view->viewFlags & kViewShowBackLink, 0);
        // The back link is neither drawn nor taken any more.
        uint16_t t = 0;
        int bx, by;
        // This search scrolls the view, so it comes after the check of the restored top line. It
        // fails only if no page offers a back link as a hit.
        EXPECT_FALSE(FindVisibleLink(true, &bx, &by, &t));
    });
    EXPECT_EQ(Run(), 0);
}

// Checks that a tap on a back link that is still painted does nothing once the history is empty.
TEST_F(NavigationTest, BackLinkWithoutHistoryChangesNothing) {
    StoreFaceName();
    uint16_t lesson = 0, top = 0;
    Step([&] {
        int x, y;
        uint16_t from = 0, target = 0;
        from = OpenArticleWithLink(&x, &y, &target);
        ASSERT_NE(from, 0);
        // Opened with a last argument of 1, after which the back link must be found on the page
        // and give a point to tap.
        ASSERT_EQ(OpenArticle(MainWindow(), target, 0, 1), 0);
        uint16_t t;
        ASSERT_TRUE(FindVisibleLink(true, &x, &y, &t));
        // The history is cleared without repainting, so the hit stays where it was found and the
        // tap handler itself has to notice that there is nowhere to go back to.
        AppState.PreviousLesson = 0;
        lesson = AppState.Lesson;
        top = AppState.view->topLine;
        EXPECT_EQ(SendMessageW(MainWindow(), WM_LBUTTONDOWN, 1, MAKELPARAM(x, y)), 0);
        EXPECT_EQ(AppState.Lesson, lesson);
        EXPECT_EQ(AppState.view->topLine, top);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(NavigationTest, TheBackLinkSurvivesARestart) {
    StoreFaceName();
    uint16_t from = 0, target = 0, formerTop = 0;
    Step([&] {
        int x, y;
        from = OpenArticleWithLink(&x, &y, &target);
        ASSERT_NE(from, 0);
        formerTop = AppState.view->topLine;
        Tap(x, y);
    });
    EXPECT_EQ(Run(), 0);
    // The first run has ended here, so this reads what was saved, not what is in memory.
    EXPECT_EQ(StoredNumber(u"PreviousLesson"), from);

    // Queued after the first Run, so these steps act on the restarted program. It must show the
    // link's target again with its back link working, and the last step expects the former top
    // line too.
    Step([&] {
        EXPECT_EQ(AppState.Lesson, target);
        EXPECT_EQ(AppState.PreviousLesson, from);
        EXPECT_NE(AppState.view->viewFlags & kViewShowBackLink, 0);
        int x, y;
        uint16_t t;
        ASSERT_TRUE(FindVisibleLink(true, &x, &y, &t));
        Tap(x, y);
    });
    Step([&] {
        EXPECT_EQ(AppState.Lesson, from);
        EXPECT_EQ(AppState.view->topLine, formerTop);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(NavigationTest, TapsTurnPagesByTheRulesOfFlags) {
    StoreFaceName();
    StoreNumber(u"SurroundingGutter", 10, u"software\\Quillane");
    // The tap bits are cleared here and set again per case, so nothing but the case's own flags
    // decides what a tap does.
    constexpr uint32_t kBase =
        0xD1140040u & ~(kFlagTapPageStep | kFlagTapUpperLower | kFlagTapTurnsPage);
    // Places to tap, named by their relation to the view; the switch below turns them into points
    // once the view's size is known.
    enum Where { kMiddle, kAboveMiddle, kLowerGutterBand, kPastGutterBand, kRightHalf, kLeftHalf };
    struct Case {
        const char* what;
        uint32_t flags;
        Where where;
        // A negated letter means the same distance backwards, and 0 means no movement.
        int expected;  // in lines: 'F' = a page less one, 'H' = half a page
    } cases[] = {
        {"middle goes forward", kFlagTapTurnsPage | kFlagTapUpperLower | (1u << kTapFieldShift),
         kMiddle, 'F'},
        {"upper half goes back", kFlagTapTurnsPage | kFlagTapUpperLower | (1u << kTapFieldShift),
         kAboveMiddle, -'F'},
        {"gutter band counts", kFlagTapTurnsPage | kFlagTapUpperLower | (1u << kTapFieldShift),
         kLowerGutterBand, 'F'},
        {"past the band is ignored", kFlagTapTurnsPage | kFlagTapUpperLower, kPastGutterBand, 0},
        {"field 2: half a page", kFlagTapTurnsPage | kFlagTapUpperLower | (2u << kTapFieldShift),
         kMiddle, 'H'},
        {"field 4: half a page", kFlagTapTurnsPage | kFlagTapUpperLower | (4u << kTapFieldShift),
         kAboveMiddle, -'H'},
        {"field 3: a page less one",
         kFlagTapTurnsPage | kFlagTapUpperLower | (3u << kTapFieldShift), kMiddle, 'F'},
        {"field 0: a page less one", kFlagTapTurnsPage | kFlagTapUpperLower, kMiddle, 'F'},
        {"left and right halves", kFlagTapTurnsPage | (1u << kTapFieldShift), kRightHalf, 'F'},
        {"left half goes back", kFlagTapTurnsPage | (1u << kTapFieldShift), kLeftHalf, -'F'},
        {"bit 31 clear: no page turns", kFlagTapUpperLower | (1u << kTapFieldShift), kMiddle, 0},
    };
    for (const Case& c : cases) {
        Step([&] {
            ASSERT_NE(OpenLongArticleWithoutLinks(4), 0) << "no long article";
            TextView* v = AppState.view;
            AppState.Flags = kBase | c.flags;
            // Two pages down, so a step forwards or backwards has room and is not stopped by an
            // end of the article.
            v->topLine = static_cast<uint16_t>(2 * v->linesPerPage);
            RepaintView(MainWindow(), kPaintAll);
            const int top = v->topLine;
            const int lines = v->linesPerPage;
            int x = v->x + v->width / 2, y = v->y + v->height / 2;
            switch (c.where) {
            case kMiddle:
                break;
            case kAboveMiddle:
                // One pixel is enough: the middle row itself counts as the lower half, the row
                // above it as the upper half.
                y -= 1;
                break;
            case kLowerGutterBand:
                // The gutter is set to 10 above, so 10 pixels below the view still counts as a tap
                // on it and 11 does not.
                y = v->y + v->height + 10;
                break;
            case kPastGutterBand:
                y = v->y + v->height + 11;
                break;
            case kRightHalf:
                // The point lies near the top, where an upper and lower split would go back; going
                // forward shows that the side decides. The left-half case is the mirror image,
                // near the bottom.
                x = v->x + v->width - 1;
                y = v->y + 2;
                break;
            case kLeftHalf:
                x = v->x;
                y = v->y + v->height - 2;
                break;
            }
            const int sign = c.expected < 0 ? -1 : 1;
            // Multiplying by the sign recovers the letter: -'F' times -1 is 'F'. With 20 lines a
            // page, 'F' gives 19 lines and 'H' gives 10.
            const int kind = c.expected * sign;
            const int delta = kind == 'F' ? lines - 1 : kind == 'H' ? lines / 2 : 0;
            const LRESULT used = SendMessageW(MainWindow(), WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
            // The result is 0 even for taps that turn no page, so only topLine tells the cases
            // apart.
            EXPECT_EQ(used, 0);
            EXPECT_EQ(AppState.view->topLine, top + sign * delta) << c.what;
        });
    }
    EXPECT_EQ(Run(), 0);
}

// For PgDn, fields 2 and 4 mean half a page and the other values a page less one line. The arrow
// keys move one line whatever the page length.
TEST_F(NavigationTest, KeysMoveTheViewByTheKeyTable) {
    StoreFaceName();
    // The marks lie far from the plain line counts 1 and -1, and the signed base type lets them be
    // negated as case labels.
    enum : int { kFull = 1000, kHalf = 2000, kToTop = 3000, kToEnd = 4000 };
    struct Case {
        int key;
        uint32_t field;  // Flags bits 20-22
        int expected;    // lines, or one of the marks above (negated: back)
    } cases[] = {
        {VK_NEXT, 1, kFull},   {VK_NEXT, 2, kHalf},   {VK_NEXT, 4, kHalf}, {VK_NEXT, 0, kFull},
        {VK_NEXT, 3, kFull},   {VK_NEXT, 5, kFull},   {VK_NEXT, 6, kFull}, {VK_NEXT, 7, kFull},
        {VK_PRIOR, 1, -kFull}, {VK_PRIOR, 2, -kHalf}, {VK_UP, 1, -1},      {VK_DOWN, 1, 1},
        {VK_HOME, 1, kToTop},  {VK_END, 1, kToEnd},
    };
    for (const Case& c : cases) {
        Step([&] {
            ASSERT_NE(OpenLongArticleWithoutLinks(4), 0);
            TextView* v = AppState.view;
            // Only the key field is replaced; the other Flags bits stay as they are.
            AppState.Flags = (AppState.Flags & ~kFlagKeyPageStep) | (c.field << kKeyFieldShift);
            v->topLine = static_cast<uint16_t>(2 * v->linesPerPage);
            RepaintView(MainWindow(), kPaintAll);
            const int top = v->topLine, lines = v->linesPerPage;
            // Holds as it stands for the one-line moves; the marks are replaced in the switch.
            int want = top + c.expected;
            switch (c.expected) {
            case kFull:
                want = top + lines - 1;
                break;
            case -kFull:
                want = top - (lines - 1);
                break;
            case kHalf:
                want = top + lines / 2;
                break;
            case -kHalf:
                want = top - lines / 2;
                break;
            case kToTop:
                want = 0;
                break;
            case kToEnd:
                want = v->largestTopLine;
                break;
            }
            EXPECT_EQ(SendMessageW(MainWindow(), WM_KEYDOWN, c.key, 0), 0);
            EXPECT_EQ(AppState.view->topLine, want) << "key " << c.key << " field " << c.field;
            // The window's scroll bar must follow the view: its position is the top line and its
            // maximum the largest top line, not the line count.
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_POS | SIF_RANGE;
            ASSERT_TRUE(GetScrollInfo(MainWindow(), SB_VERT, &info));
            EXPECT_EQ(info.nPos, want);
            EXPECT_EQ(info.nMax, v->largestTopLine);
        });
    }
    Step([&] {
        // End after one page down shows the last full page, not a page
        // that starts that far past it and holds only the last lines.
        ASSERT_NE(OpenLongArticleWithoutLinks(2), 0);
        TextView* v = AppState.view;
        EXPECT_EQ(SendMessageW(MainWindow(), WM_KEYDOWN, VK_NEXT, 0), 0);
        ASSERT_GT(v->topLine, 0);
        ASSERT_LE(v->topLine + v->largestTopLine, v->displayLineCount);
        EXPECT_EQ(SendMessageW(MainWindow(), WM_KEYDOWN, VK_END, 0), 0);
        EXPECT_EQ(v->topLine, v->largestTopLine);
        // A second End must change nothing.
        EXPECT_EQ(SendMessageW(MainWindow(), WM_KEYDOWN, VK_END, 0), 0);
        EXPECT_EQ(v->topLine, v->largestTopLine);
    });
    // Works on the article the step before left open.
    Step([&] {
        // Home at the first line and PgUp there stay put; Enter without a
        // search string is handled; other keys are not the program's.
        AppState.view->topLine = 0;
        EXPECT_EQ(SendMessageW(MainWindow(), WM_KEYDOWN, VK_HOME, 0), 0);
        EXPECT_EQ(AppState.view->topLine, 0);
        AppState.SearchString[0] = 0;
        EXPECT_EQ(SendMessageW(MainWindow(), WM_KEYDOWN, VK_RETURN, 0), 0);
        // A result of 1 marks a key the window did not take; handled keys give 0.
        EXPECT_EQ(SendMessageW(MainWindow(), WM_KEYDOWN, 'Q', 0), 1);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(NavigationTest, ScrollBarRequestsMoveByTheScrollTable) {
    StoreFaceName();
    // Marks for targets that depend on the page or the thumb; other table values are plain line
    // offsets.
    enum : int { kPage = 1000, kThumb = 2000, kTop = 3000 };
    struct Case {
        int code;
        int expected;
    } cases[] = {
        {SB_LINEUP, -1},
        {SB_LINEDOWN, 1},
        {SB_PAGEUP, -kPage},
        {SB_PAGEDOWN, kPage},
        {SB_THUMBPOSITION, kThumb},
        {SB_THUMBTRACK, kThumb},
        {SB_TOP, kTop},
        {SB_BOTTOM, 1},
        {SB_ENDSCROLL, 0},
    };
    for (const Case& c : cases) {
        Step([&] {
            ASSERT_NE(OpenLongArticleWithoutLinks(4), 0);
            TextView* v = AppState.view;
            // Key page-step field 2 must not change the scroll bar's page.
            AppState.Flags = (AppState.Flags & ~kFlagKeyPageStep) | (2u << kKeyFieldShift);
            v->topLine = static_cast<uint16_t>(2 * v->linesPerPage);
            RepaintView(MainWindow(), kPaintAll);
            const int top = v->topLine, lines = v->linesPerPage;
            // Three lines from the start, so a thumb move is visible. The same position is packed
            // into the other requests too, and they must ignore it.
            const int thumb = top + 3;
            int want = top + c.expected;
            if (c.expected == kPage) want = top + lines - 1;
            if (c.expected == -kPage) want = top - (lines - 1);
            if (c.expected == kThumb) want = thumb;
            if (c.expected == kTop) want = 0;
            // The position travels in the upper 16 bits of wParam. Unlike the keys, scroll
            // requests give 1, even SB_ENDSCROLL, which moves nothing.
            EXPECT_EQ(SendMessageW(MainWindow(), WM_VSCROLL, MAKEWPARAM(c.code, thumb), 0), 1);
            EXPECT_EQ(AppState.view->topLine, want) << "code " << c.code;
        });
    }
    EXPECT_EQ(Run(), 0);
}

TEST_F(NavigationTest, AStoredPositionPastTheEndShowsTheLastPage) {
    StoreFaceName();
    StoreNumber(u"Lesson", 1);
    // The explicit-article bit goes in with the article number so that the run opens the stored
    // article.
    StoreNumber(u"Flags", 0xD1140040u | kFlagExplicitArticle);
    StoreNumber(u"LastPosition", 60000);
    Step([&] {
        EXPECT_EQ(AppState.Lesson, 1);
        // Only the view is limited to the last page; the number read from the settings stays as it
        // was stored.
        EXPECT_EQ(AppState.LastPosition, 60000);
        EXPECT_EQ(AppState.view->topLine, AppState.view->largestTopLine);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(NavigationTest, TheReadingPositionIsKeptFromOneRunToTheNext) {
    StoreFaceName();
    uint16_t lesson = 0, top = 0;
    Step([&] {
        ASSERT_EQ(OpenArticle(MainWindow(), 12, 0, 0), 0);
        // Both keys are delivered after this step ends, so the position is read in the next one.
        Key(VK_DOWN);
        Key(VK_DOWN);
    });
    Step([&] {
        lesson = AppState.Lesson;
        // The position reached is recorded rather than assumed to be 2, so the comparison also
        // holds if the article has less room to scroll.
        top = AppState.view->topLine;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(lesson, 12);
    EXPECT_EQ(StoredNumber(u"Lesson"), 12u);
    EXPECT_EQ(StoredNumber(u"LastPosition"), top);
    // The second run depends on this bit together with the stored article and position.
    EXPECT_NE(StoredNumber(u"Flags") & kFlagExplicitArticle, 0u);

    Step([&] {
        EXPECT_EQ(AppState.Lesson, lesson);
        EXPECT_EQ(AppState.view->topLine, top);
    });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST_F(NavigationTest, TheViewFollowsTheWindowSizeButNeverShrinksToNothing) {
    StoreFaceName();
    StoreNumber(u"SurroundingGutter", 4, u"software\\Quillane");
    Step([&] {
        TextView* v = AppState.view;
        // g repeats the gutter stored above and must be changed with it; the bar's height is taken
        // from the running program.
        const int g = 4, m = AppState.barHeight;
        const int x = v->x, y = v->y;
        SendMessageW(MainWindow(), WM_SIZE, 0, MAKELPARAM(300, 400));
        // For a width of 300 and a gutter of 4 the view is 292 wide. The height loses the bar as
        // well as both gutters.
        EXPECT_EQ(v->width, 300 - 2 * g);
        EXPECT_EQ(v->height, 400 - 2 * g - m);
        EXPECT_EQ(v->x, x);  // the corner stays where it was made
        EXPECT_EQ(v->y, y);
        // No room left after the gutters and the bar: the view keeps its size.
        SendMessageW(MainWindow(), WM_SIZE, 0, MAKELPARAM(300, m + 2 * g));
        // The new height leaves exactly 0 lines of pixels for the view, so the height from the
        // first resize must remain.
        EXPECT_EQ(v->height, 400 - 2 * g - m);
        // A window narrower than both gutters gets no gutter at all.
        SendMessageW(MainWindow(), WM_SIZE, 0, MAKELPARAM(6, 400));
        // Two gutters of 4 would leave 6 - 8 = -2, so the full width of 6 is used instead.
        EXPECT_EQ(v->width, 6);
    });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace apptest
