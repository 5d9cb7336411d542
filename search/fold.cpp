// SPDX-License-Identifier: MIT
// Marks left out of matching (see fold.h).
#include "search/fold.h"

namespace {

// Sorts Hebrew points and accents from letters by one code range with two exceptions, and copies
// text without them.
constexpr uint32_t kFirstMark = 0x0591;
constexpr uint32_t kLastMark = 0x05C7;
constexpr uint32_t kMaqaf = 0x05BE;
constexpr uint32_t kSofPasuq = 0x05C3;

}  // namespace

bool IsHebrewMark(uint32_t c) {
    return c >= kFirstMark && c <= kLastMark && c != kMaqaf && c != kSofPasuq;
}

int FoldHebrewMarks(const WCHAR* text, int length, WCHAR* out, int* origins) {
    int n = 0;
    for (int i = 0; text && i < length; ++i) {
        if (IsHebrewMark(text[i])) continue;
        // n never passes i, so out and origins need at most length entries.
        if (origins) origins[n] = i;
        out[n++] = text[i];
    }
    return n;
}
