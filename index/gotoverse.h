// SPDX-License-Identifier: MIT
// Opening the volume at a verse: the article that holds it, the verse's
// first line at the top of the page and the verses of the range selected.
#pragma once
#include <cstdint>

#include "content/reference.h"
#include "platform/api/windows.h"

struct TextView;

// Opens the article holding range.first as a jump (the article left behind
// becomes the back link's target), puts that verse at the top and selects
// the verses of the range that the article holds. 0 = opened; 1 = the
// volume has no such verse or the article cannot be loaded (nothing
// changes).
int OpenVerses(HWND window, const ReferenceRange& range);

// Selects the verses of `range` that the view's article holds (the view's
// highlighted range); false when it holds none of them.
bool SelectVerses(TextView* view, const ReferenceRange& range);
