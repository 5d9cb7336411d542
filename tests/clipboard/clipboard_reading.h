// SPDX-License-Identifier: MIT
// Reading what the clipboard holds, for the export tests here and the
// program tests of tests/app.
#pragma once
#include <string>

#include "platform/api/windows.h"

namespace cliptest {

inline UINT RichTextFormat() { return RegisterClipboardFormatW(u"Rich Text Format"); }

// The clipboard's Rich Text up to its 0 byte; empty when there is none.
inline std::string ClipboardRtf() {
    std::string out;
    if (!OpenClipboard(nullptr)) return out;
    if (auto* data = static_cast<const char*>(GetClipboardData(RichTextFormat()))) out = data;
    CloseClipboard();
    return out;
}

// The clipboard's Unicode text up to its 0 unit; empty when there is none.
inline std::u16string ClipboardText() {
    std::u16string out;
    if (!OpenClipboard(nullptr)) return out;
    if (auto* data = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT))) out = data;
    CloseClipboard();
    return out;
}

// How often `needle` occurs in `haystack`, overlaps included.
inline size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

}  // namespace cliptest
