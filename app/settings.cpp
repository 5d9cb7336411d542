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

void* ReadSettingBlob(LPCWSTR valueName, void* fallback, DWORD* size) {
    DWORD stored = 0;
    BYTE* block = ReadSettingValue(valueName, 0, &stored);
    if (!block) return fallback;
    if (size) *size = stored;
    return block;
}
