// The settings store: typed reads and writes of the program's values in
// the registry under HKEY_CURRENT_USER, the load at start-up, the exit
// sequence, and the allocation whose failure stops the program.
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

// Readers on the product key. The blocks come from AllocateOrQuit and the
// caller releases them with free().
// Text with a terminating 0 unit added after the stored data; none when
// missing or unreadable.
WCHAR* ReadSettingText(LPCWSTR valueName);
// Exactly the stored bytes; none when missing, empty or unreadable.
BYTE* ReadSettingBytes(LPCWSTR valueName);
// The stored bytes with their size written to *size (when size is given);
// on failure `fallback` and *size untouched.
void* ReadSettingBlob(LPCWSTR valueName, void* fallback, DWORD* size);

// Fills the AppState fields from the product key (and writes
// "Program Path"); loads the bookmark list and the index bitmaps.
void LoadSettings();

// The exit sequence: writes the settings and bookmarks, releases the
// reading view, the bitmaps and the bookmark list, posts the quit message.
// Runs at most once per run; later calls do nothing.
void SaveSettingsAndQuit();

// malloc that stops the program when memory is lacking: shows "There is
// not enough memory, aborting", runs the exit sequence and returns none.
// Once the exit sequence has run, a failure only returns none.
void* AllocateOrQuit(size_t size);

// The stop of AllocateOrQuit on its own: the message, then the exit
// sequence (nothing once that has run). The platform calls it when one of
// its own allocations fails.
void QuitForLackOfMemory();

// Whether the exit sequence has run in this run (the view, bitmaps and
// bookmarks are then gone; code that would touch them stands still).
bool ExitSequenceDone();

// Clears the once-only state of the exit sequence (AppMain at start, and
// tests that run the program several times in one process).
void ResetSettingsState();
