// SPDX-License-Identifier: MIT
// Helpers shared by the files of the reading view: conversion through the
// program-wide display buffer, the letter base around Hebrew runs, and
// bounded scans of the held text.
#pragma once
#include <cstdint>

#include "view/textview.h"

// Converts `count` stored bytes (fewer when a zero byte comes first) through
// the display buffer; *converted receives the number of characters. None
// when there is no memory.
const WCHAR* ViewConvert(const uint8_t* bytes, int32_t count, int32_t* converted);

// The letter base of the next conversions: the font's for a Hebrew run,
// 0x61 (bytes unchanged) otherwise.
void ViewUseLetterBase(bool hebrew);

// True when the next conversion of a Hebrew run would come out reversed
// (the Reverse option with a letter base other than 0x61).
bool ViewConversionReverses();

// Extent of `count` stored bytes in the selected font, always measured on
// unreversed text.
int32_t ViewRunExtent(HDC dc, const uint8_t* bytes, int32_t count);

// Offset of the first zero byte at or after `from` in the held text, or the
// text's length when the string runs to its end.
uint32_t ViewStringEnd(const TextView* view, uint32_t from);

// The y range of the page lines that hold the shown hit, as the page is
// painted now; false when no hit is shown or none of its lines is on the
// page.
bool HitLinesOnPage(TextView* view, int32_t* top, int32_t* bottom);

inline bool IsHebrewStyle(uint8_t style) { return (style & kStyleHebrew) != 0; }
