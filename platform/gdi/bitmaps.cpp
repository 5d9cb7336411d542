// SPDX-License-Identifier: MIT
// Bitmaps, block transfers, icons and strings from the program's
// resources.
//
// Every bitmap is held as 32-bit pixels. A monochrome bitmap (made with one
// bit per pixel, or loaded from a black-and-white 1-bit resource) holds only
// black and white and is marked, so that copying it onto a colour context
// paints black in the text colour and white in the background colour.
#include <algorithm>
#include <cstring>

#include "platform/api/resource.h"
#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

// Bounds each side, so width times height stays at or below 2^28 pixels; DecodeDib and the Create
// functions refuse anything larger.
constexpr int kMaxSide = 16384;

// The bitmap gets no handle here; the caller fills it and passes it to Register. `bpp` is just the
// depth recorded for the bitmap, since the surface holds 32-bit pixels whatever it says.
std::shared_ptr<Bitmap> NewBitmap(int width, int height, int bpp, bool mono, uint32_t fill) {
    auto b = std::make_shared<Bitmap>();
    b->surface.Resize(width, height, fill);
    b->bitsPerPixel = bpp;
    b->monochrome = mono;
    return b;
}

// Little-endian and put together byte by byte, so `p` needs no alignment; the same goes for
// Read32.
uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A packed DIB decoded into pixels (0x00RRGGBB) and, for 32 bits, the
// alpha byte of each pixel.
struct Decoded {
    // `bpp` is the depth of the source data, not of `pixels`.
    int width = 0, height = 0, bpp = 0;
    PlatPixels pixels;
    // Filled for every depth: 255 throughout below 32 bits.
    std::vector<uint8_t> alpha;
    // Empty for 24 and 32 bits. LoadBitmapW reads it to tell a black-and-white picture from a
    // two-coloured one.
    std::vector<uint32_t> palette;
};

// Takes uncompressed DIBs of 1, 4, 8, 24 or 32 bits and writes their rows top first, whichever way
// they are stored. The sizes are checked against `size` before the pixels are read. On false,
// `out` may already hold a palette and must not be used.
bool DecodeDib(const unsigned char* data, size_t size, Decoded* out) {
    if (!data || size < 40) return false;
    const uint32_t headerSize = Read32(data);
    // A longer header is accepted: the fields read here sit in its first 40 bytes, and the palette
    // is looked for after its full length.
    if (headerSize < 40 || headerSize > size) return false;
    const int32_t width = static_cast<int32_t>(Read32(data + 4));
    // Signed, because a negative height marks rows stored from the top down.
    const int32_t rawHeight = static_cast<int32_t>(Read32(data + 8));
    const int bpp = Read16(data + 14);
    const uint32_t compression = Read32(data + 16);
    uint32_t colours = Read32(data + 32);
    // The range is checked before the height is negated below, so the smallest int32_t, which has
    // no positive counterpart, does not get that far.
    if (compression != BI_RGB || width <= 0 || width > kMaxSide || rawHeight == 0 ||
        rawHeight < -kMaxSide || rawHeight > kMaxSide)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    if (bpp <= 8) {
        // Zero stands for a full palette: 16 entries at 4 bits, 256 at 8.
        if (colours == 0) colours = 1u << bpp;
        if (colours > (1u << bpp)) return false;
    } else {
        colours = 0;
    }
    size_t offset = headerSize;
    if (offset + size_t{colours} * 4 > size) return false;
    out->palette.clear();
    for (uint32_t i = 0; i < colours; ++i) {
        // An entry is four bytes: blue, green, red and one that is not used.
        const unsigned char* q = data + offset + i * 4;
        out->palette.push_back((uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0]);
    }
    offset += size_t{colours} * 4;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
    // 12 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    // Covers every row at once; the loops below read `src` without further checks and rely on
    // this.
    if (offset + stride * static_cast<size_t>(height) > size) return false;
    out->width = width;
    out->height = height;
    out->bpp = bpp;
    out->pixels.assign(static_cast<size_t>(width) * height, 0);
    out->alpha.assign(static_cast<size_t>(width) * height, 255);
    for (int row = 0; row < height; ++row) {
        const unsigned char* src = data + offset + stride * static_cast<size_t>(row);
        // In a bottom-up picture of height 3, stored row 0 is the lowest line, y = 2.
        const int y = bottomUp ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            uint32_t p = 0;
            uint8_t a = 255;
            if (bpp <= 8) {
                const int bit = x * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte
                // 1, shift 8 - 4 - 4 = 0, the low half. At 1 bit, x = 10 gives byte 1, shift 5.
                const int shift = 8 - bpp - (bit & 7);
                const uint32_t index = (src[bit >> 3] >> shift) & ((1u << bpp) - 1);
                // The palette may be shorter than the depth allows, so an index past its end
                // becomes black instead of reading beyond it.
                p = index < out->palette.size() ? out->palette[index] : 0;
            } else {
                const unsigned char* q = src + x * (bpp / 8);
                p = (uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0];
                if (bpp == 32) a = q[3];
            }
            out->pixels[static_cast<size_t>(y) * width + x] = p;
            out->alpha[static_cast<size_t>(y) * width + x] = a;
        }
    }
    return true;
}

