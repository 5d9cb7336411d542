// SPDX-License-Identifier: MIT
// The search in the running program: the search dialog over the volume,
// typed on its keyboard picture or the desktop keyboard, the hit shown with
// the heading banner, "Not Found!", and Search Again after a restart.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "content/book.h"
#include "platform/backend/headless/headless.h"
#include "platform/user/wm.h"
#include "search/options.h"
#include "search/search.h"
#include "shell/language.h"
#include "shell/mainwnd.h"
#include "view/textview.h"

namespace {

using apptest::AppTest;

constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Key positions of the letters mem, shin and he: typed in this order they
// give the word "mshh" (Moses), which the first articles hold.
constexpr int kMem = 14, kShin = 26, kHe = 5;
// The word as the search string stores it: he, shin, mem.
const std::string kStoredWord = "ezo";

class SearchApp : public AppTest {
protected:
    void StartAt(uint16_t article) {
        StoreFaceName();
        StoreNumber(u"Lesson", article);
        StoreNumber(u"Flags", kExplicitFlags);
    }

    // The search dialog once Search has opened it.
    HWND Dialog() {
        HWND active = GetActiveWindow();
        return active != AppState.mainWindow ? active : nullptr;
    }

    // Opens the search dialog with Search, keeps its window in *dialog and
    // then runs `then` on it (in the same step).
    void OpenSearch(HWND* dialog, std::function<void(HWND)> then) {
        Step([this] { Command(kCmdSearch); });
        Step([this, dialog, then] {
            *dialog = Dialog();
            ASSERT_NE(*dialog, nullptr);
            then(*dialog);
        });
    }
    // Opens it and types on the picture's keys into an emptied box.
    void OpenSearchAndTap(HWND* dialog, std::vector<int> keys) {
        OpenSearch(dialog, [this, keys](HWND d) {
            SetDlgItemTextW(d, kSearchEditId, u"");
            TapKeys(d, keys);
        });
    }

    // Taps at points of the keyboard picture, through the backend as a
    // user's taps arrive. Runs before any step still waiting.
    void TapPicture(HWND dialog, const std::vector<POINT>& points) {
        const LONG units = GetDialogBaseUnits();
        const int left = kKeyboardLeftDlu * LOWORD(units) / 4,
                  top = kKeyboardTopDlu * HIWORD(units) / 8;
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            POINT p{left + it->x, top + it->y};
            ClientToScreen(dialog, &p);
            ScriptStep tap;
            tap.kind = ScriptStep::Kind::Tap;
            tap.x = p.x;
            tap.y = p.y;
            PlatHeadlessAddStepNext(tap);
        }
    }
    // The middle of the key at a position (0 to 29) of the picture shown.
    static POINT KeyCentre(int position) {
        const KeyboardPicture& picture = CurrentKeyboard();
        for (int row = 0; row < kKeyRows; ++row)
            for (int column = 0; column < picture.columns; ++column) {
                const POINT p{column * kKeyCell + kKeyCell / 2, row * kKeyCell + kKeyCell / 2};
                if (KeyPositionAt(p.x, p.y) == position) return p;
            }
        return POINT{-100, -100};
    }
    void TapKeys(HWND dialog, const std::vector<int>& positions) {
        std::vector<POINT> points;
        for (int k : positions) points.push_back(KeyCentre(k));
        TapPicture(dialog, points);
    }
    void TypeOnDesktop(const std::string& utf8) {
        ScriptStep type;
        type.kind = ScriptStep::Kind::Type;
        type.text = utf8;
        PlatHeadlessAddStepNext(type);
    }

    static std::u16string EditText(HWND dialog) {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, kSearchEditId, text, 64);
        return text;
    }
    static std::string Stored() { return reinterpret_cast<const char*>(AppState.SearchString); }

    // Yellow pixels of the main window's client area in rows [top, bottom).
    int YellowIn(int top, int bottom) {
        RECT client;
        GetClientRect(AppState.mainWindow, &client);
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < client.right; x += 2) n += ScreenPixel(x, y) == kYellow;
        return n;
    }

    // The first article after `from` that holds the search string.
    static uint16_t FirstArticleWithTheString(uint16_t from) {
        for (uint16_t n = from + 1; n <= 56; ++n) {
            ArticleText* text = LoadBookText(n, nullptr);
            int32_t length = 0;
            const bool found = text && FindInText(text, 0, &length) != 0;
            free(text);
            if (found) return n;
        }
        return 0;
    }

    // The hit the view shows is the word.
    void ExpectWordShown() {
        TextView* view = AppState.view;
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->hitEnd - view->hitStart, int(kStoredWord.size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->text) + view->hitStart,
                              kStoredWord.size()),
                  kStoredWord);
    }
};

