// SPDX-License-Identifier: MIT
// UTF-8 <-> UTF-16 conversions shared by the system services.
#pragma once
#include <string>

#include "platform/api/wintypes.h"

// Appends one code point, unchecked: the caller decides what a surrogate
// or an out-of-range value should become.
void PlatAppendUtf8(std::string& out, char32_t cp);
void PlatAppendUtf16(std::u16string& out, char32_t cp);
// Invalid input becomes U+FFFD; nothing is rejected.
std::u16string PlatUtf8ToWide(const std::string& utf8);
// Units up to the first 0 (or `units` when given), unpaired surrogates as
// U+FFFD.
std::string PlatWideToUtf8(const char16_t* text, size_t units);
std::string PlatWideToUtf8(const char16_t* text);
// Whether `utf8` is well-formed UTF-8.
bool PlatIsValidUtf8(const std::string& utf8);
// Converts and copies at most size - 1 units plus a terminator, never
// splitting a surrogate pair. Returns the units copied.
size_t PlatCopyUtf8ToWide(const std::string& utf8, char16_t* out, size_t size);
