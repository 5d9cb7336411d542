// SPDX-License-Identifier: MIT
// Today's Reading: opens the day's reading from the volume at its first
// verse with its verses marked; a small chooser offers each reading when
// the day has more than one (the Torah and a scroll).
#pragma once
#include <cstdint>

#include "calendar/readings.h"
#include "platform/api/windows.h"

// From this local hour on the Hebrew day has begun: the evening shows the
// next day's readings.
constexpr int kEveningHour = 18;

// The civil day whose readings are shown at the local time `now`.
AbsoluteDay ReadingDayAt(const SYSTEMTIME& now);

// The text offsets [start, end) of the verses of `range` that article
// `text` holds, and whether the first of them is the article's first
// verse; false when it holds none of them.
struct RangeSpan {
    uint16_t start, end;
    bool fromFirstVerse;
};
bool FindRangeInArticle(const uint8_t* text, uint32_t length, const VerseRange& range,
                        RangeSpan* span);

// Opens the article that holds the range's first verse, there, with the
// range's verses of that article marked. 0 = opened; 1 = not.
int OpenReadingRange(HWND window, const VerseRange& range);

// The Go menu's Today's Reading (Ctrl+T).
void OpenTodaysReading(HWND window);
