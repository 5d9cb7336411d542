// SPDX-License-Identifier: MIT
// Loading the program's values at start-up and saving them at exit.
#include "shell/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "app/appstate.h"
#include "app/comfort.h"
#include "app/letters.h"
#include "app/marks.h"
#include "app/resource_ids.h"
#include "app/settings.h"
#include "app/stop.h"
#include "index/bookmarks.h"
#include "index/history.h"
#include "index/versemarks.h"
#include "search/options.h"
#include "shell/comfortcmd.h"
#include "view/textview.h"

namespace {

// Whether the settings held "VerseBookmarks" at start: then it is written
// back even when the last bookmark was removed.
bool verseBookmarksStored = false;

void LoadIndexBitmaps() {
    // Relies on the three bitmap ids following one another from IDB_INDEX_FOLDED.
    for (int i = 0; i < 3; ++i)
        AppState.indexBitmaps[i] =
            LoadBitmapW(AppState.instance, MAKEINTRESOURCEW(IDB_INDEX_FOLDED + i));
}

// The program's path is stored for other programs. Every settings write is
// a synced rewrite of the whole file, so a start from the same place (the
// usual case) leaves it alone.
void StoreProgramPath() {
    WCHAR path[260] = {};
    DWORD length = GetModuleFileNameW(AppState.instance, path, 260);
    if (length > 0 && path[0] != 0) {
        path[259] = 0;
        WCHAR* stored = ReadSettingText(u"Program Path");
        bool same = stored != nullptr;
        for (int i = 0; same && i < 260; ++i) {
            if (stored[i] != path[i]) same = false;
            if (!path[i]) break;
        }
        free(stored);
        if (!same) WriteSettingText(u"Program Path", path);
    }
}

// The face name and the search string, each cut to its field.
void LoadTexts() {
    if (WCHAR* name = ReadSettingText(u"FontName")) {
        if (name[0] != 0) {
            int i = 0;
            for (; i < 31 && name[i]; ++i) AppState.font.FontName[i] = name[i];
            AppState.font.FontName[i] = 0;
        }
        free(name);
    }

    DWORD searchSize = 0;
    if (BYTE* bytes = static_cast<BYTE*>(ReadSettingBlob(u"SearchString", nullptr, &searchSize))) {
        if (searchSize > 0 && bytes[0] != 0) {
            DWORD i = 0;
            for (; i < 33 && i < searchSize && bytes[i]; ++i) AppState.SearchString[i] = bytes[i];
            AppState.SearchString[i] = 0;
        }
        free(bytes);
    }
}

// The history and the verse bookmarks, from their text forms.
void LoadPlaceLists() {
    if (WCHAR* history = ReadSettingText(u"History")) {
        // A damaged value loses only the places that cannot be read.
        if (HistoryFromText(history) > 0)
            fprintf(stderr, "velmora: some places of the History setting were unreadable\n");
        free(history);
    } else {
        HistoryFromText(u"");
    }

    WCHAR* marks = ReadSettingText(u"VerseBookmarks");
    verseBookmarksStored = marks != nullptr;
    if (marks) {
        // Like the history: a damaged line loses only its own bookmark.
        if (VerseBookmarksFromText(marks) > 0)
            fprintf(stderr,
                    "velmora: some verse bookmarks of the VerseBookmarks setting were "
                    "unreadable\n");
        free(marks);
    } else {
        VerseBookmarksFromText(u"");
    }
}

}  // namespace

