#include "shell/settings.h"

#include <cstdlib>
#include <cstring>

#include "index/bookmarks.h"
#include "shell/appstate.h"
#include "view/textview.h"

const WCHAR kProductKey[] = u"Software\\Quillane\\Velmora";
const WCHAR kMakerKey[] = u"software\\Quillane";

namespace {

// Set once the exit sequence has run: the view, the bitmaps and the
// bookmark list are gone and the quit message is on its way.
bool exitSequenceDone = false;

// Opens the product key for writing, creating it when missing.
HKEY OpenProductKeyForWriting() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

int WriteSettingValue(LPCWSTR valueName, DWORD type, const void* data, DWORD size) {
    HKEY key = OpenProductKeyForWriting();
    if (!key) return 0;
    LONG rc = RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 1 : 0;
}

// Reads a value of `keyPath` into a fresh block with `extra` zero bytes
// after the data. Returns the block with the stored size and type, or none
// (missing key or value, failed read, no memory).
BYTE* ReadValueBlock(LPCWSTR keyPath, LPCWSTR valueName, DWORD extra, DWORD* storedSize,
                     DWORD* storedType) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return nullptr;
    }
    // A zero-sized block is still one block the caller can own and free.
    BYTE* block = static_cast<BYTE*>(AllocateOrQuit(size + extra ? size + extra : 1));
    if (!block) {
        RegCloseKey(key);
        return nullptr;
    }
    DWORD got = size;
    LONG rc = RegQueryValueExW(key, valueName, nullptr, &type, block, &got);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || got > size) {
        free(block);
        return nullptr;
    }
    memset(block + got, 0, extra);
    *storedSize = got;
    if (storedType) *storedType = type;
    return block;
}

BYTE* ReadSettingValue(LPCWSTR valueName, DWORD extra, DWORD* storedSize) {
    return ReadValueBlock(kProductKey, valueName, extra, storedSize, nullptr);
}

void LoadIndexBitmaps() {
    for (int i = 0; i < 3; ++i)
        AppState.indexBitmaps[i] = LoadBitmapW(AppState.instance, MAKEINTRESOURCEW(201 + i));
}

}  // namespace

int32_t ReadRegistryNumber(LPCWSTR keyPath, LPCWSTR valueName, int32_t defaultValue) {
    DWORD size = 0;
    DWORD type = 0;
    // Room for a terminating unit after text of any length.
    BYTE* block = ReadValueBlock(keyPath, valueName, sizeof(WCHAR), &size, &type);
    if (!block) return defaultValue;
    uint32_t value = 0;
    if (type == REG_DWORD) {
        memcpy(&value, block, size < sizeof value ? size : sizeof value);
    } else {
        // Decimal text, wrapping 32-bit arithmetic, no unit rejected:
        // "14" is 14, "1a" is 59.
        for (DWORD i = 0; i + sizeof(WCHAR) <= size; i += sizeof(WCHAR)) {
            WCHAR unit;
            memcpy(&unit, block + i, sizeof unit);
            if (unit == 0) break;
            value = value * 10u + (static_cast<uint32_t>(unit) - 0x30u);
        }
    }
    free(block);
    return static_cast<int32_t>(value);
}

int32_t ReadSettingNumber(LPCWSTR valueName, int32_t defaultValue) {
    return ReadRegistryNumber(kProductKey, valueName, defaultValue);
}

int WriteSettingNumber(LPCWSTR valueName, DWORD value) {
    return WriteSettingValue(valueName, REG_DWORD, &value, sizeof value);
}

int WriteSettingText(LPCWSTR valueName, LPCWSTR text) {
    size_t length = 0;
    while (text[length]) ++length;
    return WriteSettingValue(valueName, REG_SZ, text,
                             static_cast<DWORD>((length + 1) * sizeof(WCHAR)));
}

int WriteSettingByteString(LPCWSTR valueName, const BYTE* text) {
    size_t length = strlen(reinterpret_cast<const char*>(text));
    return WriteSettingValue(valueName, REG_BINARY, text, static_cast<DWORD>(length + 1));
}

int WriteSettingBlob(LPCWSTR valueName, const void* bytes, DWORD size) {
    return WriteSettingValue(valueName, REG_BINARY, bytes, size);
}

