// SPDX-License-Identifier: MIT
// Find All in the running program: the search dialog's list of every hit
// with its count, opening a row, stepping through the list with Search
// Again and Previous Hit, the options and the scope, and Cancel.
#include <cstring>
#include <functional>
#include <string>

#include "app/appstate.h"
#include "app_fixture.h"
#include "search/findall.h"
#include "search/hitlist.h"
#include "search/options.h"
#include "search/search.h"
#include "shell/mainwnd.h"
#include "view/textview.h"

namespace {

using apptest::AppTest;

constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"
// Moses as the search string stores it (he, shin, mem).
constexpr char kMoses[] = "ezo";

class FindAllApp : public AppTest {
protected:
    void StartWith(const char* stored, uint16_t article = 7) {
        StoreFaceName();
        StoreNumber(u"Lesson", article);
        StoreNumber(u"Flags", kExplicitFlags);
        std::vector<uint8_t> bytes(stored, stored + strlen(stored) + 1);
        StoreBytes(u"SearchString", bytes);
    }
    static HWND Dialog() {
        HWND active = GetActiveWindow();
        return active != AppState.mainWindow ? active : nullptr;
    }
    static int Rows(HWND dialog) {
        return int(SendDlgItemMessageW(dialog, IDC_SEARCH_LIST, LB_GETCOUNT, 0, 0));
    }
    static std::u16string Row(HWND dialog, int row) {
        WCHAR text[512] = {};
        SendDlgItemMessageW(dialog, IDC_SEARCH_LIST, LB_GETTEXT, WPARAM(row),
                            reinterpret_cast<LPARAM>(text));
        return text;
    }
    static std::u16string Count(HWND dialog) {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, IDC_SEARCH_COUNT, text, 64);
        return text;
    }
    // The hits of the string with the options, counted apart from the list.
    static int HitsOf(const char* stored, uint32_t match, uint16_t first, uint16_t last) {
        SearchQuery q;
        PrepareQuery(reinterpret_cast<const uint8_t*>(stored), match, QueryScript::kAny, &q);
        return FindAllInArticles(q, first, last, nullptr, nullptr);
    }
    // Opens the search dialog with Search, keeps it in *dialog and runs
    // `then` on it in the same step.
    void OpenSearch(HWND* dialog, std::function<void(HWND)> then) {
        Step([this] { Command(kCmdSearch); });
        Step([dialog, then] {
            *dialog = Dialog();
            ASSERT_NE(*dialog, nullptr);
            then(*dialog);
        });
    }
    static void ChooseScope(HWND dialog, int button) {
        CheckRadioButton(dialog, IDC_SEARCH_SCOPE_ARTICLE, IDC_SEARCH_SCOPE_VOLUME, button);
    }
    static bool Shows(const SearchHit& h) {
        const TextView* view = AppState.view;
        return AppState.Lesson == h.article && view->hitEnd == h.last + 1 &&
               view->hitStart == h.last + 1 - h.length;
    }
};

