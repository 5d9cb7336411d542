// SPDX-License-Identifier: MIT
// GDI objects and drawing contexts: the handle table, stock objects,
// SelectObject/DeleteObject/GetObjectW, colours and modes, memory contexts
// and the surface contexts the window manager makes.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/observer.h"

namespace gdi {

namespace {

// Maps each handle, which is the object's own address, to an owning reference. The map is
// allocated once and never deleted, so lookups still work while static destructors run at exit.
std::unordered_map<const void*, std::shared_ptr<Object>>& Table() {
    static auto* table = new std::unordered_map<const void*, std::shared_ptr<Object>>();
    return *table;
}

// Stock objects go into the same table as created ones, so SelectObject and GetObjectW treat them
// alike. The flag is what makes DeleteObject leave them in place.
template <class T>
std::shared_ptr<T> MakeStock() {
    auto o = std::make_shared<T>();
    o->stock = true;
    Register(o);
    return o;
}

}  // namespace

void* Register(std::shared_ptr<Object> object) {
    // Taken before the move on the next line, which leaves `object` empty.
    void* handle = object.get();
    Table()[handle] = std::move(object);
    return handle;
}

// The handle is only compared as a key and never dereferenced, so an unknown value gives null. The
// returned reference keeps the object alive for the caller even if its handle is unregistered
// meanwhile.
std::shared_ptr<Object> Lookup(const void* handle) {
    if (!handle) return nullptr;
    auto& t = Table();
    auto it = t.find(handle);
    return it == t.end() ? nullptr : it->second;
}

// Drops only the table's reference. A pen, brush, font or bitmap still selected into a context
// lives on through that context's own reference.
bool Unregister(const void* handle) { return Table().erase(handle) > 0; }

// The pointer is borrowed: callers must not keep it past DeleteDC or PlatDeleteSurfaceDC. Handles
// of other kinds give null, so a pen passed as a context is refused before the cast.
Dc* DcOf(HDC dc) {
    // Every measuring call comes here: no reference counting on the way.
    if (!dc) return nullptr;
    auto& t = Table();
    auto it = t.find(dc);
    if (it == t.end() || it->second->kind != Kind::Dc) return nullptr;
    return static_cast<Dc*>(it->second.get());  // the table keeps it alive
}

std::shared_ptr<Pen> StockPen(int which) {
    static std::shared_ptr<Pen> pens[3];
    // Slot 0 is white, 1 black and 2 the null pen; any value other than WHITE_PEN or NULL_PEN ends
    // up as black.
    const int i = which == WHITE_PEN ? 0 : which == NULL_PEN ? 2 : 1;
    if (!pens[i]) {
        pens[i] = MakeStock<Pen>();
        pens[i]->colour = i == 0 ? 0xFFFFFF : 0;
        pens[i]->style = i == 2 ? PS_NULL : PS_SOLID;
    }
    return pens[i];
}

std::shared_ptr<Brush> StockBrush(int which) {
    static std::shared_ptr<Brush> brushes[6];
    // The constant itself is the array index, so an out-of-range value must be replaced before the
    // lookup.
    if (which < WHITE_BRUSH || which > NULL_BRUSH) which = WHITE_BRUSH;
    if (!brushes[which]) {
        // In the order of the stock constants. The null brush's colour is only a filler, since its
        // `null` flag stops shapes from filling with it.
        static const COLORREF colours[6] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0};
        brushes[which] = MakeStock<Brush>();
        brushes[which]->colour = colours[which];
        brushes[which]->null = which == NULL_BRUSH;
    }
    return brushes[which];
}

// The face is resolved once, on first use. NewDc asks for this font, so the first context created
// pays for that.
std::shared_ptr<Font> StockFont() {
    static std::shared_ptr<Font> font;
    if (!font) {
        font = MakeStock<Font>();
        font->face = ResolveFace(font->description);
    }
    return font;
}

// The result is in device pixels and never reaches outside the surface, which lets the drawing
// loops index pixels without further checks. On a 100 x 50 surface a clip of (20, 10, 200, 40)
// gives (20, 10, 100, 40). With `clipToSurfaceOnly` set the stored clip is ignored, so the box
// follows the size of whichever bitmap is selected.
Box WritableBox(const Dc& dc) {
    if (!dc.surface) return Box{0, 0, 0, 0};
    Box surface{0, 0, dc.surface->width, dc.surface->height};
    if (dc.clipToSurfaceOnly) return surface;
    return Intersect(surface, Box{dc.clip.left, dc.clip.top, dc.clip.right, dc.clip.bottom});
}

