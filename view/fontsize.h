// SPDX-License-Identifier: MIT
// The stored font size as fonts can be made from it. The stored number is
// the user's and is kept as it is (it is written back unchanged); only its
// use is bounded, so that a hand-edited 0x7fffffff neither overflows the
// five-quarters arithmetic of the large type nor asks for glyphs no
// screen can show.
#pragma once
#include <cstdint>

// Well above the largest size the font dialog offers (72), small enough
// that a line of large type still fits a small screen a few times.
constexpr int32_t kMaxDrawnFontSize = 256;

// The height a record without a size (0) is drawn at: the drawing layer's
// default body height. The font dialog marks it for such a record.
constexpr int32_t kDefaultFontSize = 16;

inline int32_t DrawableFontSize(int32_t stored) {
    if (stored > kMaxDrawnFontSize) return kMaxDrawnFontSize;
    if (stored < -kMaxDrawnFontSize) return -kMaxDrawnFontSize;
    return stored;
}
