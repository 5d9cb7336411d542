// SPDX-License-Identifier: MIT
// Go To Verse, Copy and the history in the running program, from the
// keyboard as the desktop sends the keys: the verse opens at the top,
// selected, and Copy takes it with its citation instead of the article; a
// reference that points nowhere is told and changes nothing; Back and
// Forward walk the jumps.
#include <algorithm>
#include <string>
#include <vector>

#include "../clipboard/clipboard_reading.h"
#include "app/appstate.h"
#include "app/resource_ids.h"
#include "app_fixture.h"
#include "clipboard/plaintext.h"
#include "index/chooser.h"
#include "index/history.h"
#include "index/indexkeys.h"
#include "index/indexview.h"
#include "index/pagenotice.h"
#include "index/versemarks.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/script.h"
#include "platform/sys/uithread.h"
#include "search/options.h"
#include "search/search.h"
#include "shell/language.h"
#include "shell/mainwnd.h"
#include "view/textview.h"

namespace {

using apptest::AppTest;
using cliptest::ClipboardRtf;

constexpr uint32_t kExplicitFlags = 0xD1140044;  // the default with "chosen explicitly"
constexpr uint16_t kRuth3 = 47, kYitro3 = 18;

class GoToApp : public AppTest {
protected:
    void StartAt(uint16_t article) {
        StoreFaceName();
        StoreNumber(u"Lesson", article);
        StoreNumber(u"Flags", kExplicitFlags);
    }
    // Script lines run next, before the steps still waiting.
    static void Press(const std::string& script) {
        std::vector<ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(PlatParseScript(script, &steps, &error)) << error;
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) PlatHeadlessAddStepNext(*it);
    }
};

std::string DesktopText() {
    std::string text;
    if (Backend* backend = PlatCurrentBackend()) backend->get_clipboard_text(backend, &text);
    return text;
}

