// Internal to the platform layer: the 32-bit pixel surfaces that GDI draws
// into, shared by the drawing services (gdi/), the window manager and
// compositor (user/) and the backends (backend/). Not part of the API the
// program includes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/api/wintypes.h"

// Pixels are 0x00RRGGBB (XRGB8888), rows top to bottom, stride = width.
struct PlatSurface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    void Resize(int w, int h, uint32_t fill = 0x00FFFFFF) {
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        pixels.assign(static_cast<size_t>(width) * height, fill);
    }
    // Sets the size and drops the pixels (their memory is kept): for a
    // surface that is filled whole before it is next read.
    void SetSize(int w, int h) {
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        pixels.clear();
    }
    bool SameAs(const PlatSurface& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

// COLORREF (0x00BBGGRR) to a surface pixel (0x00RRGGBB) and back.
inline uint32_t PlatPixelFromColorref(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF PlatColorrefFromPixel(uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// A drawing context on a surface. Logical (0, 0) is the surface point
// (originX, originY); everything drawn is clipped to `clip` (surface
// coordinates) and to the surface itself. The surface must outlive the
// context. Implemented by gdi/.
HDC PlatCreateSurfaceDC(PlatSurface* surface, int originX, int originY, const RECT& clip);
// Moves an existing context (the window moved or was resized, or the
// surface was reallocated).
void PlatUpdateSurfaceDC(HDC dc, PlatSurface* surface, int originX, int originY, const RECT& clip);
// Releases a context made by PlatCreateSurfaceDC (selected objects stay
// alive; they belong to whoever created them).
void PlatDeleteSurfaceDC(HDC dc);
// The surface a context draws into, or null for a memory context without a
// bitmap.
PlatSurface* PlatSurfaceOfDC(HDC dc);

// Saves a surface as an 8-bit RGB PNG. Returns false on any failure.
bool PlatWritePng(const PlatSurface& surface, const char* path);