// On success `data` points at the resource's own bytes: the caller gets no copy and frees nothing.
bool FindBytes(HINSTANCE instance, LPCWSTR name, LPCWSTR type, const unsigned char** data,
               size_t* size) {
    HRSRC r = FindResourceW(instance, name, type);
    if (!r) return false;
    *size = SizeofResource(instance, r);
    *data = static_cast<const unsigned char*>(LockResource(LoadResource(instance, r)));
    return *data != nullptr;
}

// The packed DIB of a bitmap or icon resource, decoded.
bool LoadDib(HINSTANCE instance, LPCWSTR name, LPCWSTR type, Decoded* d) {
    const unsigned char* data;
    size_t size;
    // The order matters: `data` and `size` are set only once the resource is found, and && keeps
    // DecodeDib from running before that.
    return FindBytes(instance, name, type, &data, &size) && DecodeDib(data, size, d);
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    Dc* dc = DcOf(handle);
    if (!dc || width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    // Follows the bitmap selected into a memory context: with a monochrome one there, the new
    // bitmap is monochrome too, otherwise it has 32 bits.
    const bool mono = dc->memory && dc->bitmap && dc->bitmap->monochrome;
    auto b = NewBitmap(width, height, mono ? 1 : 32, mono, 0);
    return static_cast<HBITMAP>(Register(b));
}

// Accepts one plane of 1 or 32 bits. Without `bits` the bitmap starts black; a side of zero is
// allowed.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide || planes != 1 ||
        (bitsPerPixel != 1 && bitsPerPixel != 32))
        return nullptr;
    const bool mono = bitsPerPixel == 1;
    auto b = NewBitmap(width, height, static_cast<int>(bitsPerPixel), mono, 0);
    if (bits) {
        const auto* p = static_cast<const unsigned char*>(bits);
        if (mono) {
            // Rows here are padded to two bytes, not to four as in DecodeDib: 17 pixels take (17 +
            // 15) / 16 = 2 words, so 4 bytes.
            const size_t stride = ((static_cast<size_t>(width) + 15) / 16) * 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // The highest bit is the leftmost pixel and a set bit is white: x = 10 tests
                    // 0x20 in byte 1.
                    const bool white = p[stride * y + (x >> 3)] & (0x80 >> (x & 7));
                    PixelAt(b->surface, x, y) = white ? 0xFFFFFF : 0;
                }
        } else {
            // Copies as many pixels as the surface holds, so `bits` must supply four bytes for
            // each of them, rows top first and without padding.
            std::memcpy(b->surface.pixels.data(), p, b->surface.pixels.size() * 4);
            // The unused top byte is cleared because StretchCopy compares whole pixels with a
            // colour when it copies to monochrome.
            for (uint32_t& px : b->surface.pixels) px &= 0xFFFFFF;
        }
    }
    return static_cast<HBITMAP>(Register(b));
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    Decoded d;
    if (!LoadDib(instance, name, RT_BITMAP, &d)) return nullptr;
    bool mono = false;
    if (d.bpp == 1) {
        mono = true;
        // One palette entry of another colour makes it an ordinary colour bitmap. The order of
        // black and white does not matter, since the pixels were already looked up in the palette.
        for (uint32_t c : d.palette) mono = mono && (c == 0 || c == 0xFFFFFF);
    }
    auto b = NewBitmap(d.width, d.height, d.bpp, mono, 0);
    b->surface.pixels = std::move(d.pixels);
    return static_cast<HBITMAP>(Register(b));
}