TEST_F(GoToApp, CtrlGOpensTheVerseSelectedAndCopyTakesItWithItsCitation) {
    StartAt(2);
    Step([] { Press("key CTRL+G\ntype רות ג ג\nkey ENTER\n"); });
    Step([] {
        ASSERT_EQ(AppState.Lesson, kRuth3);
        const TextView* view = AppState.view;
        ASSERT_NE(view, nullptr);
        EXPECT_GT(view->topLine, 0) << "the verse is at the top, below the heading";
        EXPECT_TRUE(view->viewFlags & kViewSelection);
        EXPECT_EQ(AppState.PreviousLesson, 2) << "a jump: the back link returns";
        Press("key CTRL+C\n");
    });
    Step([] {
        const std::string text = DesktopText();
        EXPECT_EQ(text.rfind("ג ורחצת וסכת ושמת", 0), 0u) << text;
        EXPECT_NE(text.find("\n\n(רות ג, ג)\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("\nד "), std::string::npos) << "only the one verse: " << text;
        const std::string rtf = ClipboardRtf();
        EXPECT_NE(rtf.find("\\rtlpar\\qr\\lang1037 "), std::string::npos) << rtf;
        // The citation's letters as \u escapes (each ends at a space of its
        // own): resh, vav, tav, gimel, gimel.
        EXPECT_NE(rtf.find("(\\u1512\\u1493\\u1514  \\u1490 , \\u1490 )\\par"), std::string::npos)
            << rtf;
    });
    Run();
    EXPECT_TRUE(messages.empty());
}

// Shift with the arrows moves the selection's end verse by verse, Shift
// with Page Down a page of verses; Escape drops it and Copy takes the
// article again.
TEST_F(GoToApp, ShiftKeysExtendTheSelectionAndEscapeDropsIt) {
    StartAt(2);
    Step([] {
        Press(
            "key CTRL+G\ntype Exodus 20:2\nkey ENTER\nkey SHIFT+DOWN\nkey SHIFT+DOWN\n"
            "key SHIFT+UP\nkey CTRL+C\n");
    });
    Step([] {
        const std::string text = DesktopText();
        EXPECT_EQ(text.rfind("ב אנכי יהוה", 0), 0u) << text;
        EXPECT_NE(text.find("\n\n(שמות כ, ב–ג)\n"), std::string::npos) << text;
        Press("key SHIFT+PGDN\n");
    });
    Step([] {
        const TextView* view = AppState.view;
        ASSERT_TRUE(view->viewFlags & kViewSelection);
        EXPECT_GT(view->hitEnd - view->hitStart, 600) << "a page of verses";
        Press("key ESC\nkey CTRL+C\n");
    });
    Step([] {
        EXPECT_FALSE(AppState.view->viewFlags & kViewSelection);
        const std::string text = DesktopText();
        EXPECT_EQ(text.rfind("פרשת יתרו ג", 0), 0u) << "the whole article: " << text.substr(0, 80);
    });
    Run();
}

TEST_F(GoToApp, AReferenceThatPointsNowhereIsToldAndThePlaceStays) {
    StartAt(5);
    Step([] { Press("key CTRL+G\ntype Ruth 5:1\nkey ENTER\n"); });
    Step([this] {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, u"The book has no such chapter.");
        EXPECT_EQ(AppState.Lesson, 5);
        Press("type Ruth 9:1\nkey ENTER\nkey ESC\n");
    });
    Step([this] {
        EXPECT_EQ(messages.size(), 2u) << "the dialog stayed open for another try";
        EXPECT_EQ(AppState.Lesson, 5);
        EXPECT_FALSE(AppState.view->viewFlags & kViewSelection);
    });
    Run();
}

// The keyboard picture's delete key takes back the character before the
// caret, as Backspace does, and the reference typed then opens.
TEST_F(GoToApp, ThePicturesDeleteKeyErasesTheCharacterBeforeTheCaret) {
    StartAt(5);
    Step([] { Press("key CTRL+G\ntype Ruth 3:11\n"); });
    Step([] {
        HWND dialog = GetActiveWindow();
        RECT picture{};
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, IDC_GO_TO_PICTURE), &picture));
        const KeyboardPicture& keys = kKeyboardPictures[kKeyboardAlphabetical];
        for (int row = 0; row < kKeyRows; ++row)
            for (int column = 0; column < keys.columns; ++column) {
                const int x = column * kKeyCell + kKeyCell / 2, y = row * kKeyCell + kKeyCell / 2;
                if (KeyPositionIn(keys, x, y) == kDeleteKeyPosition)
                    Press("tap " + std::to_string(picture.left + x) + " " +
                          std::to_string(picture.top + y) + "\n");
            }
    });
    Step([] {
        WCHAR typed[32] = {};
        GetDlgItemTextW(GetActiveWindow(), IDC_GO_TO_EDIT, typed, 32);
        EXPECT_EQ(std::u16string(typed), u"Ruth 3:1");
        Press("key ENTER\n");
    });
    Step([this] {
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(AppState.Lesson, kRuth3);
    });
    Run();
}

// Back and Forward: jumps are noted, Alt+Left and Alt+Right walk them
// both ways, Previous and Next Article note nothing, and the history is
// there again after a restart.
TEST_F(GoToApp, AltArrowsWalkTheJumpsBothWaysAndTheyOutliveARestart) {
    StartAt(2);
    Step([] {
        Press("key CTRL+G\ntype רות ג ג\nkey ENTER\nkey CTRL+G\ntype Exodus 20:2\nkey ENTER\n");
    });
    Step([] {
        ASSERT_EQ(AppState.Lesson, kYitro3);
        Press("key ALT+LEFT\n");
    });
    Step([] {
        EXPECT_EQ(AppState.Lesson, kRuth3);
        EXPECT_GT(AppState.view->topLine, 0) << "back at the place, not the article's top";
        EXPECT_EQ(AppState.PreviousLesson, 2) << "the back link agrees with the history";
        Press("key ALT+LEFT\nkey ALT+LEFT\n");  // the second has nowhere to go
    });
    Step([] {
        EXPECT_EQ(AppState.Lesson, 2);
        Press("key ALT+RIGHT\nkey RIGHT\n");  // Next Article is no jump
    });
    Step([] {
        EXPECT_EQ(AppState.Lesson, kRuth3 + 1);
        EXPECT_EQ(History.backCount, 1);
        EXPECT_EQ(History.forwardCount, 1) << "a step keeps Forward";
    });
    Run();
    const std::u16string stored = StoredText(u"History");
    EXPECT_EQ(stored.substr(0, 4), u"b2:0") << std::string(stored.begin(), stored.end());

    // The next run starts with the same history.
    Step([] {
        EXPECT_EQ(History.backCount, 1);
        Press("key ALT+LEFT\n");
    });
    Step([] { EXPECT_EQ(AppState.Lesson, 2); });
    Run();
}

