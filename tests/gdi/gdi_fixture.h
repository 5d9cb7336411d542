// SPDX-License-Identifier: MIT
// Shared helpers of the drawing tests: a surface with a context on it and
// fonts by face, height and weight.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/api/windows.h"
#include "platform/gdi/surface.h"

// Faces the tests rely on (Debian's culmus and fonts-dejavu-core).
inline constexpr const char16_t* kMonoFace =
    u"Miriam Mono CLM";                                       // one advance for ASCII and Hebrew
inline constexpr const char16_t* kPropFace = u"DejaVu Sans";  // proportional, covers Hebrew
inline constexpr const char16_t* kSerifFace = u"Frank Ruehl CLM";     // a Hebrew serif face
inline constexpr const char16_t* kLatinFace = u"DejaVu Serif";        // no Hebrew letters
inline constexpr const char16_t* kNoBoldFace = u"Stam Ashkenaz CLM";  // has no bold face

inline HFONT MakeFont(const char16_t* face, int height, int weight = FW_NORMAL,
                      bool underline = false) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfUnderline = underline ? 1 : 0;
    for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

inline std::u16string FaceOf(HDC dc) {
    WCHAR name[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, name);
    return name;
}

// A surface filled with `fill` and a context drawing on all of it (or on
// `clip` only).
struct Canvas {
    PlatSurface surface;
    HDC dc = nullptr;
    Canvas(int w, int h, uint32_t fill = 0x808080) : Canvas(w, h, RECT{0, 0, w, h}, fill) {}
    Canvas(int w, int h, RECT clip, uint32_t fill = 0x808080) {
        surface.Resize(w, h, fill);
        dc = PlatCreateSurfaceDC(&surface, 0, 0, clip);
    }
    ~Canvas() { PlatDeleteSurfaceDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    uint32_t At(int x, int y) const {
        return surface.pixels[static_cast<size_t>(y) * surface.width + x];
    }
    // Pixels in [x0, x1) x [y0, y1) that differ from `background`.
    int Ink(int x0, int y0, int x1, int y1, uint32_t background) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y) != background;
        return n;
    }
};

// Selects a font for the life of a scope and deletes it afterwards.
struct ScopedFont {
    HDC dc;
    HFONT font;
    HGDIOBJ old;
    ScopedFont(HDC d, HFONT f) : dc(d), font(f), old(SelectObject(d, f)) {}
    ~ScopedFont() {
        SelectObject(dc, old);
        DeleteObject(font);
    }
};