void LoadSettings() {
    StoreProgramPath();
    LoadTexts();
    AppState.font.FontSize = ReadSettingNumber(u"FontSize", 0);
    AppState.font.FontAsciiBase = ReadSettingNumber(u"FontAsciiBase", kLetterBaseHebrew);
    AppState.LastPosition = static_cast<uint16_t>(ReadSettingNumber(u"LastPosition", 0));
    AppState.Flags =
        static_cast<uint32_t>(ReadSettingNumber(u"Flags", static_cast<int32_t>(kFlagsDefault)));
    AppState.PreviousLesson = static_cast<uint16_t>(ReadSettingNumber(u"PreviousLesson", 0));
    AppState.PreviousPosition = static_cast<uint16_t>(ReadSettingNumber(u"PreviousPosition", 0));
    AppState.Lesson = static_cast<uint16_t>(ReadSettingNumber(u"Lesson", 0));
    LoadComfortSettings();
    LoadMarksSettings();
    SetAccessibleTextMarks(Marks.read == ReadMarks::kAsShown);
    LoadSearchOptions();

    LoadIndexBitmaps();

    LoadPlaceLists();

    DWORD bookmarkSize = 0;
    void* block = ReadSettingBlob(u"Bookmarks", nullptr, &bookmarkSize);
    TakeStoredBookmarks(block, block ? bookmarkSize : 0);
}

