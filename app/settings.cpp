// SPDX-License-Identifier: MIT
// Typed reads and writes of the program's values in the registry.
#include "app/settings.h"

#include <cstdlib>
#include <cstring>

#include "app/stop.h"

const WCHAR kProductKey[] = u"Software\\Quillane\\Velmora";
const WCHAR kMakerKey[] = u"software\\Quillane";

namespace {

// Opens the product key for writing, creating it when missing.
HKEY OpenProductKeyForWriting() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY g_batchKey = nullptr;  // the product key while a batch of writes is open

int WriteSettingValue(LPCWSTR valueName, DWORD type, const void* data, DWORD size) {
    if (g_batchKey)
        return RegSetValueExW(g_batchKey, valueName, 0, type, static_cast<const BYTE*>(data),
                              size) == ERROR_SUCCESS
                   ? 1
                   : 0;
    HKEY key = OpenProductKeyForWriting();
    if (!key) return 0;
    LONG rc = RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
    LONG saved = RegCloseKey(key);  // the value is saved as the key closes
    return rc == ERROR_SUCCESS && saved == ERROR_SUCCESS ? 1 : 0;
}

// Reads a value of the open `key` into a fresh block with `extra` zero
// bytes after the data. Returns the block with the stored size and type,
// or none (missing value, failed read, no memory). Every query checks the
// settings file on disk, so a value that fits `first` is read by one; a
// longer one is asked for again with room for the size the first gave.
BYTE* ReadValueBlock(HKEY key, LPCWSTR valueName, DWORD extra, DWORD* storedSize,
                     DWORD* storedType) {
    BYTE first[256];
    DWORD type = 0;
    DWORD size = sizeof first;
    LONG rc = RegQueryValueExW(key, valueName, nullptr, &type, first, &size);
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return nullptr;
    // A zero-sized block is still one block the caller can own and free.
    BYTE* block = static_cast<BYTE*>(AllocateOrQuit(size + extra ? size + extra : 1));
    if (!block) return nullptr;
    DWORD got = size;
    if (rc == ERROR_SUCCESS) {
        memcpy(block, first, size);
    } else if (RegQueryValueExW(key, valueName, nullptr, &type, block, &got) != ERROR_SUCCESS ||
               got > size) {
        free(block);
        return nullptr;
    }
    memset(block + got, 0, extra);
    *storedSize = got;
    if (storedType) *storedType = type;
    return block;
}

// The same for a value of the key at `keyPath`.
BYTE* ReadKeyValue(LPCWSTR keyPath, LPCWSTR valueName, DWORD extra, DWORD* storedSize,
                   DWORD* storedType) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    BYTE* block = ReadValueBlock(key, valueName, extra, storedSize, storedType);
    RegCloseKey(key);
    return block;
}

// The product key stays open for reading once it could be opened, so a
// setting read checks the file once, in its query, and not again to open
// the key. A handle names its key by path: a key removed from the file and
// made again by another copy is read through it as through a new one.
HKEY g_readKey = nullptr;

BYTE* ReadProductValue(LPCWSTR valueName, DWORD extra, DWORD* storedSize, DWORD* storedType) {
    if (!g_readKey &&
        RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &g_readKey) != ERROR_SUCCESS)
        g_readKey = nullptr;
    return g_readKey ? ReadValueBlock(g_readKey, valueName, extra, storedSize, storedType)
                     : nullptr;
}

// A stored number: REG_DWORD as stored, any other type as UTF-16 decimal
// text. Releases the block; the default without one.
int32_t NumberOf(BYTE* block, DWORD size, DWORD type, int32_t defaultValue) {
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

BYTE* ReadSettingValue(LPCWSTR valueName, DWORD extra, DWORD* storedSize) {
    return ReadProductValue(valueName, extra, storedSize, nullptr);
}

}  // namespace

void BeginSettingsBatch() {
    if (!g_batchKey) g_batchKey = OpenProductKeyForWriting();
}

int EndSettingsBatch() {
    if (!g_batchKey) return 1;
    HKEY key = g_batchKey;
    g_batchKey = nullptr;
    return RegCloseKey(key) == ERROR_SUCCESS ? 1 : 0;
}

// Both readers of numbers leave room for a terminating unit after text of
// any length.
int32_t ReadRegistryNumber(LPCWSTR keyPath, LPCWSTR valueName, int32_t defaultValue) {
    DWORD size = 0, type = 0;
    BYTE* block = ReadKeyValue(keyPath, valueName, sizeof(WCHAR), &size, &type);
    return NumberOf(block, size, type, defaultValue);
}

int32_t ReadSettingNumber(LPCWSTR valueName, int32_t defaultValue) {
    DWORD size = 0, type = 0;
    BYTE* block = ReadProductValue(valueName, sizeof(WCHAR), &size, &type);
    return NumberOf(block, size, type, defaultValue);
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

void* ReadSettingBlob(LPCWSTR valueName, void* fallback, DWORD* size) {
    DWORD stored = 0;
    BYTE* block = ReadSettingValue(valueName, 0, &stored);
    if (!block) return fallback;
    if (size) *size = stored;
    return block;
}
