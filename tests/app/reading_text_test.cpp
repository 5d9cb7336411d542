// SPDX-License-Identifier: MIT
// The main window's reading text, what assistive technologies read: the
// whole article as --print writes it, the top of the page as the position
// in it, and a position set turns the page to the verse that holds it.
#include <cstdlib>
#include <string>

#include "app/appstate.h"
#include "clipboard/plaintext.h"
#include "content/book.h"
#include "content/records.h"
#include "index/navigation.h"
#include "shell/print.h"
#include "tests/app/app_fixture.h"
#include "view/textview.h"

namespace apptest {
namespace {

class ReadingTextTest : public AppTest {};

std::u16string ReadingTextOf(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETREADINGTEXT, 0, 0);
    std::u16string text(static_cast<size_t>(length), u'\0');
    const LRESULT got = SendMessageW(window, WM_GETREADINGTEXT, static_cast<WPARAM>(length),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
}

TEST_F(ReadingTextTest, TheWholeArticleWithThePageTopAsThePosition) {
    StoreFaceName();
    constexpr uint16_t kArticle = 7;  // several pages long
    Step([&] {
        ASSERT_EQ(OpenArticle(MainWindow(), kArticle, 0, 0), 0);
        RepaintView(MainWindow(), kPaintAll);
        const std::u16string text = ReadingTextOf(MainWindow());
        BYTE* stored = LoadBookText(kArticle, nullptr);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(PlainTextToUtf8(text), ArticleToUtf8(stored, 0));
        free(stored);
        EXPECT_EQ(SendMessageW(MainWindow(), WM_GETREADINGPOS, 0, 0), 0);

        // Paging on: the position is the start of a line of the text, and
        // grows with every page.
        LRESULT last = 0;
        for (int page = 0; page < 3; ++page) {
            ScrollRows(AppState.view, AppState.view->linesPerPage, 1, 1);
            const LRESULT at = SendMessageW(MainWindow(), WM_GETREADINGPOS, 0, 0);
            EXPECT_GT(at, last) << "page " << page;
            ASSERT_LT(static_cast<size_t>(at), text.size());
            EXPECT_EQ(text[static_cast<size_t>(at) - 1], u'\n') << "page " << page;
            last = at;
        }

        // A position set goes to the top of the page (the verse that holds
        // it), wherever the page was; past the end the last page shows.
        const std::u16string::size_type verse = text.find(u"\nיב ");
        ASSERT_NE(verse, std::u16string::npos);
        ASSERT_EQ(SendMessageW(MainWindow(), WM_SETREADINGPOS, verse + 5, 0), 1);
        EXPECT_EQ(SendMessageW(MainWindow(), WM_GETREADINGPOS, 0, 0),
                  static_cast<LRESULT>(verse + 1));
        ASSERT_EQ(SendMessageW(MainWindow(), WM_SETREADINGPOS, text.size() + 100, 0), 1);
        EXPECT_EQ(AppState.view->topLine, AppState.view->largestTopLine);
    });
    EXPECT_EQ(Run(), 0);
}

// A rule at the top of the page says nothing: the position is the line
// after it, so a page turn that brings a rule up still speaks the verse.
TEST_F(ReadingTextTest, ARuleAtThePageTopGivesThePositionOfTheLineAfterIt) {
    StoreFaceName();
    constexpr uint16_t kArticle = 7;
    Step([&] {
        ASSERT_EQ(OpenArticle(MainWindow(), kArticle, 0, 0), 0);
        RepaintView(MainWindow(), kPaintAll);
        const TextView* view = AppState.view;
        // A section's rule between two verses (the rules beside a back link
        // are left out of the reading text).
        TextRecord record, before{}, next;
        uint32_t rule = 0, after = 0;
        for (uint32_t at = 0; ReadRecord(view->text, view->textLength, at, &record);
             at = record.next, before = record) {
            if (record.kind == kRecordRule && IsVerseRecord(before) &&
                ReadRecord(view->text, view->textLength, record.next, &next) &&
                IsVerseRecord(next)) {
                rule = at;
                after = record.next;
                break;
            }
        }
        ASSERT_NE(rule, 0u) << "article " << kArticle << " has no rule";
        ASSERT_EQ(ScrollToRecord(AppState.view, static_cast<uint16_t>(rule),
                                 static_cast<uint16_t>(after)),
                  1);
        const std::u16string text = ReadingTextOf(MainWindow());
        const LRESULT at = SendMessageW(MainWindow(), WM_GETREADINGPOS, 0, 0);
        ASSERT_GT(at, 0);
        ASSERT_LT(static_cast<size_t>(at), text.size());
        // The rule is the last thing with words before the position.
        const size_t ruleEnd = text.rfind(u"----------", static_cast<size_t>(at)) + 10;
        ASSERT_LE(ruleEnd, static_cast<size_t>(at));
        EXPECT_EQ(text.find_first_not_of(u'\n', ruleEnd), static_cast<size_t>(at));
    });
    EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace apptest
