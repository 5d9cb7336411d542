// SPDX-License-Identifier: MIT
// Hebrew marks (vowel points and cantillation) are left out of matching: a
// query typed with points finds the letters, and a text shown with its
// marks is matched on its letters. The maqaf and the sof pasuq are
// punctuation, not marks, and stay.
#pragma once
#include <cstdint>

#include "platform/api/windows.h"

// True for a point or an accent: U+0591 to U+05C7 except the maqaf
// (U+05BE) and the sof pasuq (U+05C3).
bool IsHebrewMark(uint32_t c);

// Copies the `length` units of `text` without their marks into `out`
// (room for `length` units) and returns how many were copied. When
// `origins` is given, origins[i] receives the index in `text` of out[i], so
// that a match on the folded text can be shown on the marked one.
int FoldHebrewMarks(const WCHAR* text, int length, WCHAR* out, int* origins);
