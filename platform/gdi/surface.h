// SPDX-License-Identifier: MIT
// Internal to the platform layer: the 32-bit pixel surfaces that GDI draws
// into, shared by the drawing services (gdi/), the window manager and
// compositor (user/) and the backends (backend/). Not part of the API the
// program includes.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/wintypes.h"
#include "platform/sys/memory.h"

// Sets n pixels to one value, 16 bytes a store (a plain loop over 32-bit
// pixels is not vectorised at -O2, and full-screen fills are frequent).
inline void PlatFillPixels(uint32_t* p, size_t n, uint32_t pixel) {
    typedef uint32_t Quad __attribute__((vector_size(16)));
    const Quad q = {pixel, pixel, pixel, pixel};
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        std::memcpy(p + i, &q, 16);
        std::memcpy(p + i + 4, &q, 16);
        std::memcpy(p + i + 8, &q, 16);
        std::memcpy(p + i + 12, &q, 16);
    }
    for (; i + 4 <= n; i += 4) std::memcpy(p + i, &q, 16);
    for (; i < n; ++i) p[i] = pixel;
}

// An allocator that leaves new elements uninitialised: surfaces fill what
// they grow, and a value-initialising resize would write (and, a
// full-screen buffer at a time, cost) every pixel twice.
template <typename T>
struct PlatUninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = PlatUninitialisedAllocator<U>;
    };
    PlatUninitialisedAllocator() = default;
    template <typename U>
    PlatUninitialisedAllocator(const PlatUninitialisedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    // A screen's worth of pixels (megabytes at a high scale) is mapped in
    // one call instead of a page fault every 4 KiB while it is first
    // filled, which cost more than the fill.
    T* allocate(size_t n) {
        T* p = std::allocator<T>::allocate(n);
        if (n * sizeof(T) >= (size_t{1} << 20)) PlatPrefault(p, n * sizeof(T));
        return p;
    }
};
using PlatPixels = std::vector<uint32_t, PlatUninitialisedAllocator<uint32_t>>;

// The device pixel where logical coordinate v falls at `scale` device
// pixels a logical unit: v * scale rounded (halves up), so that shapes
// that meet in logical units meet in device pixels too.
inline int64_t PlatToDevice(int64_t v, double scale) {
    return scale == 1.0 ? v
                        : static_cast<int64_t>(std::floor(static_cast<double>(v) * scale + 0.5));
}
// A length (a line's width) at `scale`: rounded, at least one device pixel
// for a length of at least one unit.
inline int64_t PlatDeviceLength(int64_t v, double scale) {
    if (scale == 1.0 || v <= 0) return v;
    const int64_t d = static_cast<int64_t>(std::floor(static_cast<double>(v) * scale + 0.5));
    return d < 1 ? 1 : d;
}
// The logical coordinates a device span [d0, d1) touches: [*l0, *l1).
inline void PlatToLogical(int64_t d0, int64_t d1, double scale, int64_t* l0, int64_t* l1) {
    if (scale == 1.0) {
        *l0 = d0;
        *l1 = d1;
        return;
    }
    *l0 = static_cast<int64_t>(std::floor(static_cast<double>(d0) / scale));
    *l1 = static_cast<int64_t>(std::ceil(static_cast<double>(d1) / scale));
}

// Pixels are 0x00RRGGBB (XRGB8888), rows top to bottom, stride = width.
// A window's surface holds device pixels: `scale` of them a logical unit
// each way (the screen's scale; 1 for bitmaps), and its width and height
// count device pixels.
struct PlatSurface {
    int width = 0;
    int height = 0;
    double scale = 1.0;
    PlatPixels pixels;
    // The bounding box of the pixels written since the compositor last
    // took it (TakeDrawn); empty when none were. GDI marks what it draws, so
    // a present shows only what changed.
    RECT drawn{};

    // Without the memory for the new size the surface becomes empty (0 x 0)
    // and the failure is noted: it is never left with fewer pixels than
    // its size says.
    void Resize(int w, int h, uint32_t fill = 0x00FFFFFF) {
        const int nw = w < 0 ? 0 : w, nh = h < 0 ? 0 : h;
        if (!Fill(static_cast<size_t>(nw) * nh, fill)) {
            width = height = 0;
            pixels.clear();
            return;
        }
        width = nw;
        height = nh;
        MarkDrawn(0, 0, width, height);
    }
    // n pixels, all `fill`; false (pixels unchanged) without the memory.
    bool Fill(size_t n, uint32_t fill) {
        if (!PlatTryResize(pixels, n)) return false;
        PlatFillPixels(pixels.data(), n, fill);
        MarkDrawn(0, 0, width, height);
        return true;
    }
    // Adds [x0, x1) x [y0, y1) (already clipped to the surface) to `drawn`.
    void MarkDrawn(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        if (x0 >= x1 || y0 >= y1) return;
        if (drawn.right <= drawn.left || drawn.bottom <= drawn.top) {
            drawn = RECT{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1),
                         static_cast<LONG>(y1)};
            return;
        }
        if (x0 < drawn.left) drawn.left = static_cast<LONG>(x0);
        if (y0 < drawn.top) drawn.top = static_cast<LONG>(y0);
        if (x1 > drawn.right) drawn.right = static_cast<LONG>(x1);
        if (y1 > drawn.bottom) drawn.bottom = static_cast<LONG>(y1);
    }
    // `drawn`, emptied.
    RECT TakeDrawn() {
        RECT r = drawn;
        drawn = RECT{};
        return r;
    }
    // Sets the size and drops the pixels (their memory is kept): for a
    // surface that is filled whole before it is next read.
    void SetSize(int w, int h) {
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        pixels.clear();
        MarkDrawn(0, 0, width, height);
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

// Saves a surface as an 8-bit RGB PNG, replacing `path` whole or not at
// all. Returns false on any failure, with the reason in `why` when given.
bool PlatWritePng(const PlatSurface& surface, const char* path, std::string* why = nullptr);
