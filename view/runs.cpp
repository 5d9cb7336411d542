// SPDX-License-Identifier: MIT
// Conversion and measuring helpers shared by the layout, the painting and
// the banner.
#include "app/letters.h"
#include "content/display.h"
#include "view/view_internal.h"

// Converts stored bytes through the shared DisplayBuffer, whose letter base and the program-wide
// Reverse flag decide the outcome, so set the base before converting or measuring. Input stops at
// the first zero byte, and a failed conversion leaves the count at 0.
const WCHAR* ViewConvert(const uint8_t* bytes, int32_t count, int32_t* converted) {
    int32_t n = 0;
    while (n < count && bytes[n]) ++n;
    *converted = 0;
    const WCHAR* text = ConvertForDisplay(bytes, &DisplayBuffer, n);
    if (text) *converted = n;
    return text;
}

void ViewUseLetterBase(bool hebrew) {
    DisplayBuffer.letterBase = hebrew ? AppState.font.FontAsciiBase : kLetterBaseAscii;
}

bool ViewConversionReverses() {
    // A letter base of 0 falls back to the font's own.
    const int32_t base =
        DisplayBuffer.letterBase ? DisplayBuffer.letterBase : AppState.font.FontAsciiBase;
    return (AppState.Flags & kFlagReverse) && base != kLetterBaseAscii;
}

int32_t ViewRunExtent(HDC dc, const uint8_t* bytes, int32_t count) {
    const uint32_t flags = AppState.Flags;
    // The flag is shared state, so it is put back right after the conversion, before any return.
    AppState.Flags &= ~kFlagReverse;
    int32_t length = 0;
    const WCHAR* text = ViewConvert(bytes, count, &length);
    AppState.Flags = flags;
    SIZE size{0, 0};
    if (!text || length <= 0 ||
        !GetTextExtentExPointW(dc, text, length, 0, nullptr, nullptr, &size))
        return 0;
    return size.cx;
}

uint32_t ViewStringEnd(const TextView* view, uint32_t from) {
    const uint8_t* text = view->text;
    uint32_t end = view->textLength;
    while (from < end && text[from] != 0) ++from;
    // A start at or beyond textLength gives textLength without reading the text.
    return from < end ? from : end;
}
