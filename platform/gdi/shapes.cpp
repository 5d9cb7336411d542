// SPDX-License-Identifier: MIT
// Filled and outlined shapes, lines and single pixels. Every call works on
// the part of its shape that lies in the context's writable box, so huge or
// negative coordinates cost no more than the visible pixels.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/observer.h"

using namespace gdi;

namespace {

struct Norm {
    int64_t l, t, r, b;
};
Norm Normalise(int64_t l, int64_t t, int64_t r, int64_t b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return Norm{l, t, r, b};
}

bool PenDraws(const Dc& dc) { return dc.pen && dc.pen->style != PS_NULL; }
bool BrushFills(const Dc& dc) { return dc.brush && !dc.brush->null; }

// A shape with rounded corners: corner ellipses of radii (rx, ry) in the
// rectangle [l, r) x [t, b); radius 0 gives a plain rectangle.
struct Rounded {
    Norm n;
    double rx, ry;
    bool Inside(int64_t x, int64_t y) const {
        if (x < n.l || x >= n.r || y < n.t || y >= n.b) return false;
        if (rx <= 0 || ry <= 0) return true;
        const double px = static_cast<double>(x) + 0.5, py = static_cast<double>(y) + 0.5;
        const double cxl = static_cast<double>(n.l) + rx, cxr = static_cast<double>(n.r) - rx;
        const double cyt = static_cast<double>(n.t) + ry, cyb = static_cast<double>(n.b) - ry;
        double dx = 0, dy = 0;
        if (px < cxl)
            dx = cxl - px;
        else if (px > cxr)
            dx = px - cxr;
        if (py < cyt)
            dy = cyt - py;
        else if (py > cyb)
            dy = py - cyb;
        if (dx == 0 || dy == 0) return true;
        // Pixel centres of the outermost column sit half a pixel in.
        const double ex = std::max(rx - 0.5, 0.5), ey = std::max(ry - 0.5, 0.5);
        return (dx / ex) * (dx / ex) + (dy / ey) * (dy / ey) <= 1.0 + 1e-9;
    }
};

// The pixels of row y inside the shape, [*a, *b]; false when there are
// none. Each row of the shape is one run (its corners are convex), and the
// pixels nearest the middle are inside when any is, so its ends are found by
// halving whatever the shape's size.
bool RowSpan(const Rounded& shape, int64_t y, int64_t* a, int64_t* b) {
    if (y < shape.n.t || y >= shape.n.b || shape.n.l >= shape.n.r) return false;
    const int64_t mid = shape.n.l + (shape.n.r - 1 - shape.n.l) / 2;
    if (!shape.Inside(mid, y)) return false;
    int64_t lo = shape.n.l, hi = mid;  // first inside x in [lo, hi]
    while (lo < hi) {
        const int64_t m = lo + (hi - lo) / 2;
        if (shape.Inside(m, y))
            hi = m;
        else
            lo = m + 1;
    }
    *a = lo;
    lo = mid;
    hi = shape.n.r - 1;  // last inside x in [lo, hi]
    while (lo < hi) {
        const int64_t m = lo + (hi - lo + 1) / 2;
        if (shape.Inside(m, y))
            lo = m;
        else
            hi = m - 1;
    }
    *b = lo;
    return true;
}

// A shape on a surface of a scale other than 1, drawn in device pixels:
// the outline is the pen's width there, the pixels of the shape outside
// the same shape inset by that width.
void DrawRoundedScaled(Dc& dc, const Rounded& logical) {
    const double scale = ScaleOf(dc);
    const Box o = ToSurface(dc, logical.n.l, logical.n.t, logical.n.r, logical.n.b);
    const Box box = Intersect(WritableBox(dc), o);
    if (box.Empty()) return;
    const bool pen = PenDraws(dc), fill = BrushFills(dc);
    if (!pen && !fill) return;
    const uint32_t penPixel = pen ? PlatPixelFromColorref(dc.pen->colour) : 0;
    const uint32_t fillPixel = fill ? PlatPixelFromColorref(dc.brush->colour) : 0;
    const Rounded outer{Norm{o.x0, o.y0, o.x1, o.y1}, logical.rx * scale, logical.ry * scale};
    const int64_t w = pen ? PlatDeviceLength(std::max(1, dc.pen->width), scale) : 0;
    const auto wd = static_cast<double>(w);
    const Rounded inner{Norm{o.x0 + w, o.y0 + w, o.x1 - w, o.y1 - w},
                        outer.rx > 0 ? std::max(outer.rx - wd, 0.0) : 0.0,
                        outer.ry > 0 ? std::max(outer.ry - wd, 0.0) : 0.0};
    auto run = [&](int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
        FillBox(*dc.surface, Intersect(box, Box{x0, y, x1 + 1, y + 1}), pixel);
    };
    for (int64_t y = box.y0; y < box.y1; ++y) {
        int64_t a, b, c, d;
        if (!RowSpan(outer, y, &a, &b)) continue;
        if (!pen) {
            run(y, a, b, fillPixel);
        } else if (!RowSpan(inner, y, &c, &d)) {
            run(y, a, b, penPixel);
        } else {
            run(y, a, c - 1, penPixel);
            run(y, d + 1, b, penPixel);
            if (fill) run(y, c, d, fillPixel);
        }
    }
}

// A pixel inside the shape is on its outline when one of its four
// neighbours is not: it ends its row's run, or lies outside the run of the
// row above or below. Rows are drawn as runs from those spans.
void DrawRounded(Dc& dc, const Rounded& shape) {
    if (!dc.surface) return;
    if (ScaleOf(dc) != 1.0) {
        DrawRoundedScaled(dc, shape);
        return;
    }
    const Box box =
        Intersect(WritableBox(dc), ToSurface(dc, shape.n.l, shape.n.t, shape.n.r, shape.n.b));
    if (box.Empty()) return;
    const bool pen = PenDraws(dc), fill = BrushFills(dc);
    if (!pen && !fill) return;
    const uint32_t penPixel = pen ? PlatPixelFromColorref(dc.pen->colour) : 0;
    const uint32_t fillPixel = fill ? PlatPixelFromColorref(dc.brush->colour) : 0;
    const int64_t ox = dc.OffsetX(), oy = dc.OffsetY();
    // Fills logical columns [x0, x1] of surface row y, inside the box.
    auto run = [&](int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
        FillBox(*dc.surface, Intersect(box, Box{x0 + ox, y, x1 + ox + 1, y + 1}), pixel);
    };
    struct Span {
        bool any;
        int64_t a, b;
    };
    auto span = [&](int64_t ly) {
        Span s{};
        s.any = RowSpan(shape, ly, &s.a, &s.b);
        return s;
    };
    Span above = span(box.y0 - oy - 1), here = span(box.y0 - oy);
    for (int64_t y = box.y0; y < box.y1; ++y) {
        const Span below = span(y - oy + 1);
        if (here.any) {
            if (!pen) {
                run(y, here.a, here.b, fillPixel);
            } else {
                // The inner run: pixels whose four neighbours are inside.
                int64_t m0 = here.a + 1, m1 = here.b - 1;
                if (above.any && below.any) {
                    m0 = std::max({m0, above.a, below.a});
                    m1 = std::min({m1, above.b, below.b});
                } else {
                    m0 = here.b + 1;  // the top or bottom row: all outline
                    m1 = here.b;
                }
                if (m0 > m1) {
                    run(y, here.a, here.b, penPixel);
                } else {
                    run(y, here.a, m0 - 1, penPixel);
                    run(y, m1 + 1, here.b, penPixel);
                    if (fill) run(y, m0, m1, fillPixel);
                }
            }
        }
        above = here;
        here = below;
    }
}

// A straight line from (x0, y0) up to but not including (x1, y1), in
// logical coordinates, with pixels chosen as Bresenham's would.
void DrawLine(Dc& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (!dc.surface || !PenDraws(dc)) return;
    const Box box = WritableBox(dc);
    if (box.Empty()) return;
    const uint32_t pixel = PlatPixelFromColorref(dc.pen->colour);
    const int w = std::max(1, dc.pen->width);
    const int64_t ox = dc.OffsetX(), oy = dc.OffsetY();
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Each logical pixel of the line is a square of the pen's width in
    // device pixels from where the logical one begins, stretched along the
    // line to where the next one begins (so a line has no gaps at scales
    // between whole numbers) and as thick everywhere.
    const double scale = ScaleOf(dc);
    const int64_t dw = PlatDeviceLength(w, scale);
    auto plot = [&](int64_t x, int64_t y) {
        const int64_t lx = x + ox - (w - 1) / 2, ly = y + oy - (w - 1) / 2;
        const int64_t sx = PlatToDevice(lx, scale), sy = PlatToDevice(ly, scale);
        int64_t ex = sx + dw, ey = sy + dw;
        if (xMajor)
            ex = std::max(ex, PlatToDevice(lx + 1, scale));
        else
            ey = std::max(ey, PlatToDevice(ly + 1, scale));
        FillBox(*dc.surface, Intersect(box, Box{sx, sy, ex, ey}), pixel);
    };
    const Box lbox = ToLogical(scale, box);
    const int64_t steps = xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    if (steps == 0) return;
    // Only the steps whose major coordinate can touch the box are walked.
    const int64_t major0 = xMajor ? x0 : y0;
    const int64_t dir = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t lo = (xMajor ? lbox.x0 - ox : lbox.y0 - oy) - w;
    const int64_t hi = (xMajor ? lbox.x1 - ox : lbox.y1 - oy) + w;
    int64_t kFrom = 0, kTo = steps;  // k in [kFrom, kTo)
    if (dir > 0) {
        kFrom = std::max<int64_t>(kFrom, lo - major0);
        kTo = std::min<int64_t>(kTo, hi - major0);
    } else {
        kFrom = std::max<int64_t>(kFrom, major0 - hi);
        kTo = std::min<int64_t>(kTo, major0 - lo);
    }
    const int64_t minor0 = xMajor ? y0 : x0;
    const int64_t dMinor = xMajor ? dy : dx;
    for (int64_t k = kFrom; k < kTo; ++k) {
        // minor = minor0 + round(k * dMinor / steps), in exact arithmetic.
        const __int128 num = static_cast<__int128>(k) * dMinor * 2 + (dMinor >= 0 ? steps : -steps);
        const int64_t off = static_cast<int64_t>(num / (2 * static_cast<__int128>(steps)));
        const int64_t major = major0 + dir * k, minor = minor0 + off;
        if (xMajor)
            plot(major, minor);
        else
            plot(minor, major);
    }
}

std::shared_ptr<Brush> BrushOf(HBRUSH brush) { return LookupAs<Brush>(brush, Kind::Brush); }

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    Dc* dc = DcOf(handle);
    auto b = BrushOf(brush);
    if (!dc || !rect || !b) return 0;
    if (b->null || !dc->surface) return 1;
    const Box box = Intersect(WritableBox(*dc),
                              ToSurface(*dc, rect->left, rect->top, rect->right, rect->bottom));
    FillBox(*dc->surface, box, PlatPixelFromColorref(b->colour));
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    Dc* dc = DcOf(handle);
    auto b = BrushOf(brush);
    if (!dc || !rect || !b) return 0;
    if (b->null || !dc->surface || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    const Box clip = WritableBox(*dc);
    const Box r = ToSurface(*dc, rect->left, rect->top, rect->right, rect->bottom);
    const uint32_t p = PlatPixelFromColorref(b->colour);
    const int64_t w = PlatDeviceLength(1, ScaleOf(*dc));  // one unit wide
    FillBox(*dc->surface, Intersect(clip, Box{r.x0, r.y0, r.x1, r.y0 + w}), p);
    FillBox(*dc->surface, Intersect(clip, Box{r.x0, r.y1 - w, r.x1, r.y1}), p);
    FillBox(*dc->surface, Intersect(clip, Box{r.x0, r.y0, r.x0 + w, r.y1}), p);
    FillBox(*dc->surface, Intersect(clip, Box{r.x1 - w, r.y0, r.x1, r.y1}), p);
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    Dc* dc = DcOf(handle);
    if (!dc || !rect) return FALSE;
    if (!dc->surface) return TRUE;
    const Box b = Intersect(WritableBox(*dc),
                            ToSurface(*dc, rect->left, rect->top, rect->right, rect->bottom));
    dc->surface->MarkDrawn(b.x0, b.y0, b.x1, b.y1);
    for (int64_t y = b.y0; y < b.y1; ++y)
        for (int64_t x = b.x0; x < b.x1; ++x) PixelAt(*dc->surface, x, y) ^= 0x00FFFFFF;
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    if (!dc->surface) return TRUE;
    const Norm n = Normalise(left, top, right, bottom);
    const Box clip = WritableBox(*dc);
    const Box r = ToSurface(*dc, n.l, n.t, n.r, n.b);
    if (r.Empty()) return TRUE;
    int64_t inset = 0;
    if (PenDraws(*dc)) {
        const int64_t w = PlatDeviceLength(std::max(1, dc->pen->width), ScaleOf(*dc));
        inset = w;
        const uint32_t p = PlatPixelFromColorref(dc->pen->colour);
        FillBox(*dc->surface, Intersect(clip, Box{r.x0, r.y0, r.x1, std::min(r.y0 + w, r.y1)}), p);
        FillBox(*dc->surface, Intersect(clip, Box{r.x0, std::max(r.y1 - w, r.y0), r.x1, r.y1}), p);
        FillBox(*dc->surface, Intersect(clip, Box{r.x0, r.y0, std::min(r.x0 + w, r.x1), r.y1}), p);
        FillBox(*dc->surface, Intersect(clip, Box{std::max(r.x1 - w, r.x0), r.y0, r.x1, r.y1}), p);
    }
    if (BrushFills(*dc))
        FillBox(*dc->surface,
                Intersect(clip, Box{r.x0 + inset, r.y0 + inset, r.x1 - inset, r.y1 - inset}),
                PlatPixelFromColorref(dc->brush->colour));
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    Rounded shape{Normalise(left, top, right, bottom), 0, 0};
    const double w = std::min<double>(std::abs(static_cast<double>(width)),
                                      static_cast<double>(shape.n.r - shape.n.l));
    const double h = std::min<double>(std::abs(static_cast<double>(height)),
                                      static_cast<double>(shape.n.b - shape.n.t));
    shape.rx = w / 2;
    shape.ry = h / 2;
    DrawRounded(*dc, shape);
    if (g_drawObserver && dc->surface && !dc->memory) {
        Box b =
            Intersect(WritableBox(*dc), ToSurface(*dc, shape.n.l, shape.n.t, shape.n.r, shape.n.b));
        if (!b.Empty()) b = ToLogical(ScaleOf(*dc), b);
        if (!b.Empty())
            g_drawObserver->framed(dc->surface, static_cast<int>(b.x0), static_cast<int>(b.y0),
                                   static_cast<int>(b.x1), static_cast<int>(b.y1));
    }
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    Rounded shape{Normalise(left, top, right, bottom), 0, 0};
    shape.rx = static_cast<double>(shape.n.r - shape.n.l) / 2;
    shape.ry = static_cast<double>(shape.n.b - shape.n.t) / 2;
    DrawRounded(*dc, shape);
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    DrawLine(*dc, dc->position.x, dc->position.y, x, y);
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    Dc* dc = DcOf(handle);
    if (!dc || !points || count < 2) return FALSE;
    for (int i = 1; i < count; ++i)
        DrawLine(*dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    Dc* dc = DcOf(handle);
    if (!dc || !dc->surface) return CLR_INVALID;
    const Box b = Intersect(WritableBox(*dc), ToSurface(*dc, x, y, int64_t{x} + 1, int64_t{y} + 1));
    if (b.Empty()) return CLR_INVALID;
    dc->surface->MarkDrawn(b.x0, b.y0, b.x1, b.y1);
    // The logical pixel's device pixels, all of them.
    for (int64_t py = b.y0; py < b.y1; ++py)
        for (int64_t px = b.x0; px < b.x1; ++px)
            PixelAt(*dc->surface, px, py) = PlatPixelFromColorref(colour);
    return colour & 0xFFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    Dc* dc = DcOf(handle);
    if (!dc || !dc->surface) return CLR_INVALID;
    const Box b = Intersect(WritableBox(*dc), ToSurface(*dc, x, y, int64_t{x} + 1, int64_t{y} + 1));
    if (b.Empty()) return CLR_INVALID;
    return PlatColorrefFromPixel(PixelAt(*dc->surface, b.x0, b.y0));
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    if (!dc->surface) return TRUE;
    const Norm n = Normalise(x, y, int64_t{x} + width, int64_t{y} + height);
    const Box b = Intersect(WritableBox(*dc), ToSurface(*dc, n.l, n.t, n.r, n.b));
    const uint32_t brush = BrushFills(*dc) ? PlatPixelFromColorref(dc->brush->colour) : 0;
    switch (rop) {
    case BLACKNESS:
        FillBox(*dc->surface, b, 0);
        return TRUE;
    case WHITENESS:
        FillBox(*dc->surface, b, 0xFFFFFF);
        return TRUE;
    case PATCOPY:
        if (BrushFills(*dc)) FillBox(*dc->surface, b, brush);
        return TRUE;
    case PATINVERT:
    case DSTINVERT: {
        const uint32_t mask = rop == DSTINVERT ? 0xFFFFFF : brush;
        if (rop == PATINVERT && !BrushFills(*dc)) return TRUE;
        dc->surface->MarkDrawn(b.x0, b.y0, b.x1, b.y1);
        for (int64_t yy = b.y0; yy < b.y1; ++yy)
            for (int64_t xx = b.x0; xx < b.x1; ++xx) PixelAt(*dc->surface, xx, yy) ^= mask;
        return TRUE;
    }
    default:
        return FALSE;
    }
}