namespace {

// Works on all three channels at once. The default is the plain copy, so an operation added to
// IsSourceRop needs a case here as well, or it would copy.
uint32_t Combine(uint32_t dst, uint32_t src, DWORD rop) {
    switch (rop) {
    case SRCPAINT:
        return dst | src;
    case SRCAND:
        return dst & src;
    case SRCINVERT:
        return dst ^ src;
    case NOTSRCCOPY:
        return ~src & 0xFFFFFF;
    default:
        return src;
    }
}

bool IsSourceRop(DWORD rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT ||
           rop == NOTSRCCOPY;
}

// A context that is not a memory one counts as colour.
bool IsMonoDc(const Dc& dc) { return dc.memory && dc.bitmap && dc.bitmap->monochrome; }

// StretchBlt's copy; with `key`, source pixels of that colour are left out
// (TransparentImage).
BOOL StretchCopy(HDC destHandle, int x, int y, int width, int height, HDC srcHandle, int srcX,
                 int srcY, int srcWidth, int srcHeight, DWORD rop, const uint32_t* key) {
    // Clips the destination first, then walks its pixels and works out for each the source pixel
    // it shows. Positions are taken from the full rectangle, not the clipped one, so clipping does
    // not shift or rescale the picture.
    Dc* dst = DcOf(destHandle);
    if (!dst) return FALSE;
    // Comes before the source is looked up: an operation handled by PatBlt needs no source, and
    // `srcHandle` may then be null.
    if (!IsSourceRop(rop)) return PatBlt(destHandle, x, y, width, height, rop);
    Dc* src = DcOf(srcHandle);
    if (!src) return FALSE;
    // Nothing to copy counts as success. The zero sizes must leave here, as the code below divides
    // by the destination's width and height.
    if (!dst->surface || !src->surface || width == 0 || height == 0 || srcWidth == 0 ||
        srcHeight == 0)
        return TRUE;

    // Two negative widths cancel out: -10 from 10 is mirrored, -10 from -10 is not.
    const bool mirrorX = (width < 0) != (srcWidth < 0);
    const bool mirrorY = (height < 0) != (srcHeight < 0);
    // A negative size extends to the left of (above) its start.
    auto span = [](int64_t start, int64_t size, int64_t* from, int64_t* length) {
        *from = size < 0 ? start + size : start;
        *length = size < 0 ? -size : size;
    };
    // 64 bits, so that start plus size cannot overflow near the limits of int. The names are left,
    // top, width and height, of the destination (d) and the source (s).
    int64_t dl, dt, dw, dh, sl, st, sw, sh;
    span(x, width, &dl, &dw);
    span(y, height, &dt, &dh);
    span(srcX, srcWidth, &sl, &sw);
    span(srcY, srcHeight, &st, &sh);
    const Box box = Intersect(WritableBox(*dst), ToSurface(*dst, dl, dt, dl + dw, dt + dh));
    if (box.Empty()) return TRUE;
    // The whole clipped box is marked, including pixels that `key` may leave out.
    dst->surface->MarkDrawn(box.x0, box.y0, box.x1, box.y1);

    // Read from a copy when both contexts share a surface, so overlapping
    // copies see the original pixels.
    const PlatSurface* from = src->surface;
    PlatSurface copy;
    if (src->surface == dst->surface) {
        copy = *src->surface;
        from = &copy;
    }
    const int64_t sox = src->OffsetX(), soy = src->OffsetY();
    const bool monoToColour = IsMonoDc(*src) && !IsMonoDc(*dst);
    const bool colourToMono = !IsMonoDc(*src) && IsMonoDc(*dst);
    const uint32_t fg = PlatPixelFromColorref(dst->textColour);
    const uint32_t bg = PlatPixelFromColorref(dst->bkColour);
    // Copying colour to monochrome uses the source's background colour: a pixel equal to it
    // becomes white, any other black. The opposite direction uses the destination's two colours.
    const uint32_t srcBg = PlatPixelFromColorref(src->bkColour);
    const int64_t dox = dst->OffsetX(), doy = dst->OffsetY();
    if (ScaleOf(*dst) != 1.0 || ScaleOf(*src) != 1.0) {
        // Device pixels that are not logical ones: each reads the source
        // where its centre falls, smoothly for a plain copy (between
        // surfaces of one scale that is the pixel itself).
        const double ds = ScaleOf(*dst), ss = ScaleOf(*src);
        // The source rectangle in device pixels, cut to the surface. It must not be empty, because
        // the clamps below need a lowest and a highest pixel.
        const Box limit = Intersect(Box{0, 0, from->width, from->height},
                                    ToDevice(ss, sl + sox, st + soy, sl + sox + sw, st + soy + sh));
        if (limit.Empty()) return TRUE;
        // A black and white picture is read smoothly too, as its share of
        // black between the text and the background colours.
        const bool smooth = rop == SRCCOPY && !colourToMono;
        for (int64_t py = box.y0; py < box.y1; ++py) {
            // With both scales 2, equal sizes and no offsets, py = 5 gives 5.5 / 2 = 2.75 logical
            // units, and times 2 that is 5.5, inside source row 5.
            double v = ((static_cast<double>(py) + 0.5) / ds - static_cast<double>(doy + dt)) *
                       static_cast<double>(sh) / static_cast<double>(dh);
            // Mirrors the centre, not the index, so there is no minus one here: with 10 units,
            // 2.75 becomes 7.25, which is device row 14 of 0 to 19, opposite row 5.
            if (mirrorY) v = static_cast<double>(sh) - v;
            const double fy = (static_cast<double>(st + soy) + v) * ss;
            for (int64_t px = box.x0; px < box.x1; ++px) {
                double u = ((static_cast<double>(px) + 0.5) / ds - static_cast<double>(dox + dl)) *
                           static_cast<double>(sw) / static_cast<double>(dw);
                if (mirrorX) u = static_cast<double>(sw) - u;
                const double fx = (static_cast<double>(sl + sox) + u) * ss;
                uint32_t& d = PixelAt(*dst->surface, px, py);
                if (smooth) {
                    const Sample s = SampleSmooth(*from, nullptr, key, limit, fx, fy);
                    if (monoToColour) {
                        // The sample is a grey, so its low byte alone tells the share of white.
                        // 0x404040 has 64 of 255, and the text colour is laid over the background
                        // with weight 191.
                        uint32_t mixed = bg;
                        Blend(mixed, fg, 255 - (s.pixel & 0xFF));
                        Blend(d, mixed, s.coverage);
                    } else {
                        Blend(d, s.pixel, s.coverage);
                    }
                    continue;
                }
                // A centre can fall just outside the rectangle, through rounding or where the
                // surface cut it, and takes the nearest pixel inside.
                const int64_t sx = std::clamp(static_cast<int64_t>(fx), limit.x0, limit.x1 - 1);
                const int64_t sy = std::clamp(static_cast<int64_t>(fy), limit.y0, limit.y1 - 1);
                uint32_t s = from->pixels[static_cast<size_t>(sy) * from->width + sx];
                // Tested before any change to black and white, because the key is a colour of the
                // source.
                if (key && (s & 0xFFFFFF) == *key) continue;
                if (monoToColour)
                    s = s == 0 ? fg : bg;
                else if (colourToMono)
                    s = s == srcBg ? 0xFFFFFF : 0;
                d = Combine(d, s, rop) & 0xFFFFFF;
            }
        }
        return TRUE;
    }
    for (int64_t py = box.y0; py < box.y1; ++py) {
        // Rounds down to a source row: 4 rows drawn as 8 show row 5 * 4 / 8 = 2 at position 5; 8
        // drawn as 4 show row 6 at position 3 and skip the odd ones.
        int64_t j = (py - doy - dt) * sh / dh;
        if (mirrorY) j = sh - 1 - j;
        const int64_t sy = st + j + soy;
        // Where the source rectangle reaches beyond its surface, the destination keeps its pixels.
        if (sy < 0 || sy >= from->height) continue;
        for (int64_t px = box.x0; px < box.x1; ++px) {
            int64_t i = (px - dox - dl) * sw / dw;
            if (mirrorX) i = sw - 1 - i;
            const int64_t sx = sl + i + sox;
            if (sx < 0 || sx >= from->width) continue;
            uint32_t s = from->pixels[static_cast<size_t>(sy) * from->width + sx];
            if (key && (s & 0xFFFFFF) == *key) continue;
            if (monoToColour)
                s = s == 0 ? fg : bg;
            else if (colourToMono)
                s = s == srcBg ? 0xFFFFFF : 0;
            uint32_t& d = PixelAt(*dst->surface, px, py);
            d = Combine(d, s, rop) & 0xFFFFFF;
        }
    }
    return TRUE;
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    return StretchCopy(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop,
                       nullptr);
}

// Both rectangles get the same width and height, so the copy is neither stretched nor mirrored,
// even with negative sizes.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL TransparentImage(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                      int srcWidth, int srcHeight, COLORREF transparent) {
    // A key that is not a colour (a palette index, say) matches no pixel.
    if (transparent >> 24) return FALSE;
    // A COLORREF has red in its lowest byte and the surface's pixels have blue there, so the key
    // is converted before it is compared.
    const uint32_t key = PlatPixelFromColorref(transparent);
    return StretchCopy(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCCOPY,
                       &key);
}