// A search hit in another article is a jump too: Back returns to the page
// the search started from, Forward to the hit's article.
TEST_F(GoToApp, ASearchHitInAnotherArticleIsNotedInTheHistory) {
    StartAt(2);
    static uint16_t hit = 0;
    Step([] { Press("command 116\ntype משה\ncommand 1\n"); });
    Step([] {
        hit = AppState.Lesson;
        ASSERT_NE(hit, 2) << "the word is not on the title page";
        EXPECT_EQ(History.backCount, 1);
        Press("key ALT+LEFT\n");
    });
    Step([] {
        EXPECT_EQ(AppState.Lesson, 2);
        Press("key ALT+RIGHT\n");
    });
    Step([] { EXPECT_EQ(AppState.Lesson, hit); });
    Run();
}

// Links from the keyboard: Tab and Shift+Tab move the focus frame over the
// page's links, Enter follows the focused one.
TEST_F(GoToApp, TabFocusesTheLinksAndEnterFollowsTheFocusedOne) {
    StartAt(3);  // the contents: a link to each article from 4 on
    Step([] { Press("key TAB\nkey TAB\nkey SHIFT+TAB\n"); });
    Step([] {
        EXPECT_EQ(FocusedLinkTarget(AppState.view), 4) << "back on the first link";
        Press("key SHIFT+TAB\nkey TAB\nkey TAB\nkey ENTER\n");
    });
    Step([] {
        EXPECT_EQ(AppState.Lesson, 5) << "the second link";
        EXPECT_EQ(AppState.view->focusedLink, 0) << "a new page starts without a focus";
    });
    Run();
}

// The page's context menu: it opens on Shift+F10 (selecting the verse at
// the top when nothing is selected); Copy Verse leaves the citation out,
// Search for This Word finds the selection's first word.
TEST_F(GoToApp, ThePageMenuCopiesTheVerseAndSearchesItsFirstWord) {
    StartAt(kRuth3);
    Step([] { Press("key SHIFT+F10\nkey ESC\n"); });
    Step([this] {
        EXPECT_TRUE(AppState.view->viewFlags & kViewSelection) << "Ruth 3:1 at the top, selected";
        Command(IDM_COPY_VERSE);
    });
    Step([this] {
        const std::string text = DesktopText();
        EXPECT_EQ(text.rfind("א ותאמר לה נעמי", 0), 0u) << text;
        EXPECT_EQ(text.find("(רות"), std::string::npos) << "no citation: " << text;
        Command(IDM_SEARCH_WORD);
    });
    Step([] {
        const TextView* view = AppState.view;
        EXPECT_FALSE(view->viewFlags & kViewSelection) << "the hit is shown instead";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(AppState.SearchString)), "yoa{f")
            << "the letter codes of ותאמר, stored last letter first";
    });
    Run();
}

// The right button and the Menu key open the same menu (Down and Enter
// take its first item, Copy Verse): a right click on the verse clicked,
// the key on the verse at the top; a right click outside the page, on the
// bar, opens nothing.
TEST_F(GoToApp, TheRightButtonAndTheMenuKeyOpenThePageMenuOverThePage) {
    const struct {
        const char* ask;
        const char* copied;  // how the clipboard's text begins, or empty
    } cases[] = {
        {"click right 200 160", "ב ועתה הלא בעז"},
        {"key APPS", "א ותאמר לה נעמי"},
        {"click right 150 628", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ask);
        StartAt(kRuth3);
        Step([&c] {
            const std::string empty;
            PlatCurrentBackend()->set_clipboard(PlatCurrentBackend(), &empty, nullptr);
            Press(std::string(c.ask) + "\nkey DOWN\nkey ENTER\n");
        });
        Step([&c] {
            const std::string text = DesktopText();
            if (*c.copied)
                EXPECT_EQ(text.rfind(c.copied, 0), 0u) << text;
            else
                EXPECT_EQ(text, "");
        });
        Run();
    }
}

