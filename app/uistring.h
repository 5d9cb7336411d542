// SPDX-License-Identifier: MIT
// Texts of the string resources, in the language of the interface
// (FindResourceW picks the Hebrew or the English table).
#pragma once
#include "app/resource_ids.h"
#include "platform/api/windows.h"

// The longest text a caller needs at once, with its 0.
constexpr int kUiStringSize = 256;

struct UiString {
    WCHAR text[kUiStringSize];
};

// String `id` of the program's resources. `english` is the English text,
// shown when no table holds the string (a program or test that registered
// no resources), so a box never comes up empty.
inline UiString LoadUiString(UINT id, const WCHAR* english) {
    UiString s;
    if (LoadStringW(GetModuleHandleW(nullptr), id, s.text, kUiStringSize) > 0) return s;
    int n = 0;
    for (; english[n] && n < kUiStringSize - 1; ++n) s.text[n] = english[n];
    s.text[n] = 0;
    return s;
}