TEST_F(FindAllApp, ListsEveryHitOpensOneAndStepsThroughThem) {
    StartWith(kMoses);
    HWND dialog = nullptr;
    Step([this] { Command(kCmdFindAll); });
    Step([&, this] {
        dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        // The dialog's defaults: finals alike and the maqaf as a space, the
        // whole volume.
        const int want = HitsOf(kMoses, kMatchFinals | kMatchMaqafSpace, 1, 56);
        EXPECT_GT(want, 300);
        EXPECT_EQ(Rows(dialog), want);
        const std::string digits = std::to_string(want);
        EXPECT_EQ(Count(dialog), std::u16string(digits.begin(), digits.end()) + u" hits");
        // The first row: the reference of its verse, the hit marked.
        const std::u16string row = Row(dialog, 0);
        EXPECT_EQ(row.rfind(u"שמות ב, י  ", 0), 0u) << row.size();
        EXPECT_NE(row.find(u"«משה»"), std::u16string::npos);
        // The rows are on the screen: dark text in the list's rows below
        // the selected first one.
        RECT box;
        GetWindowRect(GetDlgItem(dialog, IDC_SEARCH_LIST), &box);
        int ink = 0;
        for (int y = box.top + 20; y < box.bottom - 2; ++y)
            for (int x = box.left + 2; x < box.right - 20; ++x)
                ink += GetRValue(ScreenPixel(x, y)) < 96;
        EXPECT_GT(ink, 500);
        // Enter on the list opens the selected row.
        SendDlgItemMessageW(dialog, IDC_SEARCH_LIST, LB_SETCURSEL, 2, 0);
        SetFocus(GetDlgItem(dialog, IDC_SEARCH_LIST));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Step([&, this] {
        EXPECT_FALSE(IsWindow(dialog));
        ASSERT_GE(FoundHits.count, 4);
        EXPECT_TRUE(Shows(FoundHits.hits[2]));
        Command(kCmdSearchAgain);  // F3: the next row
    });
    Step([&, this] {
        EXPECT_TRUE(Shows(FoundHits.hits[3]));
        Command(kCmdPreviousHit);  // Shift+F3: back
        Command(kCmdPreviousHit);
    });
    Step([&] { EXPECT_TRUE(Shows(FoundHits.hits[1])); });
    EXPECT_EQ(Run(), 0);
}

TEST_F(FindAllApp, OptionsAndScopeRefillTheListAndCancelKeepsTheString) {
    StartWith(kMoses);
    HWND dialog = nullptr;
    OpenSearch(&dialog, [](HWND dialog) {
        EXPECT_EQ(Rows(dialog), 0);  // the list fills on Find All only
        CheckDlgButton(dialog, IDC_SEARCH_WHOLE_WORD, BST_CHECKED);
        ChooseScope(dialog, IDC_SEARCH_SCOPE_BOOK);
        SendMessageW(dialog, WM_COMMAND, IDC_SEARCH_FIND_ALL, 0);
        // Exodus: articles 4 to 34.
        EXPECT_EQ(Rows(dialog),
                  HitsOf(kMoses, kMatchWholeWord | kMatchFinals | kMatchMaqafSpace, 4, 34));
        ChooseScope(dialog, IDC_SEARCH_SCOPE_ARTICLE);
        SendMessageW(dialog, WM_COMMAND, IDC_SEARCH_SCOPE_ARTICLE, 0);
        EXPECT_EQ(Rows(dialog),
                  HitsOf(kMoses, kMatchWholeWord | kMatchFinals | kMatchMaqafSpace, 7, 7));
        // Typing fills it again.
        SetDlgItemTextW(dialog, kSearchEditId, u"\u05D4\u05D5\u05D4\u05D9");  // the Name, stored
        EXPECT_EQ(Rows(dialog),
                  HitsOf("efej", kMatchWholeWord | kMatchFinals | kMatchMaqafSpace, 7, 7));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Step([&, this] {
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_STREQ(reinterpret_cast<const char*>(AppState.SearchString), kMoses);
        EXPECT_EQ(SearchOptions.Match, uint32_t(kMatchFinals | kMatchMaqafSpace));
        EXPECT_EQ(SearchOptions.Scope, kScopeVolume);
        EXPECT_EQ(FoundHits.count, 0);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(FindAllApp, TheChoicesOfOkAreKeptInTheSettings) {
    StartWith(kMoses);
    HWND dialog = nullptr;
    OpenSearch(&dialog, [](HWND dialog) {
        CheckDlgButton(dialog, IDC_SEARCH_FINALS, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_SEARCH_PREFIXES, BST_CHECKED);
        ChooseScope(dialog, IDC_SEARCH_SCOPE_ARTICLE);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Step([&] { EXPECT_FALSE(IsWindow(dialog)); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredNumber(u"SearchFinals"), 0u);
    EXPECT_EQ(StoredNumber(u"SearchPrefixes"), 1u);
    EXPECT_EQ(StoredNumber(u"SearchScope"), uint32_t(kScopeArticle));
}

}  // namespace