// ---------------------------------------------------------------------------
// Icons

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    Decoded d;
    if (!LoadDib(instance, name, RT_ICON, &d)) return nullptr;
    auto icon = std::make_shared<Icon>();
    icon->colour.Resize(d.width, d.height, 0);
    icon->colour.pixels = std::move(d.pixels);
    icon->opaque.resize(d.alpha.size());
    // Each pixel is either drawn or not: with 32 bits an alpha of 128 is drawn and 127 is not; at
    // the other depths all are drawn.
    for (size_t i = 0; i < d.alpha.size(); ++i)
        icon->opaque[i] = d.bpp == 32 ? d.alpha[i] >= 128 : 1;
    return static_cast<HICON>(Register(icon));
}

BOOL DestroyIcon(HICON icon) {
    // Checks the kind first, so that the handle of another object, such as a bitmap, is refused
    // and stays registered.
    if (!LookupAs<Icon>(icon, Kind::Icon)) return FALSE;
    return Unregister(icon) ? TRUE : FALSE;
}

BOOL GetIconSize(HICON handle, int* width, int* height) {
    auto icon = LookupAs<Icon>(handle, Kind::Icon);
    if (!icon) return FALSE;
    // Either pointer may be null when the caller wants one measure.
    if (width) *width = icon->colour.width;
    if (height) *height = icon->colour.height;
    return TRUE;
}

