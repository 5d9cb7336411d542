// SPDX-License-Identifier: MIT
// Shaping right-to-left runs that carry combining marks (Hebrew vowel
// points and accents) with HarfBuzz, opened at run time like FriBidi: the
// marks then sit where the font's mark positioning puts them. Internal to
// platform/gdi; text.cpp asks it for runs drawn and measured in reading
// order (ETO_RTLREADING, GetCharacterPlacementW).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/api/wintypes.h"

namespace gdi {

struct FontFace;

// One glyph of a shaped run, left to right on the screen. Offsets and
// advances are in 1/64 pixel; `cluster` is the index in the run of the
// first character the glyph belongs to.
struct ShapedGlyph {
    FontFace* face;  // the face whose glyph it is (the run's or a fallback)
    uint32_t glyph;
    int32_t xOffset, yOffset;  // y grows upwards, as in the font
    int32_t advance;
    uint32_t cluster;
};

// True for a character drawn on its letter: points, dagesh, shin and sin
// dots, accents, rafe, meteg (U+0591..U+05C7 without the spacing ones).
bool IsCombiningMark(char16_t c);
bool HasCombiningMarks(const WCHAR* text, int count);

// The face a run is shaped with: `face` when it has every mark of the
// run, else the fallback face that lends it the first one it lacks.
FontFace& FaceForMarks(FontFace& face, const WCHAR* text, int count);

// Shapes `count` characters in reading order as a right-to-left Hebrew run
// with `face`, or, when the face lacks a mark of the run, with the fallback
// face that has it. False (glyphs emptied) when HarfBuzz cannot be loaded
// (said once on stderr) or cannot shape with the face's file.
bool ShapeRightToLeft(FontFace& face, const WCHAR* text, int count,
                      std::vector<ShapedGlyph>* glyphs);

// Releases the shaping fonts made for faces (at exit, and for tests).
void ReleaseShapingFonts();

}  // namespace gdi