namespace {

// Where the session's values go: the settings store, or a snapshot that
// tells whether anything changed since the last save.
class SessionSink {
public:
    virtual void Number(LPCWSTR name, DWORD value) = 0;
    virtual void Text(LPCWSTR name, LPCWSTR text) = 0;
    virtual void Bytes(LPCWSTR name, const void* bytes, DWORD size) = 0;
    virtual void Comfort() = 0;
    virtual void Search() = 0;

protected:
    ~SessionSink() = default;
};

class StoreSink final : public SessionSink {
public:
    bool failed = false;  // a value was not taken (no memory for it, say)
    void Number(LPCWSTR name, DWORD value) override {
        Take([&] { return WriteSettingNumber(name, value); });
    }
    void Text(LPCWSTR name, LPCWSTR text) override {
        Take([&] { return WriteSettingText(name, text); });
    }
    void Bytes(LPCWSTR name, const void* bytes, DWORD size) override {
        Take([&] { return WriteSettingBlob(name, bytes, size); });
    }
    void Comfort() override {
        SaveComfortSettings();
        SaveMarksSettings();
    }
    void Search() override { SaveSearchOptions(); }

private:
    // One value that finds no memory does not keep the others from the
    // store.
    template <typename Write>
    void Take(Write write) {
        try {
            if (!write()) failed = true;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
};

class SnapshotSink final : public SessionSink {
public:
    std::string bytes;
    void Number(LPCWSTR name, DWORD value) override { Bytes(name, &value, sizeof value); }
    void Text(LPCWSTR name, LPCWSTR text) override {
        size_t length = 0;
        while (text[length]) ++length;
        Bytes(name, text, static_cast<DWORD>(length * sizeof(WCHAR)));
    }
    void Bytes(LPCWSTR name, const void* data, DWORD size) override {
        Add(name, std::char_traits<char16_t>::length(name) * sizeof(WCHAR));
        Add(&size, sizeof size);
        Add(data, size);
    }
    void Comfort() override {
        Add(&::Comfort, sizeof ::Comfort);
        Add(&::Marks, sizeof ::Marks);
    }
    void Search() override {
        Add(&SearchOptions.Match, sizeof SearchOptions.Match);
        Add(&SearchOptions.Scope, sizeof SearchOptions.Scope);
        Add(&SearchOptions.KeyboardLayout, sizeof SearchOptions.KeyboardLayout);
    }

private:
    void Add(const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); }
};

// Every value the program keeps between runs, in the order of the file.
void PutSession(SessionSink& sink) {
    AppState.SearchString[sizeof AppState.SearchString - 1] = 0;  // at most 33 bytes go out
    if (AppState.SearchString[0] != 0) {
        const size_t length = strlen(reinterpret_cast<const char*>(AppState.SearchString));
        sink.Bytes(u"SearchString", AppState.SearchString, static_cast<DWORD>(length + 1));
    }
    if (AppState.font.FontName[0] != 0) sink.Text(u"FontName", AppState.font.FontName);
    if (AppState.font.FontSize != 0)
        sink.Number(u"FontSize", static_cast<DWORD>(AppState.font.FontSize));
    if (AppState.font.FontAsciiBase != 0)
        sink.Number(u"FontAsciiBase", static_cast<DWORD>(AppState.font.FontAsciiBase));
    if (AppState.view) sink.Number(u"LastPosition", AppState.view->topLine);
    sink.Number(u"Flags", AppState.Flags);
    sink.Number(u"PreviousLesson", AppState.PreviousLesson);
    sink.Number(u"PreviousPosition", AppState.PreviousPosition);
    if (AppState.Lesson != 0) sink.Number(u"Lesson", AppState.Lesson);
    sink.Text(u"History", HistoryToText().c_str());
    // Written only once there are verse bookmarks, so a file without them
    // stays as it was.
    if (!VerseBookmarks.empty() || verseBookmarksStored)
        sink.Text(u"VerseBookmarks", VerseBookmarksToText().c_str());
    NoteWindowPlace();
    sink.Comfort();
    sink.Search();
    if (AppState.bookmarks) {
        sink.Bytes(u"Bookmarks", AppState.bookmarks,
                   static_cast<DWORD>((AppState.bookmarkCount + 1u) * sizeof(uint16_t)));
    } else {
        const uint16_t empty = 0;
        sink.Bytes(u"Bookmarks", &empty, sizeof empty);
    }
}

std::string SessionSnapshot() {
    SnapshotSink snapshot;
    PutSession(snapshot);
    return std::move(snapshot.bytes);
}

// The values in one durable rewrite of the settings file (none when the
// store already holds them all).
// False when a value or the file's rewrite failed.
bool StoreSession() {
    StoreSink store;
    try {
        BeginSettingsBatch();
        PutSession(store);
    } catch (const std::bad_alloc&) {  // the key, the texts of the history or the bookmarks
        store.failed = true;
    }
    bool written = false;
    try {
        written = EndSettingsBatch() != 0;  // the file's rewrite
    } catch (const std::bad_alloc&) {
    }
    return written && !store.failed;
}

struct SaveState {
    bool started = false;
    std::string saved;     // the values as last stored (or as read at start)
    std::string seen;      // a changed snapshot seen at the last look, not stored yet
    int changedLooks = 0;  // looks in a row that found the values changed
};
SaveState save;

}  // namespace

void StartSessionSaving(HWND window) {
    save = SaveState{};
    save.started = true;  // nothing counts as stored: the first look compares with the file
    SetTimer(window, kSessionSaveTimer, kSessionLookMs, nullptr);
}

void SessionSaveTick() {
    if (!save.started || ExitSequenceDone()) return;
    std::string current;
    try {
        current = SessionSnapshot();
    } catch (const std::bad_alloc&) {
        return;  // no room for the comparison now; the next look or the exit stores it
    }
    if (current == save.saved) {
        save.changedLooks = 0;
        return;
    }
    // A burst of changes (pages turned one after another) is stored once it
    // rests for one look, or at the latest on the third look while it goes on.
    const bool resting = save.changedLooks > 0 && current == save.seen;
    if (!resting && ++save.changedLooks < kSessionBurstLooks) {
        save.seen = std::move(current);
        return;
    }
    StoreSession();
    save.saved = std::move(current);
    save.changedLooks = 0;
}

void SaveSettingsAndQuit() {
    // The out-of-memory stop and the window's destruction may both get
    // here in one run; the settings are written and released only once.
    if (!BeginExitSequence()) return;
    save.started = false;

    for (HBITMAP& bitmap : AppState.indexBitmaps) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
    // What changed since the last look goes out in one durable rewrite;
    // nothing when the store holds it all already. A run whose settings
    // could not all be kept ends with a failing status and says so (after a
    // lack of memory a value may find no room even in the store).
    const bool saved = StoreSession();
    if (!saved) fputs("velmora: the settings could not all be saved\n", stderr);

    if (AppState.view) {
        DestroyTextView(AppState.view, true);
        AppState.view = nullptr;
    }
    FreeBookmarks();

    PostQuitMessage(saved ? 0 : 1);
}
