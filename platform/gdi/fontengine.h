// SPDX-License-Identifier: MIT
// Internal to the font files of platform/gdi: the FreeType engine and its
// face files, the result of a fontconfig match and the face record that
// measuring and drawing share.
//
//   fontmatch.cpp    fontconfig: a family, weight and slant to a face file;
//                    the family list
//   fontface.cpp     the FreeType engine, faces at one pixel size, their
//                    metrics and the glyph images kept between runs
//   fontmeasure.cpp  run widths and fitting, with the running-width cache
//   fontraster.cpp   glyph coverage and drawing runs onto a surface
//   fontapi.cpp      the GDI entry points
//
// Measuring is the hot path of line layout, so each face-and-size keeps a
// table of hinted advances (and glyph indices) that the first use of a
// character fills; after that a width is one table read per character.
#pragma once
#include <ft2build.h>
#include <sys/stat.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_CACHE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/gdi/facecache.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi {

constexpr int kDefaultHeight = 16;

// Light hinting: outlines are fitted vertically only and advances stay the
// rounded design advances, so a monospaced face measures the same whole
// number of pixels for every character.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

// One font file face; its address is the FTC face id.
struct FaceFile {
    std::string path;
    int index = 0;
    // "index size mtime" of the file, read once a run (see StrikeKey);
    // empty when it cannot be read.
    std::string identity;
    bool identityRead = false;
    // Learnt from the glyph names on first use, or from the face cache.
    LetterGlyphs letters = LetterGlyphs::kUnknown;
};

struct Engine {
    FT_Library library = nullptr;
    FTC_Manager manager = nullptr;
    FTC_CMapCache cmaps = nullptr;
    FTC_ImageCache images = nullptr;
    FTC_SBitCache sbits = nullptr;
    std::deque<FaceFile> files;  // stable addresses
    bool ok = false;
};

Engine& TheEngine();
// The face file for a path and face index, made on first use.
FaceFile* FileFor(const std::string& path, int index);
// Whether the file's face draws letters or symbols for A and a, read from
// its glyph names the first time and kept in the FaceFile after that.
LetterGlyphs LettersOf(FaceFile* file);

// The result of matching a family, weight and slant with fontconfig.
struct Match {
    FaceFile* file = nullptr;  // null: no font at all
    bool syntheticBold = false;
    bool hebrew = false;
    std::u16string family;
};

// The exact family when it is installed; otherwise the best match that
// covers Hebrew (for an empty name: the Hebrew-capable sans face).
Match MatchFace(const std::u16string& family, bool bold, bool italic);
// The desktop's serif face for Hebrew (fontconfig's "serif" for the Hebrew
// language) when it has the Hebrew letters, else the empty name's face;
// kept in the face cache like a named family, so a warm start never asks
// fontconfig for it.
Match MatchSerifDefault(bool bold, bool italic);
// Whether the face cache of this run belongs to the font configuration as
// it is now (read once a run, for this and for every match).
bool KnownFacesAreCurrent();

// Resolves the default face (regular and bold) with fontconfig for the
// first MatchFace to take. Only on the thread that loads fontconfig early,
// before anything else uses it (see PrefetchFontconfig).
void PrefetchDefaultFaces();

// Fallback faces from fontconfig's sorted list: for a letter of the Hebrew
// block the list for the Hebrew language, otherwise the one for
// sans-serif. MatchFallback gives the first face of the list that has the
// whole alphabet of ch's kind (found once per kind); MatchFallbackFor the
// first that has ch itself (one sort per character, for the rare
// character the first lacks). No file when none has it.
Match MatchFallback(char32_t ch, bool bold, bool italic);
Match MatchFallbackFor(char32_t ch, bool bold, bool italic);

// True for the invisible characters that only steer line breaking or the
// bidi pass (zero-width space and joiners, direction marks, embeddings,
// isolates, the byte-order mark): no width and no glyph, in any face.
inline bool IsFormatControl(char32_t ch) {
    return (ch >= 0x200B && ch <= 0x200F) || (ch >= 0x202A && ch <= 0x202E) ||
           (ch >= 0x2060 && ch <= 0x2069) || ch == 0xFEFF;
}

// True for a character that is drawn with ink, so that a face without it
// asks a fallback face (spaces and control characters never do).
inline bool NeedsInk(char32_t ch) {
    return ch > 0x20 && !(ch >= 0x7F && ch <= 0xA0) && !IsFormatControl(ch);
}

struct FontFace;
// The face at `face`'s size that draws ch when `face` lacks it, or none.
// Fallback faces are kept by the face that asked for them.
FontFace* FallbackFaceFor(FontFace& face, char32_t ch);

