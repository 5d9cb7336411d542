// SPDX-License-Identifier: MIT
#include "shell/session.h"

#include <cstdlib>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/resource_ids.h"
#include "app/settings.h"
#include "app/stop.h"
#include "index/bookmarks.h"
#include "view/textview.h"

namespace {

void LoadIndexBitmaps() {
    // Relies on the three bitmap ids following one another from IDB_INDEX_FOLDED.
    for (int i = 0; i < 3; ++i)
        AppState.indexBitmaps[i] =
            LoadBitmapW(AppState.instance, MAKEINTRESOURCEW(IDB_INDEX_FOLDED + i));
}

}  // namespace

// AppState.instance must be set before this runs: the program path and the bitmaps are both looked
// up through it.
void LoadSettings() {
    WCHAR path[260] = {};
    DWORD length = GetModuleFileNameW(AppState.instance, path, 260);
    if (length > 0 && path[0] != 0) {
        path[259] = 0;
        // Every settings write is a synced rewrite of the whole file, so a
        // start from the same place (the usual case) leaves it alone.
        WCHAR* stored = ReadSettingText(u"Program Path");
        bool same = stored != nullptr;
        // Terminators are compared as well, so "/a" differs from "/ab", and the loop ends there
        // without reading past the stored text. A missing value counts as different and is
        // written.
        for (int i = 0; same && i < 260; ++i) {
            if (stored[i] != path[i]) same = false;
            if (!path[i]) break;
        }
        free(stored);
        if (!same) WriteSettingText(u"Program Path", path);
    }

    if (WCHAR* name = ReadSettingText(u"FontName")) {
        if (name[0] != 0) {
            int i = 0;
            // At most 31 units and a terminator are kept; a longer name is cut. An empty stored
            // name leaves the field as it was.
            for (; i < 31 && name[i]; ++i) AppState.font.FontName[i] = name[i];
            AppState.font.FontName[i] = 0;
        }
        free(name);
    }

    DWORD searchSize = 0;
    if (BYTE* bytes = static_cast<BYTE*>(ReadSettingBlob(u"SearchString", nullptr, &searchSize))) {
        if (searchSize > 0 && bytes[0] != 0) {
            DWORD i = 0;
            // The blob need not end in a zero, so its size limits the copy too. At most 33 bytes
            // are taken, leaving index 33 for the terminator.
            for (; i < 33 && i < searchSize && bytes[i]; ++i) AppState.SearchString[i] = bytes[i];
            AppState.SearchString[i] = 0;
        }
        free(bytes);
    }

    AppState.font.FontSize = ReadSettingNumber(u"FontSize", 0);
    AppState.font.FontAsciiBase = ReadSettingNumber(u"FontAsciiBase", kLetterBaseHebrew);
    AppState.LastPosition = static_cast<uint16_t>(ReadSettingNumber(u"LastPosition", 0));
    AppState.Flags =
        static_cast<uint32_t>(ReadSettingNumber(u"Flags", static_cast<int32_t>(kFlagsDefault)));
    AppState.PreviousLesson = static_cast<uint16_t>(ReadSettingNumber(u"PreviousLesson", 0));
    AppState.PreviousPosition = static_cast<uint16_t>(ReadSettingNumber(u"PreviousPosition", 0));
    AppState.Lesson = static_cast<uint16_t>(ReadSettingNumber(u"Lesson", 0));

    LoadIndexBitmaps();

    DWORD bookmarkSize = 0;
    // This block is not freed here, unlike the ones above: it is handed to TakeStoredBookmarks.
    // Null with size 0 stands for no stored list.
    void* block = ReadSettingBlob(u"Bookmarks", nullptr, &bookmarkSize);
    TakeStoredBookmarks(block, block ? bookmarkSize : 0);
}

void SaveSettingsAndQuit() {
    // The out-of-memory stop and the window's destruction may both get
    // here in one run; the settings are written and released only once.
    if (!BeginExitSequence()) return;

    for (HBITMAP& bitmap : AppState.indexBitmaps) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
    AppState.SearchString[sizeof AppState.SearchString - 1] = 0;  // at most 33 bytes go out
    // The values below go out in one durable rewrite of the settings file.
    BeginSettingsBatch();
    // Empty or zero values are skipped, not erased, so whatever was stored earlier stays in the
    // settings.
    if (AppState.SearchString[0] != 0)
        WriteSettingByteString(u"SearchString", AppState.SearchString);
    if (AppState.font.FontName[0] != 0) WriteSettingText(u"FontName", AppState.font.FontName);
    if (AppState.font.FontSize != 0)
        WriteSettingNumber(u"FontSize", static_cast<DWORD>(AppState.font.FontSize));
    if (AppState.font.FontAsciiBase != 0)
        WriteSettingNumber(u"FontAsciiBase", static_cast<DWORD>(AppState.font.FontAsciiBase));
    // Must precede DestroyTextView below, as the position lives in the view.
    if (AppState.view) WriteSettingNumber(u"LastPosition", AppState.view->topLine);
    WriteSettingNumber(u"Flags", AppState.Flags);
    WriteSettingNumber(u"PreviousLesson", AppState.PreviousLesson);
    WriteSettingNumber(u"PreviousPosition", AppState.PreviousPosition);
    if (AppState.Lesson != 0) WriteSettingNumber(u"Lesson", AppState.Lesson);

    if (AppState.view) {
        DestroyTextView(AppState.view, 1);
        AppState.view = nullptr;
    }

    if (AppState.bookmarks) {
        // One unit more than the count is written: 3 bookmarks take 8 bytes. Without a list a
        // single zero unit goes out, the size a count of 0 would give.
        WriteSettingBlob(u"Bookmarks", AppState.bookmarks,
                         static_cast<DWORD>((AppState.bookmarkCount + 1u) * sizeof(uint16_t)));
    } else {
        const uint16_t empty = 0;
        WriteSettingBlob(u"Bookmarks", &empty, sizeof empty);
    }
    FreeBookmarks();
    // The batch is closed before the quit message is posted, so the settings are out before the
    // message loop can end.
    EndSettingsBatch();

    PostQuitMessage(0);
}
