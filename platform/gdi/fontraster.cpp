// SPDX-License-Identifier: MIT
// Drawing runs of text: glyph coverage, kept per face while a budget
// lasts, blended onto a surface.
#include <cmath>

#include "platform/gdi/fontengine.h"
#include "platform/gdi/shaping.h"

namespace gdi {

namespace {

// Coverage bitmap of one glyph: `rows` rows of `width` bytes, 0..255.
struct GlyphImage {
    int left = 0, top = 0, width = 0, rows = 0;
    const uint8_t* coverage = nullptr;
};

// Appends a FreeType bitmap's rows to `out` as one coverage byte per pixel
// (a 1-bit bitmap's set bits become 255).
void AppendCoverage(std::vector<uint8_t>& out, const unsigned char* buffer, int width, int rows,
                    int pitch, bool mono) {
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = buffer + static_cast<ptrdiff_t>(y) * pitch;
        if (mono) {
            for (int x = 0; x < width; ++x)
                out.push_back((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0);
        } else {
            out.insert(out.end(), row, row + width);
        }
    }
}

// Renders glyph g of the face, appending its coverage to `out` and setting
// the image's placement and size (its `coverage` is left for the caller).
// False when FreeType gives no image: nothing is drawn for the glyph.
bool RenderGlyph(FontFace& face, FT_UInt g, std::vector<uint8_t>& out, GlyphImage* img) {
    Engine& e = TheEngine();
    FTC_SBit sbit = nullptr;
    if (!face.syntheticBold &&
        FTC_SBitCache_LookupScaler(e.sbits, &face.scaler, kLoadFlags, g, &sbit, nullptr) == 0 &&
        sbit && (sbit->buffer || sbit->width == 0) && sbit->width != 255) {
        img->left = sbit->left;
        img->top = sbit->top;
        img->width = sbit->width;
        img->rows = sbit->height;
        if (!sbit->buffer) return img->width == 0;
        AppendCoverage(out, sbit->buffer, img->width, img->rows, sbit->pitch,
                       sbit->format == FT_PIXEL_MODE_MONO);
        return true;
    }
    FT_Glyph glyph = nullptr, copy = nullptr;
    if (FTC_ImageCache_LookupScaler(e.images, &face.scaler, kLoadFlags, g, &glyph, nullptr) != 0 ||
        !glyph || FT_Glyph_Copy(glyph, &copy) != 0)
        return false;
    if (face.syntheticBold && copy->format == FT_GLYPH_FORMAT_OUTLINE) {
        auto* og = reinterpret_cast<FT_OutlineGlyph>(copy);
        FT_Outline_EmboldenXY(&og->outline, face.boldStrength, face.boldStrength);
    }
    bool ok = false;
    if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(copy);
        // A bottom-up bitmap (negative pitch) is not produced here.
        if (bg->bitmap.pitch >= 0 &&
            (bg->bitmap.buffer || bg->bitmap.width == 0 || bg->bitmap.rows == 0)) {
            img->left = bg->left;
            img->top = bg->top;
            img->width = static_cast<int>(bg->bitmap.width);
            img->rows = static_cast<int>(bg->bitmap.rows);
            if (bg->bitmap.buffer)
                AppendCoverage(out, bg->bitmap.buffer, img->width, img->rows, bg->bitmap.pitch,
                               bg->bitmap.pixel_mode == FT_PIXEL_MODE_MONO);
            ok = true;
        }
    }
    FT_Done_Glyph(copy);
    return ok;
}

// The coverage of glyph g: from the face's table, or rendered (and kept
// while the budget lasts; otherwise in `scratch`). False: nothing to draw.
// The image stays valid until the next call for the face.
bool GlyphCoverage(FontFace& face, FT_UInt g, std::vector<uint8_t>& scratch, GlyphImage* img) {
    if (const FontFace::GlyphSlot* found = face.FindSlot(g); found && found->offset >= 0) {
        const FontFace::GlyphSlot& slot = *found;
        *img = GlyphImage{slot.left, slot.top, slot.width, slot.rows,
                          face.coverage.data() + slot.offset};
        return true;
    }
    scratch.clear();
    if (!RenderGlyph(face, g, scratch, img)) return false;
    if (g < kMaxCachedGlyph && face.coverage.size() + scratch.size() <= kCoverageBudget) {
        const auto offset = static_cast<int32_t>(face.coverage.size());
        face.coverage.insert(face.coverage.end(), scratch.begin(), scratch.end());
        face.MakeSlot(g) = FontFace::GlyphSlot{offset, img->left, img->top, img->width, img->rows};
        g_renderedThisRun = true;
        img->coverage = face.coverage.data() + offset;
    } else {
        img->coverage = scratch.data();
    }
    return true;
}

constexpr uint32_t kWhite = 0x00FFFFFF;

// Blend(white, ink, c) for every coverage c, for the last ink asked for:
// text is mostly drawn on a white page, where this replaces the blend.
const uint32_t* InkOnWhite(uint32_t ink) {
    thread_local struct {
        bool filled = false;
        uint32_t ink = 0;
        uint32_t table[256];
    } cache;
    if (!cache.filled || cache.ink != ink) {
        for (unsigned c = 0; c < 256; ++c) {
            cache.table[c] = kWhite;
            Blend(cache.table[c], ink, c);
        }
        cache.ink = ink;
        cache.filled = true;
    }
    return cache.table;
}

void BlitCoverage(PlatSurface& s, const Box& box, int64_t gx, int64_t gy, const GlyphImage& img,
                  uint32_t pixel) {
    Box g{gx, gy, gx + img.width, gy + img.rows};
    Box b = Intersect(g, box);
    if (b.Empty() || !img.coverage) return;
    s.MarkDrawn(b.x0, b.y0, b.x1, b.y1);
    const uint32_t* onWhite = InkOnWhite(pixel);
    for (int64_t y = b.y0; y < b.y1; ++y) {
        const uint8_t* row = img.coverage + (y - gy) * img.width + (b.x0 - gx);
        uint32_t* dst = &PixelAt(s, b.x0, y);
        const int64_t n = b.x1 - b.x0;
        for (int64_t k = 0; k < n; ++k) {
            uint32_t& d = dst[k];
            if (d == kWhite)
                d = onWhite[row[k]];
            else
                Blend(d, pixel, row[k]);
        }
    }
}

}  // namespace