WCHAR* ReadSettingText(LPCWSTR valueName) {
    DWORD size = 0;
    // Two zero units after the data: the text ends there even when the
    // stored data has no terminator or an odd size.
    BYTE* block = ReadSettingValue(valueName, 2 * sizeof(WCHAR), &size);
    return reinterpret_cast<WCHAR*>(block);
}

BYTE* ReadSettingBytes(LPCWSTR valueName) {
    DWORD size = 0;
    BYTE* block = ReadSettingValue(valueName, 0, &size);
    if (block && size == 0) {
        free(block);
        return nullptr;
    }
    return block;
}

void* ReadSettingBlob(LPCWSTR valueName, void* fallback, DWORD* size) {
    DWORD stored = 0;
    BYTE* block = ReadSettingValue(valueName, 0, &stored);
    if (!block) return fallback;
    if (size) *size = stored;
    return block;
}

void LoadSettings() {
    WCHAR path[260] = {};
    DWORD length = GetModuleFileNameW(AppState.instance, path, 260);
    if (length > 0 && path[0] != 0) {
        path[259] = 0;
        // Every settings write is a synced rewrite of the whole file, so a
        // start from the same place (the usual case) leaves it alone.
        WCHAR* stored = ReadSettingText(u"Program Path");
        bool same = stored != nullptr;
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

    AppState.font.FontSize = ReadSettingNumber(u"FontSize", 0);
    AppState.font.FontAsciiBase = ReadSettingNumber(u"FontAsciiBase", 0x5D0);
    AppState.LastPosition = static_cast<uint16_t>(ReadSettingNumber(u"LastPosition", 0));
    AppState.Flags =
        static_cast<uint32_t>(ReadSettingNumber(u"Flags", static_cast<int32_t>(kFlagsDefault)));
    AppState.PreviousLesson = static_cast<uint16_t>(ReadSettingNumber(u"PreviousLesson", 0));
    AppState.PreviousPosition = static_cast<uint16_t>(ReadSettingNumber(u"PreviousPosition", 0));
    AppState.Lesson = static_cast<uint16_t>(ReadSettingNumber(u"Lesson", 0));

    LoadIndexBitmaps();

    DWORD bookmarkSize = 0;
    void* block = ReadSettingBlob(u"Bookmarks", nullptr, &bookmarkSize);
    TakeStoredBookmarks(block, block ? bookmarkSize : 0);
}

void SaveSettingsAndQuit() {
    // The out-of-memory stop and the window's destruction may both get
    // here in one run; the settings are written and released only once.
    if (exitSequenceDone) return;
    exitSequenceDone = true;

    for (HBITMAP& bitmap : AppState.indexBitmaps) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
    AppState.SearchString[sizeof AppState.SearchString - 1] = 0;  // at most 33 bytes go out
    if (AppState.SearchString[0] != 0)
        WriteSettingByteString(u"SearchString", AppState.SearchString);
    if (AppState.font.FontName[0] != 0) WriteSettingText(u"FontName", AppState.font.FontName);
    if (AppState.font.FontSize != 0)
        WriteSettingNumber(u"FontSize", static_cast<DWORD>(AppState.font.FontSize));
    if (AppState.font.FontAsciiBase != 0)
        WriteSettingNumber(u"FontAsciiBase", static_cast<DWORD>(AppState.font.FontAsciiBase));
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
        WriteSettingBlob(u"Bookmarks", AppState.bookmarks,
                         static_cast<DWORD>((AppState.bookmarkCount + 1u) * sizeof(uint16_t)));
    } else {
        const uint16_t empty = 0;
        WriteSettingBlob(u"Bookmarks", &empty, sizeof empty);
    }
    FreeBookmarks();

    PostQuitMessage(0);
}

void QuitForLackOfMemory() {
    if (exitSequenceDone) return;
    MessageBoxW(nullptr, u"There is not enough memory, aborting", u"Error", MB_ICONHAND | MB_OK);
    SaveSettingsAndQuit();
}

void* AllocateOrQuit(size_t size) {
    // malloc(0) may give none without any lack of memory.
    void* block = malloc(size ? size : 1);
    if (block) return block;
    QuitForLackOfMemory();
    return nullptr;
}

bool ExitSequenceDone() { return exitSequenceDone; }

void ResetSettingsState() { exitSequenceDone = false; }
