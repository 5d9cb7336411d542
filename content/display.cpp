// SPDX-License-Identifier: MIT
// Display conversion of stored text: letter base, the "{" code, and the
// turn into reading order for renderers that order right-to-left text by
// themselves.
#include "content/display.h"

#include <cstdlib>
#include <cstring>

#include "app/appstate.h"
#include "app/letters.h"

DisplayBufferRecord DisplayBuffer;

namespace {}  // namespace

void ReverseForDisplay(WCHAR* buffer, int32_t n) {
    if (!buffer || n <= 0) return;
    // A Latin word or a number inside the line keeps its own order: the
    // bidirectional algorithm takes the screen-ordered line back to reading
    // order. Plain reversal is what is left when it cannot.
    if (!ReorderRtlLineW(buffer, n, RTL_TO_READING_ORDER)) ReverseRtlLineW(buffer, n);
}

WCHAR* ConvertForDisplay(const uint8_t* stored, DisplayBufferRecord* record, int32_t n) {
    if (n < 0) n = 0;
    const int32_t base =
        (record && record->letterBase != 0) ? record->letterBase : AppState.font.FontAsciiBase;
    WCHAR* out;
    if (record && record->buffer && record->capacity >= n) {
        out = record->buffer;
    } else {
        out = static_cast<WCHAR*>(malloc((static_cast<size_t>(n) + 1) * sizeof(WCHAR)));
        if (!out) return nullptr;
        if (record) {
            free(record->buffer);
            record->buffer = out;
            record->capacity = n;
        }
    }
    int32_t count = 0;
    if (stored) {
        for (; count < n && stored[count] != 0; ++count) {
            const uint8_t c = stored[count];
            if (base != kLetterBaseAscii && c >= kLetterCodeFirst && c <= kLetterCodeLast)
                out[count] = static_cast<WCHAR>(base + (c - kLetterCodeFirst));
            else if (base != kLetterBaseAscii && c == 0x7E)
                out[count] = u'{';
            else
                out[count] = c;
        }
    }
    out[count] = 0;
    if (count > 0 && base != kLetterBaseAscii && (AppState.Flags & kFlagReverse))
        ReverseForDisplay(out, count);
    return out;
}