// The unnamed parameters have no effect: no background brush is painted and no flags are looked
// at.
BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH,
                UINT) {
    Dc* dc = DcOf(handle);
    auto icon = LookupAs<Icon>(iconHandle, Kind::Icon);
    if (!dc || !icon) return FALSE;
    if (!dc->surface || icon->colour.width == 0 || icon->colour.height == 0) return TRUE;
    // Zero or less means the icon's own size, which DrawIcon relies on. As an icon without pixels
    // has already left, `w` and `h` are at least 1 and can be divided by.
    const int64_t w = width > 0 ? width : icon->colour.width;
    const int64_t h = height > 0 ? height : icon->colour.height;
    const Box box =
        Intersect(WritableBox(*dc), ToSurface(*dc, x, y, int64_t{x} + w, int64_t{y} + h));
    const int64_t ox = dc->OffsetX() + x, oy = dc->OffsetY() + y;
    dc->surface->MarkDrawn(box.x0, box.y0, box.x1, box.y1);
    if (const double scale = ScaleOf(*dc); scale != 1.0) {
        // Sampled smoothly at the surface's device pixels, its transparent
        // edge blended.
        const PlatSurface& from = icon->colour;
        const Box limit{0, 0, from.width, from.height};
        // Source pixels for each logical unit drawn: a 32-pixel icon drawn 16 wide has 2. At scale
        // 2, device pixel 1 then reads 1.5 / 2 * 2 = 1.5, the centre of source pixel 1.
        const double kx = static_cast<double>(from.width) / static_cast<double>(w);
        const double ky = static_cast<double>(from.height) / static_cast<double>(h);
        for (int64_t py = box.y0; py < box.y1; ++py) {
            const double fy =
                ((static_cast<double>(py) + 0.5) / scale - static_cast<double>(oy)) * ky;
            for (int64_t px = box.x0; px < box.x1; ++px) {
                const double fx =
                    ((static_cast<double>(px) + 0.5) / scale - static_cast<double>(ox)) * kx;
                const Sample s = SampleSmooth(from, icon->opaque.data(), nullptr, limit, fx, fy);
                Blend(PixelAt(*dc->surface, px, py), s.pixel, s.coverage);
            }
        }
        return TRUE;
    }
    for (int64_t py = box.y0; py < box.y1; ++py) {
        // The nearest row, rounded down: 32 rows drawn as 16 show row 10 at position 5. The box
        // lies within the icon's rectangle, so the index stays inside the picture.
        const int64_t sy = (py - oy) * icon->colour.height / h;
        for (int64_t px = box.x0; px < box.x1; ++px) {
            const int64_t sx = (px - ox) * icon->colour.width / w;
            const size_t k = static_cast<size_t>(sy) * icon->colour.width + sx;
            if (icon->opaque[k]) PixelAt(*dc->surface, px, py) = icon->colour.pixels[k];
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// ---------------------------------------------------------------------------
// Strings: blocks of 16 counted strings; string id lives in block id / 16 + 1.

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
    if (!buffer) return 0;
    const unsigned char* data;
    size_t size;
    // Id 100 is in block 6 + 1 = 7, as entry 100 & 15 = 4.
    const UINT block = (id >> 4) + 1;
    // A resource number has 16 bits. From id 0xFFFF0 on, the block would be 0x10000 or more and be
    // cut to the number of another block, so it counts as not found.
    if (block > 0xFFFF || !FindBytes(instance, MAKEINTRESOURCEW(block), RT_STRING, &data, &size)) {
        if (bufferMax > 0) buffer[0] = 0;
        return 0;
    }
    size_t pos = 0;
    // Strings have no index: each is a 16-bit length followed by that many units, so the ones
    // before are stepped over. If the data ends early, `pos` stays too close to the end and the
    // length below remains 0.
    for (UINT i = 0; i < (id & 15); ++i) {
        if (pos + 2 > size) break;
        pos += 2 + size_t{Read16(data + pos)} * 2;
    }
    size_t length = 0;
    if (pos + 2 <= size) {
        length = Read16(data + pos);
        pos += 2;
        // A string said to run past the end of the block is treated as empty, not cut short.
        if (pos + length * 2 > size) length = 0;
    }
    // Hands out a pointer into the resource instead of a copy. The text there has no terminating
    // zero, so the caller must use the returned length; for an empty string the pointer is null.
    if (bufferMax == 0) {
        const WCHAR* p = length ? reinterpret_cast<const WCHAR*>(data + pos) : nullptr;
        std::memcpy(buffer, &p, sizeof p);  // buffer really is an LPCWSTR*
        return static_cast<int>(length);
    }
    // Has to come before the cast below, which would turn a negative size into a huge one.
    if (bufferMax < 0) return 0;
    // Leaves room for the terminating zero: with bufferMax 5, a string of 12 units is cut to 4,
    // and 4 is returned.
    const size_t n = std::min<size_t>(length, static_cast<size_t>(bufferMax) - 1);
    std::memcpy(buffer, data + pos, n * 2);
    buffer[n] = 0;
    return static_cast<int>(n);
}
