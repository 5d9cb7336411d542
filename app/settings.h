// SPDX-License-Identifier: MIT
// The settings store: typed reads and writes of the program's values in
// the registry under HKEY_CURRENT_USER.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/api/windows.h"

// The product key (read at start-up, written at exit) and the maker key
// (options set from outside, never written).
extern const WCHAR kProductKey[];  // u"Software\\Quillane\\Velmora"
extern const WCHAR kMakerKey[];    // u"software\\Quillane"

// A number under any key: REG_DWORD as stored, any other type read as
// UTF-16 decimal text (each unit: value * 10 + unit - '0', wrapping).
// Missing key or value, or a failed read: the default.
int32_t ReadRegistryNumber(LPCWSTR keyPath, LPCWSTR valueName, int32_t defaultValue);

// ReadRegistryNumber on the product key.
int32_t ReadSettingNumber(LPCWSTR valueName, int32_t defaultValue);

// Writers on the product key (created when missing): 1 = written, 0 = not.
int WriteSettingNumber(LPCWSTR valueName, DWORD value);           // REG_DWORD
int WriteSettingText(LPCWSTR valueName, LPCWSTR text);            // REG_SZ, terminator included
int WriteSettingByteString(LPCWSTR valueName, const BYTE* text);  // REG_BINARY, the 0 included
int WriteSettingBlob(LPCWSTR valueName, const void* bytes, DWORD size);  // REG_BINARY

// Between these two, the writers share one open product key and their
// values reach the disk together, in one durable rewrite, when the batch
// ends. EndSettingsBatch: 1 = saved (or nothing to save), 0 = not.
void BeginSettingsBatch();
int EndSettingsBatch();

// Readers on the product key. The blocks come from AllocateOrQuit and the
// caller releases them with free().
// Text with a terminating 0 unit added after the stored data; none when
// missing or unreadable.
WCHAR* ReadSettingText(LPCWSTR valueName);
// The stored bytes with their size written to *size (when size is given);
// on failure `fallback` and *size untouched.
void* ReadSettingBlob(LPCWSTR valueName, void* fallback, DWORD* size);
