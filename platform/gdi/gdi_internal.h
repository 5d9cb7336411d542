// SPDX-License-Identifier: MIT
// Internal to platform/gdi: the objects behind GDI handles and the drawing
// context record, shared by the files of this folder.
//
// Every handle the API hands out is the address of one of these objects,
// registered in a table, so a stale or foreign handle is refused instead of
// being dereferenced. Contexts hold shared references to what is selected
// into them: deleting a selected object unregisters its handle at once but
// keeps the object alive until the context lets it go.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/gdi/surface.h"

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Dc, Icon };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    bool null = false;
    COLORREF colour = 0;
};

struct FontFace;  // fontengine.h: a resolved face at one pixel size

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTW description{};  // as the caller gave it (GetObjectW returns it)
    std::shared_ptr<FontFace> face;
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    PlatSurface surface;      // 0x00RRGGBB pixels
    int bitsPerPixel = 32;    // what GetObjectW reports
    bool monochrome = false;  // black/white only; blits map it to text/background colours
};

struct Icon : Object {
    Icon() : Object(Kind::Icon) {}
    PlatSurface colour;
    std::vector<uint8_t> opaque;  // one byte per pixel, nonzero = drawn
};

struct Dc : Object {
    Dc() : Object(Kind::Dc) {}
    // Where the context draws: a window or screen surface, or the surface
    // of the bitmap selected into a memory context.
    PlatSurface* surface = nullptr;
    bool memory = false;
    int originX = 0, originY = 0;  // surface point of the window's (0, 0)
    POINT viewport{0, 0};          // SetViewportOrgEx, on top of the origin
    int64_t OffsetX() const { return int64_t{originX} + viewport.x; }
    int64_t OffsetY() const { return int64_t{originY} + viewport.y; }
    RECT clip{};  // surface coordinates
    bool clipToSurfaceOnly = false;

    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;  // memory contexts only

    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position{0, 0};
};