// The mouse selects: a double click the word under it (without turning
// the page, as its first tap alone would), a third click that word's
// verse, a drag the verses it passes over; Copy takes what is selected.
TEST_F(GoToApp, DoubleAndTripleClicksAndADragSelectWithoutTurningThePage) {
    StartAt(kRuth3);
    static uint16_t top = 0;
    Step([] {
        top = AppState.view->topLine;
        Press("tap 300 160\ntap 300 160\nkey CTRL+C\n");
    });
    Step([] {
        EXPECT_EQ(AppState.view->topLine, top) << "the page stayed";
        EXPECT_EQ(DesktopText(), "מדעתנו\n\n(רות ג, ב)\n") << "the word and its citation";
        Press("tap 300 160\nkey CTRL+C\n");
    });
    Step([] {
        const std::string text = DesktopText();
        EXPECT_EQ(text.rfind("ב ועתה הלא בעז", 0), 0u) << "the whole verse: " << text;
        EXPECT_NE(text.find("הלילה:\n\n(רות ג, ב)"), std::string::npos) << text;
        EXPECT_EQ(AppState.view->topLine, top);
        Press("key ESC\ndrag 200 165 300 240\nkey CTRL+C\n");
    });
    Step([] {
        EXPECT_EQ(AppState.view->topLine, top) << "a drag does not turn the page";
        const std::string text = DesktopText();
        EXPECT_EQ(text.rfind("ב ועתה", 0), 0u) << text;
        EXPECT_NE(text.find("(רות ג, ב–"), std::string::npos) << "a range of verses: " << text;
    });
    Run();
}

// A drag within one verse selects the characters between its two points,
// whichever way it goes and across the verse's lines, and Copy takes
// exactly them with the citation; a drag back to where it began selects
// nothing. (Ruth 3:2 is two lines at the top of the page: its first ends
// in את-גרן, its second is השערים הלילה:.)
TEST_F(GoToApp, ADragWithinAVerseSelectsTheCharactersBetweenItsPoints) {
    const struct {
        const char* drag;
        const char* copied;  // the clipboard's text before the citation
    } cases[] = {
        // From the space before הלא into the second line, between its words.
        {"drag 380 160 360 185", "הלא בעז מדעתנו אשר היית את-נערותיו הנה-הוא זרה את-גרן השערים"},
        {"drag 360 185 380 160", "הלא בעז מדעתנו אשר היית את-נערותיו הנה-הוא זרה את-גרן השערים"},
        // Inside one line, from the middle of a word to the middle of another.
        {"drag 300 160 200 160", "עתנו אשר היית א"},
        // Past the second line's end: to the verse's end.
        {"drag 380 160 150 185",
         "הלא בעז מדעתנו אשר היית את-נערותיו הנה-הוא זרה את-גרן השערים הלילה:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag);
        StartAt(kRuth3);
        Step([&c] { Press(std::string(c.drag) + "\nkey CTRL+C\n"); });
        Step([&c] { EXPECT_EQ(DesktopText(), std::string(c.copied) + "\n\n(רות ג, ב)\n"); });
        Run();
    }
    // Out and back to the point where it began: nothing is selected.
    StartAt(kRuth3);
    Step([this] {
        const HWND main = MainWindow();
        const auto at = [main](int x, int y) {
            POINT p{x, y};
            ScreenToClient(main, &p);
            return MAKELPARAM(p.x, p.y);
        };
        // wParam 1: the left button held.
        PostMessageW(main, WM_LBUTTONDOWN, 1, at(300, 160));
        PostMessageW(main, WM_MOUSEMOVE, 1, at(360, 160));
        PostMessageW(main, WM_MOUSEMOVE, 1, at(300, 160));
        PostMessageW(main, WM_LBUTTONUP, 0, at(300, 160));
    });
    Step([] { EXPECT_FALSE(AppState.view->viewFlags & kViewSelection); });
    Run();
}

// A maqaf joins two words and bounds each: a double click selects one of
// them, and Search for This Word looks for that one (Ruth 3:2's
// את-נערותיו and הנה-הוא on its first line).
TEST_F(GoToApp, AMaqafBoundsTheWordADoubleClickSelects) {
    const struct {
        int x;
        const char* word;
    } cases[] = {{170, "נערותיו"}, {125, "הנה"}, {105, "הוא"}, {25, "גרן"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        StartAt(kRuth3);
        Step([&c] {
            const std::string at = std::to_string(c.x) + " 160\n";
            Press("tap " + at + "tap " + at + "key CTRL+C\n");
        });
        Step([&c] { EXPECT_EQ(DesktopText(), std::string(c.word) + "\n\n(רות ג, ב)\n"); });
        Run();
    }
    // Search for This Word on the second word of הנה-הוא.
    StartAt(kRuth3);
    Step([] { Press("tap 105 160\ntap 105 160\n"); });
    Step([this] { Command(IDM_SEARCH_WORD); });
    Step([] {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(AppState.SearchString)), "afe")
            << "the letter codes of הוא, stored last letter first";
    });
    Run();
}