// The box must already lie inside the surface, normally by intersecting it with WritableBox;
// nothing is clipped here.
void FillBox(PlatSurface& s, const Box& b, uint32_t pixel) {
    if (b.Empty()) return;
    s.MarkDrawn(b.x0, b.y0, b.x1, b.y1);
    if (g_drawObserver) {
        // The box is in device pixels, while the observer is told the same area in logical units.
        const Box l = ToLogical(s.scale, b);
        g_drawObserver->filled(&s, static_cast<int>(l.x0), static_cast<int>(l.y0),
                               static_cast<int>(l.x1), static_cast<int>(l.y1));
    }
    const size_t w = static_cast<size_t>(b.x1 - b.x0);
    // Whole rows lie end to end: one run over all of them.
    if (w == static_cast<size_t>(s.width)) {
        PlatFillPixels(&PixelAt(s, b.x0, b.y0), w * static_cast<size_t>(b.y1 - b.y0), pixel);
        return;
    }
    for (int64_t y = b.y0; y < b.y1; ++y) PlatFillPixels(&PixelAt(s, b.x0, y), w, pixel);
}

namespace {

// Pen, brush and font are set from the start. The context is not yet registered: the caller sets
// its surface first and then calls Register.
std::shared_ptr<Dc> NewDc() {
    auto dc = std::make_shared<Dc>();
    dc->pen = StockPen(BLACK_PEN);
    dc->brush = StockBrush(WHITE_BRUSH);
    dc->font = StockFont();
    return dc;
}

// The 1 x 1 monochrome bitmap every memory context starts with.
std::shared_ptr<Bitmap> DefaultMemoryBitmap() {
    // One bitmap is shared by all memory contexts. Being stock, it survives DeleteObject, and
    // PlatSurfaceOfDC recognises it by that flag.
    static std::shared_ptr<Bitmap> bitmap;
    if (!bitmap) {
        bitmap = MakeStock<Bitmap>();
        bitmap->surface.Resize(1, 1, 0);
        bitmap->bitsPerPixel = 1;
        bitmap->monochrome = true;
    }
    return bitmap;
}

// A window's clip (logical units from the surface's corner) in device
// pixels of the surface.
RECT DeviceClip(const PlatSurface* surface, const RECT& clip) {
    // Without a surface there is no scale to read, so the clip is converted at 1.
    const double scale = surface ? surface->scale : 1.0;
    const Box b = ToDevice(scale, clip.left, clip.top, clip.right, clip.bottom);
    return RECT{static_cast<LONG>(b.x0), static_cast<LONG>(b.y0), static_cast<LONG>(b.x1),
                static_cast<LONG>(b.y1)};
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------------------
// Surface contexts (internal contract of platform/gdi/surface.h)

HDC PlatCreateSurfaceDC(PlatSurface* surface, int originX, int originY, const RECT& clip) {
    // The surface is borrowed, not owned. The clip is converted at the surface's present scale, so
    // a change of scale or size has to be followed by PlatUpdateSurfaceDC.
    auto dc = NewDc();
    dc->surface = surface;
    dc->originX = originX;
    dc->originY = originY;
    dc->clip = DeviceClip(surface, clip);
    return static_cast<HDC>(Register(dc));
}

void PlatUpdateSurfaceDC(HDC handle, PlatSurface* surface, int originX, int originY,
                         const RECT& clip) {
    Dc* dc = DcOf(handle);
    // A memory context takes its surface from the selected bitmap, so it must not be pointed
    // elsewhere.
    if (!dc || dc->memory) return;
    dc->surface = surface;
    dc->originX = originX;
    dc->originY = originY;
    // Replaces whatever IntersectClipRect had narrowed; the selected objects, colours and viewport
    // origin stay as they were.
    dc->clip = DeviceClip(surface, clip);
}

void PlatDeleteSurfaceDC(HDC handle) {
    Dc* dc = DcOf(handle);
    // Only the context goes; the surface remains its owner's. Memory contexts are left to
    // DeleteDC.
    if (dc && !dc->memory) Unregister(handle);
}

PlatSurface* PlatSurfaceOfDC(HDC handle) {
    Dc* dc = DcOf(handle);
    if (!dc) return nullptr;
    // A memory context that still holds the shared starting bitmap has no picture of its own to
    // hand out.
    if (dc->memory && dc->bitmap && dc->bitmap->stock) return nullptr;
    return dc->surface;
}

// ---------------------------------------------------------------------------
// Contexts

HDC CreateCompatibleDC(HDC) {
    auto dc = NewDc();
    dc->memory = true;
    dc->bitmap = DefaultMemoryBitmap();
    // Points into the bitmap, whose reference in `dc->bitmap` keeps it valid; the two must be
    // changed together.
    dc->surface = &dc->bitmap->surface;
    dc->clipToSurfaceOnly = true;
    return static_cast<HDC>(Register(dc));
}

BOOL DeleteDC(HDC handle) {
    // All kinds of object share one table, so without this check a pen or bitmap handle would be
    // removed here.
    if (!DcOf(handle)) return FALSE;
    return Unregister(handle) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC handle, int index) {
    Dc* dc = DcOf(handle);
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        // Fixed whatever the surface's scale, because callers work in logical units and scaling
        // happens when drawing.
        return 96;
    case HORZRES:
        // Logical units: a surface 1600 pixels wide at scale 2 reports 800.
        return dc && dc->surface ? static_cast<int>(dc->surface->width / dc->surface->scale) : 0;
    case VERTRES:
        return dc && dc->surface ? static_cast<int>(dc->surface->height / dc->surface->scale) : 0;
    case BITSPIXEL:
        return dc && dc->memory && dc->bitmap && dc->bitmap->monochrome ? 1 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    default:
        return 0;
    }
}

int GetClipBox(HDC handle, RECT* rect) {
    Dc* dc = DcOf(handle);
    if (!dc || !rect) return 0;
    Box b = WritableBox(*dc);
    if (b.Empty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    // WritableBox gives device pixels, so the scale is undone first and the context's offset,
    // itself in logical units, is subtracted after. At scale 2, device columns 40 to 200 become 20
    // to 100, and an offset of 5 makes them 15 to 95.
    b = ToLogical(ScaleOf(*dc), b);
    *rect = RECT{static_cast<LONG>(b.x0 - dc->OffsetX()), static_cast<LONG>(b.y0 - dc->OffsetY()),
                 static_cast<LONG>(b.x1 - dc->OffsetX()), static_cast<LONG>(b.y1 - dc->OffsetY())};
    return SIMPLEREGION;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = DcOf(handle);
    if (!dc) return 0;
    // Starting from the present writable box means the clip can only shrink, however often this is
    // called.
    Box cur = WritableBox(*dc);
    Box b = Intersect(cur, ToSurface(*dc, left, top, right, bottom));
    if (b.Empty()) b = Box{0, 0, 0, 0};
    dc->clip = RECT{static_cast<LONG>(b.x0), static_cast<LONG>(b.y0), static_cast<LONG>(b.x1),
                    static_cast<LONG>(b.y1)};
    // Makes WritableBox use the stored clip; a memory context would otherwise go on drawing over
    // its whole bitmap.
    dc->clipToSurfaceOnly = false;
    return b.Empty() ? NULLREGION : SIMPLEREGION;
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* previous) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->viewport;
    dc->viewport = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* origin) {
    Dc* dc = DcOf(handle);
    if (!dc || !origin) return FALSE;
    *origin = dc->viewport;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int object) {
    // The raw pointers stay valid because both the table and the static slots hold the objects,
    // and repeated calls return the same handle.
    switch (object) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
        return StockBrush(object).get();
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        return StockPen(object).get();
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return StockFont().get();
    default:
        return nullptr;
    }
}

