// SPDX-License-Identifier: MIT
// The main window's reading text, what assistive technologies read: the
// whole article as --print writes it, the top of the page as the position
// in it, and a position set turns the page to the verse that holds it.
#include <cstdlib>
#include <string>

#include "app/appstate.h"
#include "clipboard/plaintext.h"
#include "content/book.h"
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

}  // namespace
}  // namespace apptest
