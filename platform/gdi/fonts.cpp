// Fonts over fontconfig and FreeType: finding a face for a description,
// its metrics, hinted advances, text measuring, glyph drawing and the
// family list.
//
// Glyph images come from FreeType's cache subsystem (FTC). Measuring is the
// hot path of line layout, so each face-and-size keeps a table of hinted
// advances (and glyph indices) that the first use of a character fills;
// after that a width is one table read per character.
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
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <tuple>

#include "platform/gdi/facecache.h"
#include "platform/gdi/fcapi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/glyphcache.h"
#include "platform/sys/utf.h"

namespace gdi {

// Font names from fontconfig are UTF-8; the API speaks UTF-16.
std::u16string Utf16FromUtf8(const char* s) { return s ? PlatUtf8ToWide(s) : std::u16string(); }

std::string Utf8FromUtf16(const WCHAR* s, size_t n) { return PlatWideToUtf8(s, n); }

namespace {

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

FT_Error RequestFace(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face) {
    auto* file = static_cast<FaceFile*>(id);
    FT_Error e = FT_New_Face(library, file->path.c_str(), file->index, face);
    if (!e) FT_Select_Charmap(*face, FT_ENCODING_UNICODE);
    return e;
}

Engine& TheEngine() {
    static Engine* engine = [] {
        auto* e = new Engine();
        if (FT_Init_FreeType(&e->library)) return e;
        if (FTC_Manager_New(e->library, 0, 0, 8 << 20, RequestFace, nullptr, &e->manager)) return e;
        if (FTC_CMapCache_New(e->manager, &e->cmaps) ||
            FTC_ImageCache_New(e->manager, &e->images) || FTC_SBitCache_New(e->manager, &e->sbits))
            return e;
        e->ok = true;
        return e;
    }();
    return *engine;
}

FaceFile* FileFor(const std::string& path, int index) {
    Engine& e = TheEngine();
    for (auto& f : e.files)
        if (f.path == path && f.index == index) return &f;
    FaceFile f;
    f.path = path;
    f.index = index;
    e.files.push_back(std::move(f));
    return &e.files.back();
}

bool CoversHebrew(FcPattern* font) {
    FcCharSet* cs = nullptr;
    if (fc.PatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    return fc.CharSetHasChar(cs, 0x05D0) && fc.CharSetHasChar(cs, 0x05EA);
}

// The result of matching a family, weight and slant with fontconfig.
struct Match {
    FaceFile* file = nullptr;  // null: no font at all
    bool syntheticBold = false;
    bool hebrew = false;
    std::u16string family;
};

Match FromPattern(FcPattern* font, bool bold) {
    Match m;
    FcChar8* file = nullptr;
    int index = 0;
    if (fc.PatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return m;
    fc.PatternGetInteger(font, FC_INDEX, 0, &index);
    m.file = FileFor(reinterpret_cast<const char*>(file), index);
    int weight = FC_WEIGHT_REGULAR;
    fc.PatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcBool embolden = FcFalse;
    fc.PatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    m.syntheticBold = bold && (weight < FC_WEIGHT_DEMIBOLD || embolden);
    m.hebrew = CoversHebrew(font);
    FcChar8* family = nullptr;
    if (fc.PatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
        m.family = Utf16FromUtf8(reinterpret_cast<const char*>(family));
    return m;
}

FcPattern* BasePattern(const char* family, bool bold, bool italic, bool hebrew) {
    FcPattern* p = fc.PatternCreate();
    if (family) fc.PatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    fc.PatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.PatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (hebrew) {
        FcLangSet* langs = fc.LangSetCreate();
        fc.LangSetAdd(langs, reinterpret_cast<const FcChar8*>("he"));
        fc.PatternAddLangSet(p, FC_LANG, langs);
        fc.LangSetDestroy(langs);
    }
    fc.ConfigSubstitute(nullptr, p, FcMatchPattern);
    fc.DefaultSubstitute(p);
    return p;
}

bool HasFamily(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; fc.PatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (fc.StrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    return false;
}

// Whether a face file from the face cache opens as a font and has the
// letters the entry says (Latin always, Hebrew when it claims it).
bool HasWhatItClaims(FaceFile* file, bool hebrew) {
    Engine& e = TheEngine();
    FT_Face face = nullptr;
    if (!e.ok || FTC_Manager_LookupFace(e.manager, file, &face) != 0 || !face) return false;
    if (FT_Get_Char_Index(face, 'a') == 0) return false;
    return !hebrew ||
           (FT_Get_Char_Index(face, 0x05D0) != 0 && FT_Get_Char_Index(face, 0x05EA) != 0);
}

// The exact family when it is installed; otherwise the best match that
// covers Hebrew (for an empty name: the Hebrew-capable sans face).
Match MatchFace(const std::u16string& family16, bool bold, bool italic) {
    static std::map<std::tuple<std::u16string, bool, bool>, Match> cache;
    auto key = std::make_tuple(family16, bold, italic);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    Match m;
    const std::string family = Utf8FromUtf16(family16.data(), family16.size());
    // Faces resolved by an earlier run open without starting fontconfig.
    static FaceCache known = [] {
        FaceCache k;
        k.path = DefaultFaceCachePath();
        k.fingerprint = FontconfigFingerprint();
        return k;
    }();
    if (CachedFace c; FaceCacheLookup(known, family, bold, italic, &c)) {
        FaceFile* file = FileFor(c.file, c.index);
        if (HasWhatItClaims(file, c.hebrew)) {
            m.file = file;
            m.syntheticBold = c.syntheticBold;
            m.hebrew = c.hebrew;
            m.family = Utf16FromUtf8(c.family.c_str());
            cache[key] = m;
            return m;
        }
        // Size and time match but it is not that face (another file put in
        // its place, a damaged entry): resolved afresh below and stored again.
        FaceCacheDrop(known, family, bold, italic);
    }
    if (!UseFontconfig()) {
        cache[key] = m;  // as with no fonts installed
        return m;
    }
    FcResult result;
    if (!family.empty()) {
        FcPattern* p = BasePattern(family.c_str(), bold, italic, false);
        if (FcPattern* font = fc.FontMatch(nullptr, p, &result)) {
            if (HasFamily(font, family.c_str())) {
                m = FromPattern(font, bold);
                m.family = family16;
            }
            fc.PatternDestroy(font);
        }
        fc.PatternDestroy(p);
    }
    if (!m.file) {
        FcPattern* p =
            BasePattern(family.empty() ? "sans-serif" : family.c_str(), bold, italic, true);
        if (FcFontSet* set = fc.FontSort(nullptr, p, FcFalse, nullptr, &result)) {
            for (int i = 0; i < set->nfont && !m.file; ++i) {
                if (!CoversHebrew(set->fonts[i])) continue;
                FcPattern* font = fc.FontRenderPrepare(nullptr, p, set->fonts[i]);
                if (font) {
                    m = FromPattern(font, bold);
                    fc.PatternDestroy(font);
                }
            }
            if (!m.file && set->nfont > 0) {
                if (FcPattern* font = fc.FontRenderPrepare(nullptr, p, set->fonts[0])) {
                    m = FromPattern(font, bold);
                    fc.PatternDestroy(font);
                }
            }
            fc.FontSetDestroy(set);
        }
        fc.PatternDestroy(p);
    }
    if (m.file) {
        CachedFace c;
        c.file = m.file->path;
        c.index = m.file->index;
        c.syntheticBold = m.syntheticBold;
        c.hebrew = m.hebrew;
        c.family = Utf8FromUtf16(m.family.data(), m.family.size());
        FaceCacheStore(known, family, bold, italic, std::move(c));
    }
    cache[key] = m;
    return m;
}

int RoundDiv(int64_t a, int64_t b) {
    if (b == 0) return 0;
    return static_cast<int>(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}

}  // namespace

// A face at one pixel size with its advance table.
struct FontFace {
    FaceFile* file = nullptr;  // null: nothing to draw or measure with
    FTC_ScalerRec scaler{};
    bool syntheticBold = false;
    int boldExtra = 0;        // pixels a synthetic bold glyph grows by
    FT_Pos boldStrength = 0;  // 26.6 outline strength
    FaceMetrics metrics{};
    std::string strike;  // names the face's images in the glyph cache file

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
        Page() {
            std::fill(std::begin(glyph), std::end(glyph), -1);
            std::fill(std::begin(advance), std::end(advance), 0);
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
            if (file && e.ok) {
                g = FTC_CMapCache_Lookup(e.cmaps, file, -1, ch);
                advance = GlyphAdvance(e, g);
                if (advance > 0) advance += boldExtra;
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

namespace {

// Glyph coverage kept per face, up to this many bytes, and for glyph
// indices below kMaxCachedGlyph; beyond, glyphs are rendered each time.
constexpr size_t kCoverageBudget = 512 << 10;
constexpr FT_UInt kMaxCachedGlyph = 1 << 16;

// Bumped whenever a change here makes glyph images come out differently,
// so that images of an older program are not used.
constexpr uint32_t kRenderVersion = 1;

// Images rendered by earlier runs (see glyphcache.h).
GlyphCache& RenderedGlyphs() {
    static GlyphCache cache = [] {
        GlyphCache c;
        c.path = DefaultGlyphCachePath();
        FT_Int major = 0, minor = 0, patch = 0;
        FT_Library_Version(TheEngine().library, &major, &minor, &patch);
        c.stamp = uint64_t{kRenderVersion} << 56 | uint64_t(major & 0xFF) << 48 |
                  uint64_t(minor & 0xFF) << 40 | uint64_t(patch & 0xFF) << 32 |
                  static_cast<uint32_t>(kLoadFlags);
        return c;
    }();
    return cache;
}
bool g_renderedThisRun = false;  // some image was rendered, not read from the file

// The font file with its size and time, the face in it, the pixel size and
// the emboldening: what a glyph image depends on besides the stamp.
std::string StrikeKey(const FontFace& face) {
    if (!face.file) return {};
    FaceFile& f = *face.file;
    if (!f.identityRead) {
        f.identityRead = true;
        struct stat st {};
        if (stat(f.path.c_str(), &st) == 0)
            f.identity =
                std::to_string(f.index) + " " + std::to_string(st.st_size) + " " +
                std::to_string(int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec);
    }
    if (f.identity.empty()) return {};
    return f.path + "\n" + f.identity + " " + std::to_string(face.scaler.width) + " " +
           std::to_string(face.syntheticBold ? face.boldStrength : 0);
}

// Gives a new face the images an earlier run rendered for its strike.
void AdoptCachedGlyphs(FontFace& face) {
    face.strike = StrikeKey(face);
    if (face.strike.empty()) return;
    const GlyphStrike* s = GlyphCacheFind(RenderedGlyphs(), face.strike);
    if (!s || s->coverage.size() > kCoverageBudget) return;
    face.coverage = s->coverage;
    for (const CachedGlyph& g : s->glyphs)
        if (g.glyph < kMaxCachedGlyph)
            face.MakeSlot(g.glyph) =
                FontFace::GlyphSlot{static_cast<int32_t>(g.offset), g.left, g.top, g.width, g.rows};
}

std::shared_ptr<FontFace> MakeFace(const Match& m, int height) {
    auto face = std::make_shared<FontFace>();
    FaceMetrics& fm = face->metrics;
    fm.family = m.family;
    fm.hebrew = m.hebrew;
    Engine& e = TheEngine();
    FT_Face ft = nullptr;
    if (m.file && e.ok && FTC_Manager_LookupFace(e.manager, m.file, &ft) == 0 && ft &&
        ft->units_per_EM > 0) {
        face->file = m.file;
        const int64_t upem = ft->units_per_EM;
        int64_t asc = ft->ascender, desc = -ft->descender;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2))) {
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                asc = os2->usWinAscent;
                desc = os2->usWinDescent;
            }
        }
        if (asc + desc <= 0) {
            asc = upem * 4 / 5;
            desc = upem - asc;
        }
        int ppem;
        if (height > 0) {
            ppem = std::max(1, RoundDiv(int64_t{height} * upem, asc + desc));
            fm.height = height;
            fm.ascent = RoundDiv(asc * height, asc + desc);
            fm.descent = height - fm.ascent;
        } else {
            ppem = std::max(1, -height);
            fm.ascent = static_cast<int>((asc * ppem + upem - 1) / upem);
            fm.descent = static_cast<int>((desc * ppem + upem - 1) / upem);
            fm.height = fm.ascent + fm.descent;
        }
        ppem = std::min(ppem, 2048);
        fm.internalLeading = std::max(0, fm.height - ppem);
        face->scaler =
            FTC_ScalerRec{m.file, static_cast<FT_UInt>(ppem), static_cast<FT_UInt>(ppem), 1, 0, 0};
        if (m.syntheticBold) {
            face->syntheticBold = true;
            face->boldStrength = std::max<FT_Pos>(32, ppem * 64 / 24);
            face->boldExtra = std::max(1, (ppem + 12) / 24);
        }
        fm.underlineThickness =
            std::max(1, RoundDiv(int64_t{ft->underline_thickness} * ppem, upem));
        fm.underlinePosition = std::max(1, RoundDiv(-int64_t{ft->underline_position} * ppem, upem));
        fm.fixedPitch = FT_IS_FIXED_WIDTH(ft);
        fm.weight = m.syntheticBold ? FW_BOLD : FW_NORMAL;
        if (FT_Size size = nullptr;
            FTC_Manager_LookupSize(e.manager, &face->scaler, &size) == 0 && size) {
            fm.maxCharWidth =
                static_cast<int>((size->metrics.max_advance + 63) >> 6) + face->boldExtra;
            if (ft->style_flags & FT_STYLE_FLAG_BOLD) fm.weight = FW_BOLD;
        }
        AdoptCachedGlyphs(*face);
        int x = face->Advance(U'x');
        if (x <= 0) x = face->Advance(U' ');
        fm.aveCharWidth = std::max(0, x);
        if (fm.maxCharWidth < fm.aveCharWidth) fm.maxCharWidth = fm.aveCharWidth;
    } else {
        fm.height = height > 0 ? height : height < 0 ? -height : kDefaultHeight;
        fm.ascent = fm.height * 4 / 5;
        fm.descent = fm.height - fm.ascent;
        fm.underlineThickness = 1;
        fm.underlinePosition = 1;
        fm.weight = FW_NORMAL;
    }
    return face;
}

using FaceMap =
    std::map<std::tuple<FaceFile*, int, bool, std::u16string>, std::shared_ptr<FontFace>>;

// Writes the images of the faces in use when this run rendered any.
void SaveRenderedGlyphs();

// The faces made so far. The glyph cache is written at exit from them, so
// its writer is registered once they (and the cache) exist, to run before
// either goes away.
FaceMap& Faces() {
    static FaceMap faces;
    static const bool saveAtExit = [] {
        RenderedGlyphs();
        std::atexit(SaveRenderedGlyphs);
        return true;
    }();
    (void)saveAtExit;
    return faces;
}

void SaveRenderedGlyphs() {
    if (!g_renderedThisRun) return;
    std::map<std::string, GlyphStrike> used;
    for (const auto& entry : Faces()) {
        const FontFace& face = *entry.second;
        if (face.strike.empty() || used.count(face.strike)) continue;
        GlyphStrike s;
        for (size_t k = 0; k < face.glyphSlots.size(); ++k) {
            if (!face.glyphSlots[k]) continue;
            for (size_t i = 0; i < 256; ++i) {
                const FontFace::GlyphSlot& slot = (*face.glyphSlots[k])[i];
                if (slot.offset < 0) continue;
                const size_t n = static_cast<size_t>(slot.width) * static_cast<size_t>(slot.rows);
                s.glyphs.push_back(CachedGlyph{static_cast<uint32_t>(k * 256 + i), slot.left,
                                               slot.top, slot.width, slot.rows,
                                               static_cast<uint32_t>(s.coverage.size())});
                const auto from = face.coverage.begin() + slot.offset;
                s.coverage.insert(s.coverage.end(), from, from + static_cast<ptrdiff_t>(n));
            }
        }
        if (!s.glyphs.empty()) used.emplace(face.strike, std::move(s));
    }
    GlyphCacheSave(RenderedGlyphs(), used);
}

}  // namespace

std::shared_ptr<FontFace> ResolveFace(const LOGFONTW& d) {
    size_t n = 0;
    while (n < LF_FACESIZE && d.lfFaceName[n]) ++n;
    std::u16string family(d.lfFaceName, n);
    const bool bold = d.lfWeight >= FW_SEMIBOLD;
    const bool italic = d.lfItalic != 0;
    const int height = d.lfHeight == 0 ? kDefaultHeight : std::clamp<int>(d.lfHeight, -2048, 2048);
    Match m = MatchFace(family, bold, italic);

    auto& faces = Faces();
    auto key = std::make_tuple(m.file, height, m.syntheticBold, m.family);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    // Faces stay after their last font is deleted (a view deletes and
    // makes the same fonts again), but no more than a few dozen unused ones.
    if (faces.size() >= 48) {
        for (auto it = faces.begin(); it != faces.end();)
            it = it->second.use_count() == 1 ? faces.erase(it) : std::next(it);
    }
    auto face = MakeFace(m, height);
    faces[key] = face;
    return face;
}

const FaceMetrics& MetricsOf(FontFace& face) { return face.metrics; }

int AdvanceOf(FontFace& face, char32_t ch) { return face.Advance(ch); }

namespace {

int FitDirect(FontFace& face, const WCHAR* text, int count, int maxExtent, int64_t* totalOut) {
    int64_t total = 0;
    int i = 0;
    // Four characters at a time while they fit, then one by one; once one
    // does not fit, the rest is only summed.
    while (i < count) {
        if (i + 4 <= count) {
            const int s = face.Four(text, i);
            if (s >= 0 && total + s <= maxExtent) {
                total += s;
                i += 4;
                continue;
            }
        }
        const int from = i;
        total += face.AdvanceAt(text, count, i);
        if (total > maxExtent) {
            total += face.SumFrom(text, count, i);
            if (totalOut) *totalOut = total;
            return from;
        }
    }
    if (totalOut) *totalOut = total;
    return count;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// Line layout measures the rest of a paragraph once per line: the same
// characters again and again, each time from a later start. The face keeps
// the running widths of the last long run it measured with a copy of its
// characters; a later run that lies inside it and whose characters still
// compare equal is answered from the running widths.
constexpr int kRunCacheMin = 16;
constexpr int kRunCacheMax = 1 << 20;

struct CachedRange {
    const int64_t* running;  // running[k]: width of units [0, k] of the range's run
    int64_t base;            // width of the run before the range
};

bool FromRunCache(FontFace& face, const WCHAR* text, int count, CachedRange* hit) {
    FontFace::RunCache& c = face.runCache;
    if (count < kRunCacheMin || c.chars.empty()) return false;
    const uintptr_t from = reinterpret_cast<uintptr_t>(text), origin = c.origin;
    const uintptr_t end = origin + c.chars.size() * sizeof(WCHAR);
    if (from < origin || (from - origin) % sizeof(WCHAR) != 0 ||
        from + static_cast<uintptr_t>(count) * sizeof(WCHAR) > end)
        return false;
    const size_t off = (from - origin) / sizeof(WCHAR);
    const size_t last = off + static_cast<size_t>(count) - 1;
    // A surrogate pair cut by the range's ends was counted as one character.
    if (off > 0 && IsHigh(c.chars[off - 1]) && IsLow(c.chars[off])) return false;
    if (last + 1 < c.chars.size() && IsHigh(c.chars[last]) && IsLow(c.chars[last + 1]))
        return false;
    if (std::memcmp(text, c.chars.data() + off, static_cast<size_t>(count) * sizeof(WCHAR)) != 0)
        return false;
    hit->running = c.running.data() + off;
    hit->base = off > 0 ? c.running[off - 1] : 0;
    return true;
}

void StoreRun(FontFace& face, const WCHAR* text, int count) {
    FontFace::RunCache& c = face.runCache;
    c.chars.assign(text, text + count);
    c.running.resize(static_cast<size_t>(count));
    int64_t total = 0;
    for (int i = 0; i < count;) {
        const int from = i;
        total += face.AdvanceAt(text, count, i);
        for (int k = from; k < i; ++k) c.running[k] = total;
    }
    c.origin = reinterpret_cast<uintptr_t>(text);
}

bool Cached(FontFace& face, const WCHAR* text, int count, CachedRange* hit) {
    if (count < kRunCacheMin || count > kRunCacheMax) return false;
    if (FromRunCache(face, text, count, hit)) return true;
    StoreRun(face, text, count);
    return FromRunCache(face, text, count, hit);
}

}  // namespace

int64_t MeasureRun(FontFace& face, const WCHAR* text, int count, int* running) {
    if (!running) {
        CachedRange hit;
        if (Cached(face, text, count, &hit)) return hit.running[count - 1] - hit.base;
        return face.SumFrom(text, count, 0);
    }
    int64_t total = 0;
    for (int i = 0; i < count;) {
        const int from = i;
        total += face.AdvanceAt(text, count, i);
        for (int k = from; k < i; ++k) running[k] = static_cast<int>(total);
    }
    return total;
}

int FitRun(FontFace& face, const WCHAR* text, int count, int maxExtent, int64_t* totalOut) {
    CachedRange hit;
    if (!Cached(face, text, count, &hit)) return FitDirect(face, text, count, maxExtent, totalOut);
    if (totalOut) *totalOut = hit.running[count - 1] - hit.base;
    // Running widths never decrease: the fit is where they pass the limit.
    const int64_t limit = hit.base + maxExtent;
    return static_cast<int>(std::upper_bound(hit.running, hit.running + count, limit) -
                            hit.running);
}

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
    const int64_t startX = x;
    if (face.file && e.ok && !box.Empty()) {
        thread_local std::vector<uint8_t> scratch;
        for (int i = 0; i < count;) {
            int units;
            const char32_t c = CodePointAt(text, count, i, &units);
            const FT_UInt g = face.Glyph(c);
            const int advance = face.Advance(c);
            // Only glyphs that reach into the box are rendered.
            const int64_t reach = std::max<int64_t>(advance, face.metrics.height) * 2;
            if (x + reach >= box.x0 && x - reach < box.x1 && c != U' ') {
                GlyphImage img;
                if (GlyphCoverage(face, g, scratch, &img))
                    BlitCoverage(s, box, x + img.left, baseline - img.top, img, pixel);
            }
            x += dx ? dx[i] : advance;
            i += units;
        }
    } else {
        for (int i = 0; i < count; ++i) x += dx ? dx[i] : 0;
    }
    if (underline && x > startX) {
        const int64_t top =
            baseline + face.metrics.underlinePosition - face.metrics.underlineThickness / 2;
        FillBox(s, Intersect(box, Box{startX, top, x, top + face.metrics.underlineThickness}),
                pixel);
    }
    if (strikeOut && x > startX) {
        const int64_t top = baseline - face.metrics.ascent / 3;
        FillBox(s, Intersect(box, Box{startX, top, x, top + face.metrics.underlineThickness}),
                pixel);
    }
}

}  // namespace gdi

using namespace gdi;

namespace {

FontFace* FaceOfDc(HDC handle, Dc** dcOut = nullptr) {
    Dc* dc = DcOf(handle);
    if (dcOut) *dcOut = dc;
    if (!dc) return nullptr;
    if (!dc->font) dc->font = StockFont();
    return dc->font->face.get();
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont) return nullptr;
    auto font = std::make_shared<Font>();
    font->description = *logFont;
    font->description.lfFaceName[LF_FACESIZE - 1] = 0;
    font->face = ResolveFace(font->description);
    return static_cast<HFONT>(Register(font));
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* tm) {
    Dc* dc;
    FontFace* face = FaceOfDc(handle, &dc);
    if (!face || !tm) return FALSE;
    const FaceMetrics& m = face->metrics;
    *tm = TEXTMETRICW{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = dc->font->description.lfWeight >= FW_SEMIBOLD ? FW_BOLD : m.weight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x20;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = dc->font->description.lfItalic ? 1 : 0;
    tm->tmUnderlined = dc->font->description.lfUnderline ? 1 : 0;
    tm->tmStruckOut = dc->font->description.lfStrikeOut ? 1 : 0;
    // As Windows does, the low bit set means a variable-pitch font.
    tm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : 1) | 0x06);
    tm->tmCharSet = m.hebrew ? HEBREW_CHARSET : ANSI_CHARSET;
    return TRUE;
}

int GetTextFaceW(HDC handle, int count, LPWSTR faceName) {
    FontFace* face = FaceOfDc(handle);
    if (!face) return 0;
    const std::u16string& name = face->metrics.family;
    if (!faceName) return static_cast<int>(name.size()) + 1;
    if (count <= 0) return 0;
    const int n = std::min<int>(count - 1, static_cast<int>(name.size()));
    std::copy(name.begin(), name.begin() + n, faceName);
    faceName[n] = 0;
    return n;
}

BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int maxExtent, int* fit,
                           int* partialWidths, SIZE* size) {
    FontFace* face = FaceOfDc(handle);
    if (!face || count < 0 || (!text && count > 0)) return FALSE;
    int64_t total;
    if (partialWidths) {
        total = MeasureRun(*face, text, count, partialWidths);
        if (fit) {
            int f = 0;
            while (f < count && partialWidths[f] <= maxExtent) ++f;
            // A surrogate pair fits as a whole or not at all.
            if (f > 0 && f < count && text[f] >= 0xDC00 && text[f] < 0xE000 &&
                text[f - 1] >= 0xD800 && text[f - 1] < 0xDC00)
                --f;
            *fit = f;
        }
    } else if (fit) {
        *fit = FitRun(*face, text, count, maxExtent, &total);
    } else {
        total = MeasureRun(*face, text, count, nullptr);
    }
    if (size) {
        size->cx = static_cast<LONG>(std::min<int64_t>(total, 0x7FFFFFFF));
        size->cy = face->metrics.height;
    }
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size) {
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

namespace {

struct FamilyInfo {
    std::u16string name;
    std::vector<std::u16string> styles;
    std::vector<int> weights;
    bool hebrew = false;
    bool fixed = false;
};

std::vector<FamilyInfo> ListFamilies() {
    if (!UseFontconfig()) return {};
    std::map<std::u16string, FamilyInfo> families;
    FcPattern* pattern = fc.PatternCreate();
    FcObjectSet* os = fc.ObjectSetBuild(FC_FAMILY, FC_STYLE, FC_CHARSET, FC_SPACING, FC_WEIGHT,
                                        static_cast<char*>(nullptr));
    if (FcFontSet* set = fc.FontList(nullptr, pattern, os)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* family = nullptr;
            if (fc.PatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) continue;
            std::u16string name = Utf16FromUtf8(reinterpret_cast<const char*>(family));
            if (name.empty() || name.size() >= LF_FACESIZE) continue;
            FamilyInfo& info = families[name];
            info.name = name;
            if (CoversHebrew(font)) info.hebrew = true;
            int spacing = 0;
            if (fc.PatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
                spacing >= FC_MONO)
                info.fixed = true;
            FcChar8* style = nullptr;
            if (fc.PatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch)
                info.styles.push_back(Utf16FromUtf8(reinterpret_cast<const char*>(style)));
            else
                info.styles.push_back(u"Regular");
            int weight = FC_WEIGHT_REGULAR;
            fc.PatternGetInteger(font, FC_WEIGHT, 0, &weight);
            info.weights.push_back(weight >= FC_WEIGHT_DEMIBOLD ? FW_BOLD : FW_NORMAL);
        }
        fc.FontSetDestroy(set);
    }
    fc.ObjectSetDestroy(os);
    fc.PatternDestroy(pattern);
    std::vector<FamilyInfo> out;
    for (auto& [name, info] : families) out.push_back(std::move(info));
    return out;
}

void CopyName(WCHAR* dst, size_t cap, const std::u16string& s) {
    const size_t n = std::min(cap - 1, s.size());
    std::copy(s.begin(), s.begin() + n, dst);
    dst[n] = 0;
}

}  // namespace

int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
    if (!proc) return 0;
    (void)dc;
    std::u16string wanted;
    if (family)
        for (const WCHAR* p = family; *p; ++p) wanted.push_back(*p);
    int result = 1;
    for (const FamilyInfo& info : ListFamilies()) {
        if (family && info.name != wanted) continue;
        const size_t faces = family ? info.styles.size() : 1;
        for (size_t k = 0; k < faces; ++k) {
            ENUMLOGFONTW elf{};
            NEWTEXTMETRICW ntm{};
            elf.elfLogFont.lfHeight = kDefaultHeight;
            elf.elfLogFont.lfWeight = family ? info.weights[k] : FW_NORMAL;
            elf.elfLogFont.lfCharSet = info.hebrew ? HEBREW_CHARSET : ANSI_CHARSET;
            elf.elfLogFont.lfPitchAndFamily =
                static_cast<BYTE>(info.fixed ? FIXED_PITCH : VARIABLE_PITCH);
            CopyName(elf.elfLogFont.lfFaceName, LF_FACESIZE, info.name);
            const std::u16string style = family ? info.styles[k] : u"Regular";
            CopyName(elf.elfStyle, LF_FACESIZE, style);
            CopyName(elf.elfFullName, 64, info.name + u" " + style);
            ntm.tmHeight = kDefaultHeight;
            ntm.tmWeight = elf.elfLogFont.lfWeight;
            ntm.tmCharSet = elf.elfLogFont.lfCharSet;
            ntm.tmPitchAndFamily = static_cast<BYTE>((info.fixed ? 0 : 1) | 0x06);
            ntm.tmFirstChar = 0x20;
            ntm.tmLastChar = 0xFFFC;
            result = proc(&elf.elfLogFont, &ntm, TRUETYPE_FONTTYPE, lParam);
            if (!result) return 0;
        }
    }
    return result;
}