// The old handle is returned without a reference. If that object was deleted while selected, this
// context may have held the last reference, so the handle is read before the assignment and can no
// longer be looked up afterwards.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Dc* dc = DcOf(handle);
    auto o = Lookup(object);
    if (!dc || !o) return nullptr;
    switch (o->kind) {
    case Kind::Pen: {
        HGDIOBJ old = dc->pen.get();
        dc->pen = std::static_pointer_cast<Pen>(o);
        return old;
    }
    case Kind::Brush: {
        HGDIOBJ old = dc->brush.get();
        dc->brush = std::static_pointer_cast<Brush>(o);
        return old;
    }
    case Kind::Font: {
        HGDIOBJ old = dc->font.get();
        dc->font = std::static_pointer_cast<Font>(o);
        return old;
    }
    case Kind::Bitmap: {
        // The surface of a window's context is set by its creator, so a bitmap cannot replace it.
        if (!dc->memory) return nullptr;
        HGDIOBJ old = dc->bitmap.get();
        dc->bitmap = std::static_pointer_cast<Bitmap>(o);
        // Must follow the bitmap at once: the old surface may have been freed with the old bitmap.
        dc->surface = &dc->bitmap->surface;
        return old;
    }
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    auto o = Lookup(object);
    // Contexts have to go through DeleteDC, and icons are not deleted here either.
    if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon) return FALSE;
    // Reports success but keeps the object, since every context shares it.
    if (o->stock) return TRUE;
    return Unregister(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
    auto o = Lookup(object);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Dc:
        return static_cast<Dc*>(o.get())->memory ? OBJ_MEMDC : OBJ_DC;
    default:
        return 0;
    }
}