void DrawRun(FontFace& face, PlatSurface& s, const Box& box, int64_t x, int64_t baseline,
             const WCHAR* text, int count, uint32_t pixel, bool underline, bool strikeOut,
             const int* dx) {
    Engine& e = TheEngine();
    const double scale = s.scale;
    const int64_t startX = x;
    const int64_t deviceBaseline = PlatToDevice(baseline, scale);
    if (face.file && e.ok && !box.Empty()) {
        thread_local std::vector<uint8_t> scratch;
        const Box reachable = ToLogical(scale, box);
        for (int i = 0; i < count;) {
            int units;
            const char32_t c = CodePointAt(text, count, i, &units);
            const FontFace::Page& page = face.Entry(c);
            const FT_UInt g = static_cast<FT_UInt>(page.glyph[c & 0xFF]);
            const int advance = page.advance[c & 0xFF];
            // The glyph's own face: this one, or the fallback that lends it.
            const uint8_t lender = page.source[c & 0xFF];
            FontFace& source = lender == 0 ? face : *face.fallbacks[lender - 1];
            // Only glyphs that reach into the box are rendered.
            const int64_t reach = std::max<int64_t>(advance, face.metrics.height) * 2;
            if (x + reach >= reachable.x0 && x - reach < reachable.x1 && c != U' ' &&
                !IsFormatControl(c)) {
                GlyphImage img;
                if (GlyphCoverage(DeviceFace(source, scale), g, scratch, &img))
                    BlitCoverage(s, box, PlatToDevice(x, scale) + img.left,
                                 deviceBaseline - img.top, img, pixel);
            }
            x += dx ? dx[i] : advance;
            i += units;
        }
    } else {
        for (int i = 0; i < count; ++i) x += dx ? dx[i] : 0;
    }
    // Lines across the run, the face's thickness at the scale.
    auto rule = [&](int64_t top) {
        const int64_t t = PlatToDevice(top, scale);
        FillBox(s,
                Intersect(box, Box{PlatToDevice(startX, scale), t, PlatToDevice(x, scale),
                                   t + PlatDeviceLength(face.metrics.underlineThickness, scale)}),
                pixel);
    };
    if (underline && x > startX)
        rule(baseline + face.metrics.underlinePosition - face.metrics.underlineThickness / 2);
    if (strikeOut && x > startX) rule(baseline - face.metrics.ascent / 3);
}

int64_t DrawShapedRun(PlatSurface& s, const Box& box, int64_t x, int64_t baseline,
                      const ShapedGlyph* glyphs, size_t count, uint32_t pixel) {
    Engine& e = TheEngine();
    const double scale = s.scale;
    int64_t pen = 0;  // 1/64 pixel from x
    thread_local std::vector<uint8_t> scratch;
    // A logical position in 1/64 pixel as a device pixel.
    auto device = [scale](int64_t at64) {
        return static_cast<int64_t>(std::floor(static_cast<double>(at64) * scale / 64 + 0.5));
    };
    for (size_t i = 0; i < count; ++i) {
        const ShapedGlyph& g = glyphs[i];
        GlyphImage img;
        if (e.ok && !box.Empty() && g.face &&
            GlyphCoverage(DeviceFace(*g.face, scale), g.glyph, scratch, &img)) {
            int64_t gx, gy;
            if (scale == 1.0) {
                gx = x + (pen + g.xOffset + 32) / 64;
                gy = baseline - (g.yOffset + 32) / 64;
            } else {
                gx = device(x * 64 + pen + g.xOffset);
                gy = device(baseline * 64 - g.yOffset);
            }
            BlitCoverage(s, box, gx + img.left, gy - img.top, img, pixel);
        }
        pen += g.advance;
    }
    return (pen + 32) / 64;
}

}  // namespace gdi
