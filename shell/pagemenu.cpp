// SPDX-License-Identifier: MIT
// The page's context menu (see pagemenu.h).
#include "shell/pagemenu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/uistring.h"
#include "clipboard/selection.h"
#include "content/records.h"
#include "content/verses.h"
#include "index/navigation.h"
#include "index/pagenotice.h"
#include "index/versemarks.h"
#include "search/search.h"
#include "shell/language.h"
#include "shell/mainwnd.h"
#include "view/selection.h"
#include "view/textview.h"

namespace {

// Opens the menu with its top left corner at `corner` (screen pixels).
void OpenPageMenu(HWND window, POINT corner) {
    TextView* view = AppState.view;
    if (!view) return;
    // The repaint is asked for before the menu opens, so the reader can see which verse the
    // commands will act on. When nothing could be selected the menu still opens.
    if (!(view->viewFlags & kViewSelection) && ExtendSelection(view, 0))
        RepaintView(window, kPaintAll);
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    const struct {
        UINT command;
        UINT text;
        const WCHAR* english;
    } items[] = {
        {IDM_COPY_VERSE, IDS_MENU_COPY_VERSE, u"Copy Verse"},
        {IDM_COPY_WITH_CITATION, IDS_MENU_COPY_WITH_CITATION, u"Copy with Citation"},
        {IDM_BOOKMARK_VERSE, IDS_MENU_BOOKMARK_VERSE, u"Bookmark This Verse"},
        {IDM_SEARCH_WORD, IDS_MENU_SEARCH_WORD, u"Search for This Word"},
        {IDM_GO_TO, IDS_MENU_GO_TO, u"Go To Verse..."},
    };
    for (const auto& item : items)
        AppendMenuW(menu, MF_STRING, item.command, LoadUiString(item.text, item.english).text);
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of sending WM_COMMAND itself. The menu can therefore be destroyed before the command runs.
    const BOOL chosen =
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN, corner.x, corner.y, window, nullptr);
    DestroyMenu(menu);
    // The choice takes the window's ordinary WM_COMMAND path, with the id in the low word and a
    // zero high word as for a menu bar pick. Go To Verse depends on this, since
    // DispatchPageMenuCommand does not answer it.
    if (chosen > 0) SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
}

}  // namespace

void ShowPageMenu(HWND window) {
    TextView* view = AppState.view;
    if (!view) return;
    // A quarter of the way into the page: a view at (0, 40) of 400 by 600 pixels gives the client
    // point (100, 190), which is then turned into screen pixels as OpenPageMenu expects.
    POINT corner{view->x + view->width / 4, view->y + view->height / 4};
    ClientToScreen(window, &corner);
    OpenPageMenu(window, corner);
}

void ShowPageMenuAt(HWND window, LPARAM at) {
    TextView* view = AppState.view;
    if (!view) return;
    // The second test also catches a -1 that was widened from 32 bits without its sign
    // (0xFFFFFFFF), which differs from LPARAM(-1) where LPARAM has 64 bits.
    if (at == LPARAM(-1) || (LOWORD(at) == 0xFFFF && HIWORD(at) == 0xFFFF)) {
        ShowPageMenu(window);
        return;
    }
    // The casts to SHORT keep the sign: on a monitor left of the primary one, a low word of 0xFF38
    // is x = -200, not 65336.
    const POINT screen{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
    POINT client = screen;
    ScreenToClient(window, &client);
    const RECT page{view->x, view->y, view->x + view->width, view->y + view->height};
    if (!PtInRect(&page, client)) return;
    // A right click outside the selection acts on the verse clicked.
    const LineEntry* line = PageLineAt(view, client.y);
    // Tests whether the clicked line overlaps the half-open range hitStart..hitEnd. A line at
    // offset 100 with length 20 ends at 120, so a selection starting at 120 does not touch it.
    // Only the line counts, not the x position: a click anywhere along a partly selected line
    // keeps the selection.
    const bool inSelection = line && (view->viewFlags & kViewSelection) &&
                             uint32_t(line->offset) + line->length > view->hitStart &&
                             line->offset < view->hitEnd;
    // The same y passed twice makes a drag of no height, so only the clicked place is selected. If
    // that selects nothing, OpenPageMenu still makes a selection when there is none.
    if (!inSelection && SelectVersesAtPoints(view, client.y, client.y))
        RepaintView(window, kPaintAll);
    OpenPageMenu(window, screen);
}

namespace {

// The verse the selection starts in; without a selection the first verse
// that starts on the page is selected first.
bool SelectedVerse(HWND window, TextView* view, VerseRef* verse) {
    if (!view || !view->text) return false;
    if (!(view->viewFlags & kViewSelection)) {
        if (!ExtendSelection(view, 0)) return false;
        RepaintView(window, kPaintAll);
    }
    const std::vector<VerseRecord> verses = ListVerses(view->text, TextLength(view->text));
    VerseRecord record;
    // Only the start of the selection is looked up, so one that spans several verses yields its
    // first. `*verse` is written on success alone; callers must not read it after false.
    if (!VerseAt(verses, view->hitStart, &record)) return false;
    *verse = record.verse;
    return true;
}

// Bookmarks the verse and says so over the page (or that it was there).
void BookmarkVerse(HWND window, TextView* view) {
    VerseRef verse;
    if (!SelectedVerse(window, view, &verse)) return;
    const bool added = AddVerseBookmark(verse);
    const bool hebrew = HebrewInterface();
    const ReferenceRange range{verse, verse};
    // The formatters take a range, so a single verse is passed as a range that starts and ends on
    // itself.
    const std::u16string citation =
        hebrew ? FormatCitation(range) : FormatReference(range, kReferenceEnglish, kNumeralsDigits);
    std::u16string text =
        added ? LoadUiString(IDS_VERSE_BOOKMARKED, u"Bookmark added: %1").text
              : LoadUiString(IDS_VERSE_BOOKMARKED_ALREADY, u"Already bookmarked: %1").text;
    const size_t at = text.find(u"%1");
    // The placeholder is searched for rather than assumed to be at the end, so a translation may
    // put it anywhere; a text without it is shown as it stands.
    if (at != std::u16string::npos) text.replace(at, 2, citation);
    ShowPageNotice(window, text, hebrew);
}

}  // namespace

// Returns 1 for its own commands even when there was no view or verse to act on, so 0 means only
// that the command belongs to someone else, as IDM_GO_TO does.
int DispatchPageMenuCommand(HWND window, UINT command) {
    TextView* view = AppState.view;
    switch (command) {
    case IDM_COPY_VERSE:
    case IDM_COPY_WITH_CITATION:
        if (view)
            CopySelection(view, 0, command == IDM_COPY_VERSE ? kWithoutCitation : kWithCitation);
        return 1;
    case IDM_BOOKMARK_VERSE:
        BookmarkVerse(window, view);
        return 1;
    case IDM_SEARCH_WORD: {
        // The search takes its string in the order the page stores Hebrew:
        // the word's last letter first.
        std::u16string word = view ? SelectionFirstWord(view) : std::u16string();
        std::reverse(word.begin(), word.end());
        // With no word found, the search text is left alone and no search starts. Otherwise the
        // conversion must come first, because SearchAgain is given no string of its own.
        if (!word.empty()) {
            ConvertSearchText(word.c_str());
            SearchAgain(window);
        }
        return 1;
    }
    default:
        return 0;
    }
}