// One installed family as the family list reports it.
struct FamilyInfo {
    std::u16string name;
    std::vector<std::u16string> styles;
    std::vector<int> weights;
    bool hebrew = false;
    bool marks = false;  // the vowel points and the accents as well
    bool fixed = false;
};
std::vector<FamilyInfo> ListFamilies();

// A face at one pixel size with its advance table.
struct FontFace {
    FaceFile* file = nullptr;  // null: nothing to draw or measure with
    FTC_ScalerRec scaler{};
    bool syntheticBold = false;
    int boldExtra = 0;        // pixels a synthetic bold glyph grows by
    FT_Pos boldStrength = 0;  // 26.6 outline strength
    FaceMetrics metrics{};
    std::string strike;  // names the face's images in the glyph cache file
    // A face whose character map is not Unicode (a symbol face) maps
    // nothing: every character comes from a fallback face.
    bool unicodeMap = true;
    bool isFallback = false;  // a fallback face looks for no further faces
    // The faces that lend this one characters it lacks; a Page's `source`
    // is 1 + an index into it (0: the face's own glyph).
    std::vector<std::shared_ptr<FontFace>> fallbacks;

    // Hinted advances of the Basic Multilingual Plane: one read per
    // character on the measuring path. An entry holds kKnown | advance once
    // filled and 0 before; surrogate code units stay 0 for good, so that one
    // bit test sends both cases to the slow path. The table comes zeroed
    // from calloc, so its memory is touched only where characters are
    // measured (a start makes a dozen faces and reads a few pages of each).
    static constexpr uint16_t kKnown = 0x8000;
    std::unique_ptr<uint16_t[], void (*)(void*)> advances{
        static_cast<uint16_t*>(std::calloc(0x10000, sizeof(uint16_t))), std::free};
    FontFace() {
        if (!advances) throw std::bad_alloc();
    }
    // Glyph indices (and advances beyond the BMP), in pages filled on first
    // use; the page list grows as far as the highest character seen.
    struct Page {
        int32_t glyph[256];
        int16_t advance[256];
        uint8_t source[256];
        Page() {
            std::fill(std::begin(glyph), std::end(glyph), -1);
            std::fill(std::begin(advance), std::end(advance), 0);
            std::fill(std::begin(source), std::end(source), 0);
        }
    };
    std::vector<std::unique_ptr<Page>> pages;

    // Looks ch up through the caches and fills its table entries.
    Page& Entry(char32_t ch) {
        if ((ch >> 8) >= pages.size()) pages.resize((ch >> 8) + 1);
        auto& page = pages[ch >> 8];
        if (!page) page = std::make_unique<Page>();
        const int i = ch & 0xFF;
        if (page->glyph[i] < 0) {
            Engine& e = TheEngine();
            FT_UInt g = 0;
            int advance = 0;
            if (file && e.ok && !IsFormatControl(ch)) {
                g = unicodeMap ? FTC_CMapCache_Lookup(e.cmaps, file, -1, ch) : 0;
                // A character the face lacks is measured and drawn with the
                // glyph of the face that has it, so layout and paint agree.
                if (g == 0 && !isFallback && NeedsInk(ch)) {
                    if (FontFace* other = FallbackFaceFor(*this, ch)) {
                        for (size_t k = 0; k < fallbacks.size(); ++k)
                            if (fallbacks[k].get() == other)
                                page->source[i] = static_cast<uint8_t>(k + 1);
                        g = other->Glyph(ch);
                        advance = other->Advance(ch);
                    }
                }
                if (page->source[i] == 0) {
                    advance = GlyphAdvance(e, g);
                    if (advance > 0) advance += boldExtra;
                }
            }
            page->glyph[i] = static_cast<int32_t>(g);
            page->advance[i] = static_cast<int16_t>(std::clamp(advance, 0, 32000));
            if (ch < 0xD800 || (ch >= 0xE000 && ch < 0x10000))
                advances[ch] = static_cast<uint16_t>(kKnown | page->advance[i]);
        }
        return *page;
    }
    // Whole-pixel advance of glyph g at this size as a light-hinted load
    // gives it: the linear advance rounded to 26.6 and then to a pixel.
    // Scalable sfnt faces read it from their metrics tables without
    // loading the outline (a page of text measures hundreds of glyphs that
    // are never drawn); other faces load the glyph.
    int GlyphAdvance(Engine& e, FT_UInt g) {
        FT_Size size = nullptr;
        if (FTC_Manager_LookupSize(e.manager, &scaler, &size) == 0 && size &&
            FT_IS_SFNT(size->face) && FT_IS_SCALABLE(size->face)) {
            FT_Fixed linear = 0;
            if (FT_Get_Advance(size->face, g, kLoadFlags, &linear) == 0)
                return static_cast<int>((((linear + 0x200) >> 10) + 32) >> 6);
        }
        FT_Glyph glyph = nullptr;
        if (FTC_ImageCache_LookupScaler(e.images, &scaler, kLoadFlags, g, &glyph, nullptr) ||
            !glyph)
            return 0;
        return static_cast<int>((glyph->advance.x + 0x8000) >> 16);
    }
    int Fill(char32_t ch) { return Entry(ch).advance[ch & 0xFF]; }
    int Advance(char32_t ch) {
        if (ch < 0x10000) {
            const uint16_t a = advances[ch];
            if (a & kKnown) return a & ~kKnown;
        }
        return Fill(ch);
    }
    FT_UInt Glyph(char32_t ch) { return static_cast<FT_UInt>(Entry(ch).glyph[ch & 0xFF]); }
    // The face whose glyph Glyph(ch) is: this one or a fallback.
    FontFace& SourceOf(char32_t ch) {
        const uint8_t k = Entry(ch).source[ch & 0xFF];
        return k == 0 ? *this : *fallbacks[k - 1];
    }