namespace {

// A null buffer asks for the size needed; a short one receives only the first `size` bytes, and
// the count copied is returned.
int CopyOut(const void* data, int needed, int size, LPVOID buffer) {
    if (!buffer) return needed;
    if (size <= 0) return 0;
    const int n = std::min(size, needed);
    std::memcpy(buffer, data, static_cast<size_t>(n));
    return n;
}

}  // namespace

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    auto o = Lookup(object);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Font: {
        const Font& f = static_cast<const Font&>(*o);
        return CopyOut(&f.description, sizeof(LOGFONTW), size, buffer);
    }
    case Kind::Bitmap: {
        const Bitmap& b = static_cast<const Bitmap&>(*o);
        BITMAP bm{};
        bm.bmWidth = b.surface.width;
        bm.bmHeight = b.surface.height;
        bm.bmBitsPixel = static_cast<WORD>(b.bitsPerPixel);
        bm.bmPlanes = 1;
        // Rows are reported rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) /
        // 16 = 2 words, or 4 bytes. This describes the nominal format; the surface itself stores
        // 32 bits for each pixel.
        bm.bmWidthBytes = ((b.surface.width * b.bitsPerPixel + 15) / 16) * 2;
        return CopyOut(&bm, sizeof bm, size, buffer);
    }
    case Kind::Pen: {
        const Pen& p = static_cast<const Pen&>(*o);
        // A LOGPEN carries its width in the point's x; y is unused.
        LOGPEN lp{static_cast<UINT>(p.style), POINT{p.width, 0}, p.colour};
        return CopyOut(&lp, sizeof lp, size, buffer);
    }
    case Kind::Brush: {
        const Brush& b = static_cast<const Brush&>(*o);
        LOGBRUSH lb{static_cast<UINT>(b.null ? BS_NULL : BS_SOLID), b.colour, 0};
        return CopyOut(&lb, sizeof lb, size, buffer);
    }
    default:
        return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto p = std::make_shared<Pen>();
    p->style = style;
    // Zero and negative widths become 1, so a created pen has a width of at least one unit.
    p->width = width < 1 ? 1 : width;
    p->colour = colour & 0xFFFFFF;
    return static_cast<HPEN>(Register(p));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto b = std::make_shared<Brush>();
    b->colour = colour & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(b));
}

// ---------------------------------------------------------------------------
// Colours and modes

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    Dc* dc = DcOf(handle);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->textColour;
    // Clearing the top byte keeps a stored colour from ever equalling CLR_INVALID, the failure
    // result.
    dc->textColour = colour & 0xFFFFFF;
    return old;
}

COLORREF GetTextColor(HDC handle) {
    Dc* dc = DcOf(handle);
    return dc ? dc->textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    Dc* dc = DcOf(handle);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->bkColour;
    dc->bkColour = colour & 0xFFFFFF;
    return old;
}

COLORREF GetBkColor(HDC handle) {
    Dc* dc = DcOf(handle);
    return dc ? dc->bkColour : CLR_INVALID;
}

int SetBkMode(HDC handle, int mode) {
    Dc* dc = DcOf(handle);
    // An unknown mode changes nothing, and 0 is neither of the two modes, so it can signal
    // failure.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

int GetBkMode(HDC handle) {
    Dc* dc = DcOf(handle);
    return dc ? dc->bkMode : 0;
}

UINT SetTextAlign(HDC handle, UINT align) {
    Dc* dc = DcOf(handle);
    // Zero is a valid alignment (left and top), so failure is all bits set instead.
    if (!dc) return 0xFFFFFFFF;
    UINT old = dc->textAlign;
    dc->textAlign = align;
    return old;
}

UINT GetTextAlign(HDC handle) {
    Dc* dc = DcOf(handle);
    return dc ? dc->textAlign : 0xFFFFFFFF;
}