// Handle table.
void* Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(const void* handle);
template <class T>
std::shared_ptr<T> LookupAs(const void* handle, Kind kind) {
    auto o = Lookup(handle);
    if (!o || o->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(o);
}
bool Unregister(const void* handle);

Dc* DcOf(HDC dc);  // null for an invalid handle

// The stock objects the contexts start with.
std::shared_ptr<Pen> StockPen(int which);      // BLACK_PEN, WHITE_PEN, NULL_PEN
std::shared_ptr<Brush> StockBrush(int which);  // WHITE_BRUSH ... NULL_BRUSH
std::shared_ptr<Font> StockFont();             // the default font

// A clipped rectangle in surface coordinates: [x0, x1) x [y0, y1).
struct Box {
    int64_t x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};
inline Box Intersect(const Box& a, const Box& b) {
    Box r{a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
          a.y1 < b.y1 ? a.y1 : b.y1};
    return r;
}
// The area a context may write to: its clip box within its surface, in
// device pixels. Empty when it has no surface.
Box WritableBox(const Dc& dc);
// Device pixels a logical unit on the context's surface.
inline double ScaleOf(const Dc& dc) { return dc.surface ? dc.surface->scale : 1.0; }
// A rectangle in logical units from the surface's corner, in device pixels
// at `scale` (not clipped).
inline Box ToDevice(double scale, int64_t l, int64_t t, int64_t r, int64_t b) {
    return Box{PlatToDevice(l, scale), PlatToDevice(t, scale), PlatToDevice(r, scale),
               PlatToDevice(b, scale)};
}
// A logical rectangle of the context in device pixels of its surface (not
// clipped).
inline Box ToSurface(const Dc& dc, int64_t l, int64_t t, int64_t r, int64_t b) {
    return ToDevice(ScaleOf(dc), l + dc.OffsetX(), t + dc.OffsetY(), r + dc.OffsetX(),
                    b + dc.OffsetY());
}
// A box of device pixels as the logical units from the surface's corner it
// touches (what the draw observer hears).
inline Box ToLogical(double scale, const Box& b) {
    Box r{};
    PlatToLogical(b.x0, b.x1, scale, &r.x0, &r.x1);
    PlatToLogical(b.y0, b.y1, scale, &r.y0, &r.y1);
    return r;
}

// Pixel helpers on a surface; callers clip first.
inline uint32_t& PixelAt(PlatSurface& s, int64_t x, int64_t y) {
    return s.pixels[static_cast<size_t>(y) * s.width + static_cast<size_t>(x)];
}
void FillBox(PlatSurface& s, const Box& clipped, uint32_t pixel);
// Blends `pixel` over the surface pixel with coverage 0..255.
inline void Blend(uint32_t& dst, uint32_t pixel, unsigned coverage) {
    if (coverage >= 255) {
        dst = pixel;
        return;
    }
    if (coverage == 0) return;
    const unsigned inv = 255 - coverage;
    const uint32_t d = dst;
    uint32_t r = (((pixel >> 16) & 0xFF) * coverage + ((d >> 16) & 0xFF) * inv + 127) / 255;
    uint32_t g = (((pixel >> 8) & 0xFF) * coverage + ((d >> 8) & 0xFF) * inv + 127) / 255;
    uint32_t b = ((pixel & 0xFF) * coverage + (d & 0xFF) * inv + 127) / 255;
    dst = (r << 16) | (g << 8) | b;
}

// resample.cpp ----------------------------------------------------------------

// A colour read between pixels and how much of it covers (0..255).
struct Sample {
    uint32_t pixel;
    unsigned coverage;
};
// The bilinear sample of `from` at the point (fx, fy) of its pixels (a
// pixel's centre is at +0.5), reading only pixels inside `limit`;
// transparent pixels (a 0 in `opaque`, a byte a pixel, or the colour
// `key`) add no colour and lower the coverage.
Sample SampleSmooth(const PlatSurface& from, const uint8_t* opaque, const uint32_t* key,
                    const Box& limit, double fx, double fy);

// fontface.cpp, fontmeasure.cpp, fontraster.cpp -----------------------------

// Metrics of a resolved face at its size, in whole pixels.
struct FaceMetrics {
    int height, ascent, descent, internalLeading, aveCharWidth, maxCharWidth, weight;
    int underlinePosition;   // pixels below the baseline
    int underlineThickness;  // at least 1
    bool fixedPitch;
    bool hebrew;
    std::u16string family;
};

// Resolves a description to a face (never null: falls back to the default
// face, or to an empty face that measures 0 when no font exists at all).
std::shared_ptr<FontFace> ResolveFace(const LOGFONTW& description);
const FaceMetrics& MetricsOf(FontFace& face);
// Hinted advance of one character in whole pixels.
int AdvanceOf(FontFace& face, char32_t ch);
// Width of a UTF-16 run; with `running` (count entries) the running widths.
int64_t MeasureRun(FontFace& face, const WCHAR* text, int count, int* running);
// Number of leading units whose total width <= maxExtent.
int FitRun(FontFace& face, const WCHAR* text, int count, int maxExtent, int64_t* total);
// Draws a run with the left end of its baseline at surface point (x, baseline)
// (logical units from the surface's corner), in `pixel`, clipped to `box`
// (device pixels); underline when asked. On a surface of a scale other
// than 1 the glyphs are rasterised at the face's size times the scale and
// placed where their logical positions fall.
void DrawRun(FontFace& face, PlatSurface& s, const Box& box, int64_t x, int64_t baseline,
             const WCHAR* text, int count, uint32_t pixel, bool underline, bool strikeOut,
             const int* dx);

struct ShapedGlyph;
// Draws shaped glyphs left to right from x (1/64 pixel offsets and
// advances rounded as they add up; positions logical as in DrawRun);
// returns the run's width in logical pixels.
int64_t DrawShapedRun(PlatSurface& s, const Box& box, int64_t x, int64_t baseline,
                      const ShapedGlyph* glyphs, size_t count, uint32_t pixel);

// Decodes the code point at text[i] (a surrogate pair counts as one
// character at its first unit); sets `units` to 1 or 2.
inline char32_t CodePointAt(const WCHAR* text, int count, int i, int* units) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
        char32_t lo = text[i + 1];
        if (lo >= 0xDC00 && lo < 0xE000) {
            *units = 2;
            return 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        }
    }
    *units = 1;
    return c;
}

std::u16string Utf16FromUtf8(const char* s);
std::string Utf8FromUtf16(const WCHAR* s, size_t n);

// ReorderRtlLineW's screen order of a right-to-left line in reading order,
// with `*unit` (an index into the line, or -1) moved to where its character
// lands, so that a mark on one character (an underlined mnemonic) follows
// it. False, with nothing changed, when the bidi algorithm is not there.
bool ReorderRtlLineTracking(std::u16string& line, int* unit);

}  // namespace gdi