    // Coverage of the glyphs drawn so far (see GlyphCoverage), by glyph
    // index: one byte per pixel in `coverage`, rows of `width` bytes from
    // `offset`; -1 until the glyph is first drawn.
    struct GlyphSlot {
        int32_t offset = -1;
        int32_t left = 0, top = 0, width = 0, rows = 0;
    };
    using SlotPage = std::array<GlyphSlot, 256>;
    std::vector<std::unique_ptr<SlotPage>> glyphSlots;  // by g >> 8, grown on demand
    GlyphSlot* FindSlot(FT_UInt g) {
        const size_t k = g >> 8;
        return k < glyphSlots.size() && glyphSlots[k] ? &(*glyphSlots[k])[g & 0xFF] : nullptr;
    }
    GlyphSlot& MakeSlot(FT_UInt g) {
        const size_t k = g >> 8;
        if (k >= glyphSlots.size()) glyphSlots.resize(k + 1);
        if (!glyphSlots[k]) glyphSlots[k] = std::make_unique<SlotPage>();
        return (*glyphSlots[k])[g & 0xFF];
    }
    std::vector<uint8_t> coverage;

    // This face's glyphs at its size times twinScale, for surfaces of that
    // scale (see DeviceFace); made on first use.
    std::shared_ptr<FontFace> twin;
    double twinScale = 0;

    // The last long run measured (see FromRunCache).
    struct RunCache {
        uintptr_t origin = 0;
        std::vector<char16_t> chars;
        std::vector<int64_t> running;
    } runCache;

    // Advance of the character at text[i]; moves i past it.
    int AdvanceAt(const WCHAR* text, int count, int& i) {
        const char16_t u = text[i];
        const uint16_t a = advances[u];
        if (a & kKnown) {
            ++i;
            return a & ~kKnown;
        }
        int units;
        const char32_t c = CodePointAt(text, count, i, &units);
        i += units;
        return Fill(c);
    }

    // Advances of four characters from text[i] when all four are known
    // plain characters, else -1.
    int Four(const WCHAR* text, int i) const {
        const uint16_t* adv = advances.get();
        const unsigned x = adv[text[i]], y = adv[text[i + 1]], z = adv[text[i + 2]],
                       w = adv[text[i + 3]];
        return (x & y & z & w & kKnown) ? static_cast<int>(x + y + z + w - 4 * kKnown) : -1;
    }

    // Sum of the advances of text[i, count).
    int64_t SumFrom(const WCHAR* text, int count, int i) {
        int64_t total = 0;
        while (i + 16 <= count) {
            const int a = Four(text, i), b = Four(text, i + 4), c = Four(text, i + 8),
                      d = Four(text, i + 12);
            if ((a | b | c | d) < 0) break;
            total += (a + b) + (c + d);
            i += 16;
        }
        while (i < count) {
            if (i + 4 <= count) {
                const int s = Four(text, i);
                if (s >= 0) {
                    total += s;
                    i += 4;
                    continue;
                }
            }
            total += AdvanceAt(text, count, i);
        }
        return total;
    }
};

// The face that rasterises `face`'s glyphs for a surface of `scale` device
// pixels a unit: `face` itself at scale 1, else the same file at its pixel
// size times the scale (glyph indices are the same; the advances and
// metrics that lay text out stay those of `face`).
FontFace& DeviceFace(FontFace& face, double scale);

// Glyph coverage kept per face, up to this many bytes, and for glyph
// indices below kMaxCachedGlyph; beyond, glyphs are rendered each time.
constexpr size_t kCoverageBudget = 512 << 10;
constexpr FT_UInt kMaxCachedGlyph = 1 << 16;

// Set when some glyph image was rendered, not read from the glyph cache
// file: only then is the file written at exit.
extern bool g_renderedThisRun;

}  // namespace gdi