TEST_F(SearchApp, TappedWordIsFoundHighlightedAndNamedByTheBanner) {
    StartAt(1);
    HWND dialog = nullptr;
    OpenSearchAndTap(&dialog, {kMem, kShin, kHe});
    Step([&] {
        // Each letter went in before the one typed before it.
        EXPECT_EQ(EditText(dialog), (std::u16string{0x5D4, 0x5E9, 0x5DE}));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Step([&] {
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_EQ(Stored(), kStoredWord);
        ExpectWordShown();
        EXPECT_EQ(AppState.Lesson, FirstArticleWithTheString(1));  // the first one does not hold it
        EXPECT_NE(AppState.Lesson, 1);
        EXPECT_EQ(AppState.Flags & kFlagExplicitArticle, kFlagExplicitArticle);
        RECT client;
        GetClientRect(AppState.mainWindow, &client);
        const TextView* view = AppState.view;
        // The hit on the top line, the banner over the page's bottom.
        EXPECT_GT(YellowIn(view->y, view->y + 24), 10);
        EXPECT_GT(YellowIn(view->y + view->height - 50, view->y + view->height), 200);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SearchApp, KeysOneTwoThreeStoreTheirCodesInReverse) {
    StartAt(1);
    HWND dialog = nullptr;
    OpenSearchAndTap(&dialog, {1, 2, 3});
    Step([&] {
        EXPECT_EQ(EditText(dialog), (std::u16string{0x5D2, 0x5D1, 0x5D0}));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Step([&] {
        EXPECT_EQ(Stored(), "cba");
        if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(SearchApp, NotFoundKeepsTheDialogOpenWithItsTextSelected) {
    StartAt(1);
    HWND dialog = nullptr;
    OpenSearchAndTap(&dialog, {27, 27, 27, 27});  // four tav in a row: nowhere in the volume
    Step([&] {
        EXPECT_EQ(EditText(dialog), std::u16string(4, char16_t(0x5EA)));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Step([&] {
        EXPECT_EQ(Stored(), "{{{{");
        ASSERT_TRUE(IsWindow(dialog));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, u"Not Found!");
        EXPECT_EQ(messages[0].caption, u"Velmora");
        EXPECT_EQ(messages[0].type, UINT(MB_OK));
        DWORD start = 9, end = 9;
        SendDlgItemMessageW(dialog, kSearchEditId, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 4u);
        EXPECT_EQ(AppState.Lesson, 1);
        EXPECT_EQ(AppState.view->hitEnd, 0);
        // Typing now replaces the selected text.
        TapKeys(dialog, {kHe});
    });
    Step([&] {
        EXPECT_EQ(EditText(dialog), std::u16string(1, char16_t(0x5D4)));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Step([&] {
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_EQ(Stored(), "{{{{");  // Cancel leaves the string OK stored
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(SearchApp, KeyboardEdgesAndTheLengthLimit) {
    StartAt(1);
    StoreBytes(u"SearchString", {'a', 'b', 0});
    HWND dialog = nullptr;
    OpenSearch(&dialog, [this](HWND d) {
        // The stored string is shown in the display font's letters.
        EXPECT_EQ(EditText(d), (std::u16string{0x5D0, 0x5D1}));
        SetDlgItemTextW(d, kSearchEditId, u"");
        // The fourth row's first cell (no key), the space bar, the last key
        // of row 0.
        const int bottom = 3 * kKeyCell + kKeyCell / 2;
        TapPicture(d, {{5, bottom}, KeyCentre(0), KeyCentre(9)});
    });
    Step([&] {
        // One space, and the key 9 (tet).
        EXPECT_EQ(EditText(dialog), (std::u16string{0x5D8, u' '}));
        std::vector<int> many(40, 1);
        TapKeys(dialog, many);
    });
    Step([&] {
        EXPECT_EQ(EditText(dialog).size(), size_t(kSearchStringMax));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Step([&] { EXPECT_EQ(Stored(), "ab"); });  // Cancel keeps the string
    EXPECT_EQ(Run(), 0);
}

// A wildcard typed on the desktop or tapped on its key goes in before the
// caret like the letters around it, so the box reads as the pattern that is
// searched: he, the wildcard, mem as stored, and the hit shown matches it.
TEST_F(SearchApp, TypedAndTappedWildcardsGoWhereLettersGo) {
    struct Case {
        const char* typed;  // UTF-8 on the desktop keyboard, or null to tap
        int wildcardKey;    // the picture's key when tapping
        char16_t sign;
    } cases[] = {
        {"\xD7\x9E?\xD7\x94", 0, u'?'},
        {"\xD7\x9E*\xD7\x94", 0, u'*'},
        {nullptr, kQuestionKeyPosition, u'?'},
        {nullptr, kStarKeyPosition, u'*'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : c.sign == u'?' ? "tapped ?" : "tapped *");
        StartAt(1);
        HWND dialog = nullptr;
        OpenSearch(&dialog, [this, c](HWND d) {
            SetDlgItemTextW(d, kSearchEditId, u"");
            if (c.typed) {
                TypeOnDesktop(c.typed);
                return;
            }
            TapPicture(d, {KeyCentre(kMem), KeyCentre(c.wildcardKey), KeyCentre(kHe)});
        });
        Step([&] {
            EXPECT_EQ(EditText(dialog), (std::u16string{0x5D4, c.sign, 0x5DE}));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        Step([&] {
            EXPECT_FALSE(IsWindow(dialog)) << "the pattern found nothing";
            EXPECT_EQ(Stored(), std::string("e") + char(c.sign) + "o");
            const TextView* view = AppState.view;
            const std::string hit(reinterpret_cast<const char*>(view->text) + view->hitStart,
                                  size_t(std::max(0, view->hitEnd - view->hitStart)));
            ASSERT_GE(hit.size(), 3u);
            if (c.sign == u'?') {
                EXPECT_EQ(hit.size(), 3u) << hit;
            }
            EXPECT_EQ(hit.front(), 'e') << hit;
            EXPECT_EQ(hit.back(), 'o') << hit;
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(messages.empty());
    }
}

// The keys type the letter they show wherever the dialog puts the picture
// (the Hebrew dialog is mirrored, its picture at the right), in either
// layout; the layout chosen is kept.
TEST_F(SearchApp, EachKeyTypesTheLetterItShowsInBothLayoutsAndLanguages) {
    for (LANGID language : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                            MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL)}) {
        SCOPED_TRACE(language);
        StartAt(1);
        ApplyInterfaceLanguage(language);
        HWND dialog = nullptr;
        // Taps the key in `row`, `column` of the picture shown, at its middle.
        auto tapKey = [&dialog](int row, int column) {
            RECT r;
            GetWindowRect(GetDlgItem(dialog, CurrentKeyboard().pictureId), &r);
            ScriptStep tap;
            tap.kind = ScriptStep::Kind::Tap;
            tap.x = r.left + column * kKeyCell + kKeyCell / 2;
            tap.y = r.top + row * kKeyCell + kKeyCell / 2;
            PlatHeadlessAddStepNext(tap);
        };
        OpenSearch(&dialog, [&](HWND d) {
            SetDlgItemTextW(d, kSearchEditId, u"");
            tapKey(0, 8);  // alef, the alphabet's first key at the right
        });
        Step([&] {
            EXPECT_EQ(EditText(dialog), u"\u05D0");
            SetDlgItemTextW(dialog, kSearchEditId, u"");
            CheckDlgButton(dialog, IDC_SEARCH_ISRAELI, BST_CHECKED);
            SendMessageW(dialog, WM_COMMAND, IDC_SEARCH_ISRAELI, 0);
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_SEARCH_PICTURE_ISRAELI)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SEARCH_PICTURE)));
            tapKey(1, 0);  // shin, where the desktop keyboard has A
        });
        Step([&] {
            EXPECT_EQ(EditText(dialog), u"\u05E9");
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(Run(), 0);
        ApplyInterfaceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        EXPECT_FALSE(HasValue(u"KeyboardLayout"));  // Cancel kept the layout as it was
    }
}

TEST_F(SearchApp, DesktopTypingPersistsAndSearchAgainWorksAfterARestart) {
    StartAt(1);
    HWND dialog = nullptr;
    OpenSearch(&dialog, [this](HWND d) {
        SetDlgItemTextW(d, kSearchEditId, u"");
        // Typed in reading order on a Hebrew desktop layout.
        TypeOnDesktop("\xD7\x9E\xD7\xA9\xD7\x94");
    });
    Step([&] {
        EXPECT_EQ(EditText(dialog), (std::u16string{0x5D4, 0x5E9, 0x5DE}));
        // Backspace takes back the letter typed last (after the caret).
        ScriptStep back;
        back.kind = ScriptStep::Kind::Key;
        back.value = VK_BACK;
        PlatHeadlessAddStepNext(back);
    });
    Step([&] {
        EXPECT_EQ(EditText(dialog), (std::u16string{0x5E9, 0x5DE}));
        TypeOnDesktop("\xD7\x94");
    });
    Step([&] {
        EXPECT_EQ(EditText(dialog), (std::u16string{0x5D4, 0x5E9, 0x5DE}));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Step([&] { ExpectWordShown(); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StoredBytes(u"SearchString"), (std::vector<uint8_t>{'e', 'z', 'o', 0}));

    // The next start: Enter repeats the search at once.
    StoreNumber(u"Lesson", 1);
    StoreNumber(u"LastPosition", 0);
    Step([&] {
        EXPECT_EQ(Stored(), kStoredWord);
        EXPECT_EQ(AppState.view->hitEnd, 0);
        Key(VK_RETURN);
    });
    uint32_t afterEnter = 0, afterAgain = 0;  // article and offset of each hit
    Step([&] {
        ExpectWordShown();
        EXPECT_EQ(AppState.Lesson, FirstArticleWithTheString(1));
        afterEnter = uint32_t(AppState.Lesson) << 16 | AppState.view->hitStart;
        Command(kCmdSearchAgain);  // and Search Again goes on after it
    });
    Step([&] {
        ExpectWordShown();
        afterAgain = uint32_t(AppState.Lesson) << 16 | AppState.view->hitStart;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(afterEnter, 0u);
    EXPECT_NE(afterAgain, afterEnter);
}

// The delete key does what Backspace does, in either layout: it takes back
// the letter typed last (after the caret, where the box shows the pattern
// in reading order), or else the character before the caret.
TEST_F(SearchApp, TheDeleteKeyTakesBackWhatBackspaceWould) {
    const struct {
        int layout;
        const char* typed;     // on the desktop keyboard, or null: the box set
        std::u16string after;  // the box after the delete key
    } cases[] = {
        {kKeyboardAlphabetical, "\xD7\x9E\xD7\xA9\xD7\x94", {0x5E9, 0x5DE}},
        {kKeyboardIsraeli, "\xD7\x9E\xD7\xA9\xD7\x94", {0x5E9, 0x5DE}},
        {kKeyboardAlphabetical, nullptr, {0x5D0}},
        {kKeyboardIsraeli, nullptr, {0x5D0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + (c.typed ? " typed" : " set"));
        StartAt(1);
        StoreNumber(u"KeyboardLayout", c.layout);
        HWND dialog = nullptr;
        OpenSearch(&dialog, [this, c](HWND d) {
            SetDlgItemTextW(d, kSearchEditId, c.typed ? u"" : u"\u05D0\u05D1");
            if (c.typed) {
                TypeOnDesktop(c.typed);
                return;
            }
            SendDlgItemMessageW(d, kSearchEditId, EM_SETSEL, 2, 2);
            TapKeys(d, {kDeleteKeyPosition});
        });
        if (c.typed) Step([&] { TapKeys(dialog, {kDeleteKeyPosition}); });
        Step([&] {
            EXPECT_EQ(EditText(dialog), c.after);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(Run(), 0);
    }
}

TEST_F(SearchApp, InReverseModeTheBoxShowsTheStringAsStoredSoOkKeepsIt) {
    StartAt(1);
    StoreNumber(u"Flags", kExplicitFlags | kFlagReverse);
    StoreBytes(u"SearchString", {'a', 'b', 'c', 0});
    HWND dialog = nullptr;
    OpenSearch(&dialog, [&](HWND d) {
        EXPECT_EQ(EditText(d), (std::u16string{0x5D0, 0x5D1, 0x5D2}));
        PostMessageW(d, WM_COMMAND, IDOK, 0);
    });
    Step([&] { EXPECT_EQ(Stored(), "abc"); });
    EXPECT_EQ(Run(), 0);
}

// The bar waits while the dialog is open, all but its input-panel button,
// which the dialog shows for typing.
TEST_F(SearchApp, TheInputPanelButtonStillWorksWhileTheDialogHoldsTheBar) {
    StartAt(1);
    StoreNumber(u"AllowSipInHebrewSearch", 1, kMakerKey);
    HWND dialog = nullptr;
    bool before = false;
    OpenSearch(&dialog, [&](HWND) {
        ASSERT_TRUE(wm::SipButtonShown());
        before = wm::TextInputRequested();
        RECT bar;
        GetWindowRect(AppState.bar, &bar);
        ScriptStep tap;
        tap.kind = ScriptStep::Kind::Tap;
        tap.x = bar.right - 2 - 13;  // the button at the bar's right end
        tap.y = (bar.top + bar.bottom) / 2;
        PlatHeadlessAddStepNext(tap);
    });
    Step([&] {
        EXPECT_NE(wm::TextInputRequested(), before) << "the input-panel button did not answer";
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(AppState.Lesson, 1);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(SearchApp, TheInputPanelButtonFollowsTheMakerOptionAndGoesOnClose) {
    StartAt(1);
    for (uint32_t allow : {0u, 1u}) {
        StoreNumber(u"AllowSipInHebrewSearch", allow, kMakerKey);
        HWND dialog = nullptr;
        bool whileOpen = !allow, afterClose = true;
        OpenSearch(&dialog, [&](HWND d) {
            whileOpen = wm::SipButtonShown();
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        Step([&] { afterClose = wm::SipButtonShown(); });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(whileOpen, allow == 1) << "AllowSipInHebrewSearch " << allow;
        EXPECT_FALSE(afterClose) << "AllowSipInHebrewSearch " << allow;
    }
}

}  // namespace