// The mouse's side buttons walk the history as Alt+Left and Alt+Right do.
TEST_F(GoToApp, TheSideButtonsGoBackAndForward) {
    StartAt(2);
    Step([] { Press("key CTRL+G\ntype רות ג ג\nkey ENTER\nclick back 200 300\n"); });
    Step([] {
        EXPECT_EQ(AppState.Lesson, 2);
        Press("click forward 200 300\n");
    });
    Step([] { EXPECT_EQ(AppState.Lesson, kRuth3); });
    Run();
}

// Back and Forward in the Go menu, tapped where the open menu shows them:
// greyed while the history has nowhere to go that way.
TEST_F(GoToApp, TheGoMenusBackAndForwardWalkTheHistoryAndGreyWhenThereIsNone) {
    const auto greyed = [](UINT command) {
        return (GetMenuState(GetGoMenu(), command, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    const auto tap = [](UINT command) {
        POINT at{};
        ASSERT_TRUE(OpenMenuItemPoint(command, &at)) << "no row for " << command;
        Press("tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n");
    };
    StartAt(2);
    Step([] { Press("key F10\n"); });
    Step([&] {
        EXPECT_TRUE(greyed(IDM_HISTORY_BACK));
        EXPECT_TRUE(greyed(IDM_HISTORY_FORWARD));
        Press("key ESC\nkey CTRL+G\ntype רות ג ג\nkey ENTER\nkey F10\n");
    });
    Step([&] {
        EXPECT_FALSE(greyed(IDM_HISTORY_BACK));
        EXPECT_TRUE(greyed(IDM_HISTORY_FORWARD));
        tap(IDM_HISTORY_BACK);
    });
    Step([] {
        EXPECT_EQ(AppState.Lesson, 2);
        Press("key F10\n");
    });
    Step([&] {
        EXPECT_TRUE(greyed(IDM_HISTORY_BACK));
        EXPECT_FALSE(greyed(IDM_HISTORY_FORWARD));
        tap(IDM_HISTORY_FORWARD);
    });
    Step([] { EXPECT_EQ(AppState.Lesson, kRuth3); });
    Run();
}

// Bookmark This Verse: the page's top verse (or the selection's) is
// bookmarked, a notice over the page says so, and the bookmarks outlive a
// restart in their own setting, apart from the article bookmarks; a
// damaged setting keeps its readable lines.
TEST_F(GoToApp, TheTopVerseIsBookmarkedToldAndKeptAcrossARestart) {
    StartAt(kRuth3);
    StoreBytes(u"Bookmarks", {5, 0, 0, 0});
    Step([this] { Command(IDM_BOOKMARK_VERSE); });
    Step([this] {
        ASSERT_EQ(VerseBookmarks.size(), 1u);
        EXPECT_EQ(VerseBookmarks[0].verse, (VerseRef{kVolumeRuth, 3, 1}));
        EXPECT_NE(CurrentPageNotice().find(u"Ruth 3:1"), std::u16string::npos)
            << std::string(CurrentPageNotice().begin(), CurrentPageNotice().end());
        EXPECT_EQ(AppState.bookmarkCount, 1) << "the article bookmarks are left alone";
        Command(IDM_BOOKMARK_VERSE);
    });
    Step([] {
        EXPECT_EQ(VerseBookmarks.size(), 1u) << "a second time adds nothing";
        EXPECT_NE(CurrentPageNotice().find(u"Already"), std::u16string::npos);
        // Another page, with the selection cleared: its top verse is taken.
        Press("key ESC\nkey PGDN\n");
    });
    Step([this] { Command(IDM_BOOKMARK_VERSE); });
    Step([] {
        ASSERT_EQ(VerseBookmarks.size(), 2u);
        EXPECT_FALSE(VerseBookmarks[1].verse == (VerseRef{kVolumeRuth, 3, 1}));
        RenameVerseBookmark(0, u"גורן");
    });
    Run();
    EXPECT_EQ(StoredText(u"VerseBookmarks").substr(0, 13), u"3.3.1 גורן\n3.");
    EXPECT_EQ(StoredBytes(u"Bookmarks"), (std::vector<uint8_t>{5, 0, 0, 0}));

    Step([] {
        ASSERT_EQ(VerseBookmarks.size(), 2u);
        EXPECT_EQ(VerseBookmarks[0].note, u"גורן");
        RemoveVerseBookmark(1);
        RemoveVerseBookmark(0);
    });
    Run();
    EXPECT_TRUE(HasValue(u"VerseBookmarks")) << "the emptied list is stored";
    EXPECT_EQ(StoredText(u"VerseBookmarks"), u"");
}

TEST_F(GoToApp, ADamagedSettingKeepsItsReadableBookmarks) {
    StartAt(kRuth3);
    StoreText(u"VerseBookmarks", u"3.3.3 kept\n7.7.7 nothing\n1.20.2");
    Step([] {
        ASSERT_EQ(VerseBookmarks.size(), 2u);
        EXPECT_EQ(VerseBookmarks[0].note, u"kept");
        EXPECT_EQ(VerseBookmarks[1].verse, (VerseRef{kVolumeExodus, 20, 2}));
    });
    Run();
    EXPECT_EQ(StoredText(u"VerseBookmarks"), u"3.3.3 kept\n1.20.2");
}

TEST_F(GoToApp, WithoutVerseBookmarksTheSettingIsNotWritten) {
    StartAt(kRuth3);
    Step([] {});
    Run();
    EXPECT_FALSE(HasValue(u"VerseBookmarks"));
}

// The index lists the verse bookmarks after the article bookmarks, under
// the same heading; choosing one opens its verse as a jump.
TEST_F(GoToApp, TheIndexListsTheVerseBookmarksAndOpensThem) {
    StartAt(2);
    StoreText(u"VerseBookmarks", u"3.3.3 note");
    Step([] { Press("command 119\nkey HOME\nkey DOWN\nkey ENTER\n"); });
    Step([] {
        ASSERT_EQ(AppState.Lesson, kRuth3);
        EXPECT_GT(AppState.view->topLine, 0) << "the verse is at the top, below the heading";
        EXPECT_TRUE(AppState.view->viewFlags & kViewSelection);
        EXPECT_EQ(History.backCount, 1) << "a jump";
    });
    Run();
}

// Delete on a verse bookmark's row in the index removes it; on another
// row it removes nothing.
TEST_F(GoToApp, DeleteInTheIndexRemovesTheMarkedVerseBookmark) {
    StartAt(2);
    StoreText(u"VerseBookmarks", u"3.3.3 first\n1.20.2 second");
    Step([] { Press("command 119\nkey HOME\nkey DELETE\nkey DOWN\nkey DELETE\n"); });
    Step([] {
        ASSERT_EQ(VerseBookmarks.size(), 1u) << "the heading's row removes nothing";
        EXPECT_EQ(VerseBookmarks[0].note, u"second");
        Press("key ENTER\n");
    });
    Step([] { EXPECT_EQ(AppState.Lesson, 18) << "the mark is on the row that took its place"; });
    Run();
    EXPECT_EQ(StoredText(u"VerseBookmarks"), u"1.20.2 second");
}

// Where verse bookmark row `row` of the open index is, in the index
// dialog's client pixels; false when it is not painted.
bool VerseRowFrame(int32_t row, RECT* frame) {
    const IndexView* view = ChooseSectionRecord.view;
    for (uint16_t i = 0; view && i < view->lineCount; ++i)
        if (VerseMarkOfLine(view->lines[i]) == row) return IndexMarkFrame(view, i, frame);
    return false;
}

// Whether the index shows anything left of verse bookmark row `row`'s
// citation, where its note goes.
bool InkLeftOfVerseRow(int32_t row) {
    const IndexView* view = ChooseSectionRecord.view;
    RECT frame{};
    if (!VerseRowFrame(row, &frame)) return false;
    int32_t citation = view->x + view->width;
    for (uint16_t i = 0; i < view->lineCount; ++i)
        if (VerseMarkOfLine(view->lines[i]) == row) citation = view->lines[i].x;
    HDC dc = GetDC(ChooseSectionRecord.dialog);
    bool ink = false;
    for (int y = frame.top + 2; y < frame.bottom - 2; ++y)
        for (int x = view->x + 2; x < citation - 2; ++x)
            ink |= GetPixel(dc, x, y) != RGB(255, 255, 255);
    ReleaseDC(ChooseSectionRecord.dialog, dc);
    return ink;
}

// F2 on a verse bookmark's row in the index edits its note in a small
// dialog: the note is kept as typed (Hebrew or Latin), left without its
// control characters or cut at 200 characters with a message saying so,
// or taken away when emptied; the row then shows it beside the citation.
TEST_F(GoToApp, F2InTheIndexSetsTheMarkedVerseBookmarksNote) {
    const std::u16string longNote(250, u'א');
    const struct {
        std::u16string typed;
        std::u16string kept;
        bool told;  // a message box said what was changed
    } cases[] = {
        {u"Boaz at the threshing floor — בגרן", u"Boaz at the threshing floor — בגרן", false},
        {u"line\none\ttab\x01", u"lineonetab", true},
        {longNote, longNote.substr(0, kVerseNoteLimit), true},
        {u"", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kept.begin(), c.kept.end()));
        messages.clear();
        StartAt(2);
        StoreText(u"VerseBookmarks", u"3.3.3 old");
        Step([] { Press("command 119\nkey HOME\nkey DOWN\nkey F2\n"); });
        Step([&c] {
            HWND edit = GetFocus();
            ASSERT_EQ(GetDlgCtrlID(edit), IDC_VERSE_NOTE_EDIT) << "the note dialog has the keys";
            WCHAR shown[16] = {};
            GetWindowTextW(edit, shown, 16);
            EXPECT_EQ(std::u16string(shown), u"old");
            SetWindowTextW(edit, c.typed.c_str());
            Press("key ENTER\n");
        });
        Step([&c, this] {
            ASSERT_EQ(VerseBookmarks.size(), 1u);
            EXPECT_EQ(VerseBookmarks[0].note, c.kept);
            EXPECT_EQ(messages.size(), c.told ? 1u : 0u);
            EXPECT_EQ(InkLeftOfVerseRow(0), !c.kept.empty()) << "the row shows its note";
            Press("key ESC\n");
        });
        Run();
        EXPECT_EQ(StoredText(u"VerseBookmarks"), c.kept.empty() ? u"3.3.3" : u"3.3.3 " + c.kept);
    }
}

// The screen columns of the open index that verse bookmark row 0 inks,
// inside the list (not its scroll bar), left to right.
std::vector<bool> InkedColumnsOfVerseRow() {
    const ChooseSectionState& s = ChooseSectionRecord;
    RECT frame{};
    std::vector<bool> inked;
    if (!VerseRowFrame(0, &frame)) return inked;
    POINT a{s.list.left, frame.top}, b{s.list.right, frame.bottom};
    ClientToScreen(s.dialog, &a);
    ClientToScreen(s.dialog, &b);
    const PlatSurface& screen = PlatHeadlessScreen();
    inked.assign(screen.width, false);
    for (int y = std::min(a.y, b.y) + 2; y < std::max(a.y, b.y) - 2; ++y)
        for (int x = std::min(a.x, b.x) + 2; x < std::max(a.x, b.x) - 2; ++x)
            if ((screen.pixels[size_t(y) * screen.width + x] & 0xFFFFFF) != 0xFFFFFF)
                inked[size_t(x)] = true;
    return inked;
}

// A verse bookmark's row reads its citation first, then its note, in
// either interface language: the rows read right to left, so the note's
// ink lies wholly left of the citation's (and its icon's) on the screen,
// also when the Hebrew interface mirrors the dialog.
TEST_F(GoToApp, AVerseBookmarksNoteIsLeftOfItsCitationInBothLanguages) {
    const LANGID languages[] = {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL)};
    for (const LANGID language : languages) {
        for (const std::u16string note : {u"גורן", u"Sabbath"}) {
            SCOPED_TRACE(std::to_string(language) + " " + std::string(note.begin(), note.end()));
            std::vector<bool> shown[2];  // without the note, with it
            for (int withNote = 0; withNote < 2; ++withNote) {
                StartAt(2);
                ApplyInterfaceLanguage(language);
                StoreText(u"VerseBookmarks", withNote ? u"3.3.3 " + note : u"3.3.3");
                Step([] { Press("command 119\nkey HOME\n"); });
                Step([&shown, withNote] {
                    shown[withNote] = InkedColumnsOfVerseRow();
                    Press("key ESC\n");
                });
                Run();
            }
            ApplyInterfaceLanguage(languages[0]);
            ASSERT_FALSE(shown[0].empty()) << "the row is in sight";
            ASSERT_EQ(shown[0].size(), shown[1].size());
            int citationLeft = -1, noteLeft = -1, noteRight = -1;
            for (int x = 0; x < static_cast<int>(shown[0].size()); ++x) {
                if (shown[0][x] && citationLeft < 0) citationLeft = x;
                if (shown[1][x] && !shown[0][x]) {
                    if (noteLeft < 0) noteLeft = x;
                    noteRight = x;
                }
            }
            ASSERT_GE(citationLeft, 0) << "the citation is drawn";
            ASSERT_GE(noteLeft, 0) << "the note is drawn";
            EXPECT_LT(noteRight, citationLeft)
                << "note " << noteLeft << "-" << noteRight << ", citation from " << citationLeft;
        }
    }
}

// After a change to a verse bookmark the index is laid out again as it
// was: its rows where they were (not narrower, beside what the old rows
// left) and the list not scrolled away to the current article.
TEST_F(GoToApp, TheIndexKeepsItsPlaceAndWidthWhenAVerseBookmarkChanges) {
    StartAt(kRuth3);
    StoreText(u"VerseBookmarks", u"3.3.3\n1.20.2");
    static int32_t rowX = 0;
    Step([] { Press("command 119\nkey HOME\nkey DOWN\n"); });
    Step([] {
        const IndexView* view = ChooseSectionRecord.view;
        for (uint16_t i = 0; i < view->lineCount; ++i)
            if (VerseMarkOfLine(view->lines[i]) == 1) rowX = view->lines[i].x;
        Press("key DELETE\n");
    });
    Step([] {
        const IndexView* view = ChooseSectionRecord.view;
        RECT frame{};
        ASSERT_TRUE(VerseRowFrame(0, &frame)) << "the bookmarks are still in sight";
        for (uint16_t i = 0; i < view->lineCount; ++i) {
            if (VerseMarkOfLine(view->lines[i]) == 0) {
                EXPECT_EQ(view->lines[i].x, rowX);
            }
        }
        Press("key ESC\n");
    });
    Run();
}

// A verse bookmark's row has a menu (the right button marks the row and
// opens it): Edit Note opens the note dialog, Remove Bookmark removes it.
TEST_F(GoToApp, AVerseBookmarksRowMenuEditsItsNoteAndRemovesIt) {
    StartAt(2);
    StoreText(u"VerseBookmarks", u"3.3.3\n1.20.2");
    const auto rightClick = [](int32_t row, const char* then) {
        RECT frame{};
        ASSERT_TRUE(VerseRowFrame(row, &frame));
        POINT at{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
        ClientToScreen(ChooseSectionRecord.dialog, &at);
        Press("click right " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n" + then);
    };
    Step([] { Press("command 119\nkey HOME\n"); });
    Step([&] { rightClick(1, "key DOWN\nkey ENTER\n"); });
    Step([] {
        HWND edit = GetFocus();
        ASSERT_EQ(GetDlgCtrlID(edit), IDC_VERSE_NOTE_EDIT);
        Press("type נוסח\nkey ENTER\n");
    });
    Step([&] {
        ASSERT_EQ(VerseBookmarks.size(), 2u);
        EXPECT_EQ(VerseBookmarks[1].note, u"נוסח") << "the row clicked, not the one marked";
        EXPECT_TRUE(InkLeftOfVerseRow(1));
        EXPECT_FALSE(InkLeftOfVerseRow(0));
        rightClick(0, "key DOWN\nkey DOWN\nkey ENTER\n");
    });
    Step([] {
        ASSERT_EQ(VerseBookmarks.size(), 1u);
        EXPECT_EQ(VerseBookmarks[0].verse, (VerseRef{kVolumeExodus, 20, 2}));
        Press("key ESC\n");
    });
    Run();
}

}  // namespace
