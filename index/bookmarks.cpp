// SPDX-License-Identifier: MIT
// Bookmarks: adding, removing (after asking) and listing whole articles.
#include "index/bookmarks.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/appstate.h"
#include "app/uistring.h"
#include "platform/api/windows.h"

namespace {

// The longest list a 16-bit count can describe with its 0 entry.
constexpr uint32_t kMaxBookmarks = 0xFFFE;

// The English texts of the question; the buttons' names one a line.
constexpr char16_t kRemoveQuestion[] = u"Remove the bookmark?";
constexpr char16_t kBookmarkCaption[] = u"Bookmark";
constexpr char16_t kButtonNames[] = u"Remove\nKeep\nRemove, and don't ask again";

// Asks before a bookmark goes: Remove, Keep (which Escape and closing the
// box answer too) or Remove, and don't ask again.
int AskBeforeRemoving() {
    UiString names = LoadUiString(IDS_BOOKMARK_BUTTONS, kButtonNames);
    MSGBOXBUTTONW buttons[] = {
        {IDYES, names.text}, {IDCANCEL, nullptr}, {IDC_BOOKMARK_REMOVE_ALWAYS, nullptr}};
    // Each newline ends a name: the next button's begins after it.
    size_t next = 1;
    for (WCHAR* c = names.text; *c && next < std::size(buttons); ++c) {
        if (*c != u'\n') continue;
        *c = 0;
        buttons[next++].text = c + 1;
    }
    for (MSGBOXBUTTONW& b : buttons)
        if (!b.text) b.text = u"";
    return MessageBoxButtonsW(AppState.mainWindow,
                              LoadUiString(IDS_REMOVE_BOOKMARK, kRemoveQuestion).text,
                              LoadUiString(IDS_BOOKMARK, kBookmarkCaption).text, 0, buttons,
                              static_cast<UINT>(std::size(buttons)));
}

}  // namespace

// Takes ownership of block, which must come from malloc: it is either freed here or kept as the
// list for FreeBookmarks to free. The old list goes first, so a null block leaves no bookmarks.
void TakeStoredBookmarks(void* block, uint32_t size) {
    FreeBookmarks();
    if (!block) return;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    uint32_t entries = size / 2;
    // One entry beyond the maximum is looked at, so that the 0 after a full list is still found.
    // An odd last byte is ignored: size 7 gives 3 entries.
    if (entries > kMaxBookmarks + 1) entries = kMaxBookmarks + 1;
    uint32_t count = 0;
    while (count < entries && (bytes[2 * count] | bytes[2 * count + 1]) != 0) ++count;
    // With 0xFFFF nonzero entries, count drops to 0xFFFE, the block is kept, and its last entry is
    // overwritten by the closing 0.
    if (count > kMaxBookmarks) count = kMaxBookmarks;

    uint16_t* list;
    if (count < entries) {
        // The block holds its 0 entry: keep it in place as the list.
        list = static_cast<uint16_t*>(block);
    } else {
        // No 0 entry: the list is the stored entries and a 0 after them.
        list = static_cast<uint16_t*>(malloc((count + 1) * sizeof(uint16_t)));
        if (!list) {
            free(block);
            return;
        }
        memcpy(list, bytes, count * sizeof(uint16_t));
        free(block);
        // The block is gone, so the loop below must read from the copy. Converting in place works
        // because each entry's two bytes are read before it is written.
        bytes = reinterpret_cast<uint8_t*>(list);
    }
    // Stored little-endian; read byte-wise so the list is in host order.
    for (uint32_t i = 0; i < count; ++i)
        list[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    list[count] = 0;
    AppState.bookmarks = list;
    AppState.bookmarkCount = static_cast<uint16_t>(count);
}

void FreeBookmarks() {
    free(AppState.bookmarks);
    AppState.bookmarks = nullptr;
    AppState.bookmarkCount = 0;
}

// Lesson 0 never counts as bookmarked, since 0 ends the list.
int IsBookmarked() {
    const uint16_t* list = AppState.bookmarks;
    if (!list || AppState.Lesson == 0) return 0;
    for (uint32_t i = 0; i < AppState.bookmarkCount && list[i] != 0; ++i)
        if (list[i] == AppState.Lesson) return 1;
    return 0;
}

// Returns the new count, 1 if the article was already there, or 0 if nothing could be added.
int AddBookmark() {
    if (AppState.Lesson == 0) return 0;
    if (IsBookmarked()) return 1;
    const uint32_t count = AppState.bookmarks ? AppState.bookmarkCount : 0;
    if (count >= kMaxBookmarks) return 0;
    // Room for the new entry and the closing 0. The old list is freed only after the copy, so a
    // failed allocation leaves it intact.
    uint16_t* list = static_cast<uint16_t*>(malloc((count + 2) * sizeof(uint16_t)));
    if (!list) return 0;
    if (count) memcpy(list, AppState.bookmarks, count * sizeof(uint16_t));
    free(AppState.bookmarks);
    list[count] = AppState.Lesson;
    list[count + 1] = 0;
    AppState.bookmarks = list;
    AppState.bookmarkCount = static_cast<uint16_t>(count + 1);
    return AppState.bookmarkCount;
}

// Closes the gaps in place, keeping the order: 3, 7, 9 with Lesson 7 becomes 3, 9, 0 and count 2.
void RemoveBookmark() {
    uint16_t* list = AppState.bookmarks;
    if (!list) return;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < AppState.bookmarkCount && list[i] != 0; ++i)
        if (list[i] != AppState.Lesson) list[kept++] = list[i];
    list[kept] = 0;
    AppState.bookmarkCount = static_cast<uint16_t>(kept);
}

void ToggleBookmark(int bookmarked) {
    if (!bookmarked) {
        AddBookmark();
        return;
    }
    if (!(AppState.bookmarkPromptFlags & kBookmarkDontAsk)) {
        const int answer = AskBeforeRemoving();
        if (answer == IDC_BOOKMARK_REMOVE_ALWAYS)
            AppState.bookmarkPromptFlags |= kBookmarkDontAsk;
        else if (answer != IDYES)
            return;  // Keep, Escape, closing the box (or no answer at all)
    }
    RemoveBookmark();
}
