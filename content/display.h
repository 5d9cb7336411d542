// SPDX-License-Identifier: MIT
// Display conversion: stored bytes (Hebrew letters as the letter code 0x61
// to 0x7B) to the UTF-16 characters that are measured and drawn.
#pragma once
#include <cstdint>

#include "platform/api/windows.h"

// The one program-wide conversion record shared by all measuring and
// drawing. Starts all zero; its buffer grows to the longest text ever
// converted and is kept for the whole run.
struct DisplayBufferRecord {
    WCHAR* buffer;     // result of the last conversion through this record, or none
    int32_t capacity;  // characters the buffer holds besides its terminating 0
    int32_t
        letterBase;  // 0: use AppState.font.FontAsciiBase; else the base of the next conversions
};

extern DisplayBufferRecord DisplayBuffer;

// Converts up to n stored bytes (stopping at a zero byte) into a
// 0-terminated UTF-16 string. With a record the result is the record's
// buffer (valid until the next conversion through it; not to be released);
// without one it is a new malloc block the caller frees. None when memory
// runs out (a record then keeps its old buffer). In Reverse mode (Flags
// bit 0x800) with a letter base other than 0x61 the result is turned into
// reading order (ReverseForDisplay).
WCHAR* ConvertForDisplay(const uint8_t* stored, DisplayBufferRecord* record, int32_t n);

// Turns n characters of a screen-ordered right-to-left line into reading
// order in place: by the bidirectional algorithm, so that Latin words and
// numbers in the line keep their own order, and where that cannot be had,
// by plain reversal exchanging "(" ")", "[" "]", "{" "}". Without memory
// for the scratch block the buffer stays unchanged.
void ReverseForDisplay(WCHAR* buffer, int32_t n);
