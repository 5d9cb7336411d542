// SPDX-License-Identifier: MIT
// The reading view's marks: when the page shows vowel points (and
// accents), each stored byte of a verse record stands for its letter with
// the marks the article's marked text puts on it. The layout and the
// positions keep working on the consonantal bytes; only measuring and
// drawing of those bytes go through the marked text, shaped in reading
// order.
#pragma once
#include <cstdint>
#include <string>

#include "view/textview.h"

// Makes the view's marks for `text` (the held article or the one being
// laid out) by Marks.display and the current article, or drops them when
// the page shows consonants, the article has no marked text, or a verse's
// marked text does not match it (that verse then shows its consonants).
void UpdateViewMarks(TextView* view, const uint8_t* text, uint32_t length);

// Releases the view's marks.
void FreeViewMarks(TextView* view);

// The marked letters of the stored bytes [from, from + count), screen
// order, as one run in reading order; `units`, when given, receives for
// each byte in reading order the number of UTF-16 units it became. False
// when none of those bytes carries marks.
bool MarkedReadingRun(const TextView* view, uint32_t from, uint32_t count, std::u16string* out,
                      std::u16string* unitCounts);

// The running widths of the stored bytes [from, from + count) in reading
// order with their marks in `font` (selected in the view's device
// context): each letter's width with its marks, each distinct letter and
// marks shaped once for a face and size in the process (marks are placed,
// not advanced, so a line measures as the sum). False, widths untouched,
// when those bytes carry no marks.
bool MarkedRunningWidths(const TextView* view, HFONT font, uint32_t from, uint32_t count,
                         int* widths);

// Draws the bytes [from, from + count) with their marks, shaped in reading
// order, with the run's left edge at x (on the background colour filling
// the cell when `fill` is kFillCell); false when they carry none.
enum class MarkedFill : uint8_t { kTransparent, kFillCell };
bool DrawMarkedRun(TextView* view, uint32_t from, uint32_t count, int32_t x, int32_t y,
                   int32_t width, int32_t height, MarkedFill fill = MarkedFill::kTransparent);

// The shaped width of the bytes [from, from + count) with their marks, or
// -1 when they carry none.
int32_t MarkedRunWidth(const TextView* view, uint32_t from, uint32_t count);
