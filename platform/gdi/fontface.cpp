// SPDX-License-Identifier: MIT
// Faces: the FreeType engine, a face at one pixel size for a description
// with its metrics, and the glyph images kept between runs (see
// glyphcache.h). Glyph images come from FreeType's cache subsystem (FTC).
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <tuple>

#include "platform/gdi/fontengine.h"
#include "platform/gdi/glyphcache.h"

namespace gdi {

namespace {

FT_Error RequestFace(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face) {
    auto* file = static_cast<FaceFile*>(id);
    FT_Error e = FT_New_Face(library, file->path.c_str(), file->index, face);
    if (!e) FT_Select_Charmap(*face, FT_ENCODING_UNICODE);
    return e;
}

}  // namespace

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

namespace {

int RoundDiv(int64_t a, int64_t b) {
    if (b == 0) return 0;
    return static_cast<int>(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}

}  // namespace

namespace {

// A glyph named as the Adobe glyph list names `ch`, or a face without
// names.
bool NamedAs(FT_Face ft, char32_t ch, const char* name) {
    const FT_UInt g = FT_Get_Char_Index(ft, ch);
    if (g == 0) return true;
    char buffer[64] = {};
    if (FT_Get_Glyph_Name(ft, g, buffer, sizeof buffer) != 0 || !buffer[0]) return true;
    char uni[16];
    snprintf(uni, sizeof uni, "uni%04X", static_cast<unsigned>(ch));
    return !strcmp(buffer, name) || !strcmp(buffer, uni);
}

// A face that draws pictures where its character map says letters (a
// dingbat face maps A to a pencil): its glyphs for both A and a carry other
// names. Such a face lends nothing and borrows every character.
bool DrawsSymbolsForLetters(FT_Face ft) {
    if (!FT_HAS_GLYPH_NAMES(ft)) return false;
    return !NamedAs(ft, U'A', "A") && !NamedAs(ft, U'a', "a");
}

}  // namespace

LetterGlyphs LettersOf(FaceFile* file) {
    if (!file || file->letters != LetterGlyphs::kUnknown)
        return file ? file->letters : LetterGlyphs::kUnknown;
    Engine& e = TheEngine();
    FT_Face ft = nullptr;
    if (!e.ok || FTC_Manager_LookupFace(e.manager, file, &ft) != 0 || !ft)
        return LetterGlyphs::kUnknown;
    file->letters = DrawsSymbolsForLetters(ft) ? LetterGlyphs::kSymbols : LetterGlyphs::kLetters;
    return file->letters;
}

namespace {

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

}  // namespace

bool g_renderedThisRun = false;

namespace {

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
        face->unicodeMap = ft->charmap && ft->charmap->encoding == FT_ENCODING_UNICODE &&
                           LettersOf(m.file) != LetterGlyphs::kSymbols;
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

void WriteRenderedGlyphs() {
    std::map<std::string, GlyphStrike> used;
    std::vector<const FontFace*> faces;
    for (const auto& entry : Faces()) {
        faces.push_back(entry.second.get());
        if (entry.second->twin) faces.push_back(entry.second->twin.get());
        for (const auto& f : entry.second->fallbacks)
            if (f->twin) faces.push_back(f->twin.get());
    }
    for (const FontFace* each : faces) {
        const FontFace& face = *each;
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

// At exit nobody catches: without memory to gather the images, the glyph
// cache is left as it was.
void SaveRenderedGlyphs() {
    if (!g_renderedThisRun) return;
    try {
        WriteRenderedGlyphs();
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

namespace {

// The face of a match at a height, shared with every font that resolves to
// it.
std::shared_ptr<FontFace> FaceOfMatch(const Match& m, int height) {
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

}  // namespace

std::shared_ptr<FontFace> ResolveFace(const LOGFONTW& d) {
    size_t n = 0;
    while (n < LF_FACESIZE && d.lfFaceName[n]) ++n;
    std::u16string family(d.lfFaceName, n);
    const bool bold = d.lfWeight >= FW_SEMIBOLD;
    const bool italic = d.lfItalic != 0;
    const int height = d.lfHeight == 0 ? kDefaultHeight : std::clamp<int>(d.lfHeight, -2048, 2048);
    // No name and the roman family asked: the desktop's serif reading face.
    if (family.empty() && (d.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        return FaceOfMatch(MatchSerifDefault(bold, italic), height);
    return FaceOfMatch(MatchFace(family, bold, italic), height);
}

namespace {

// The face of match m at `face`'s cell height, kept among its fallbacks,
// when it has ch; none otherwise.
FontFace* AdoptFallback(FontFace& face, const Match& m, char32_t ch) {
    if (!m.file || m.file == face.file) return nullptr;
    FontFace* other = nullptr;
    for (const auto& f : face.fallbacks)
        if (f->file == m.file && f->syntheticBold == m.syntheticBold) other = f.get();
    if (!other) {
        if (face.fallbacks.size() >= 250) return nullptr;  // a page's source byte holds the index
        // The same cell height: the borrowed glyph sits on the same
        // baseline at the size of the face's own letters.
        // A face of its own (not the shared one of the match), so that it
        // never looks for fallbacks while the shared one still does.
        auto made = MakeFace(m, face.metrics.height);
        if (!made->file || !made->unicodeMap) return nullptr;
        made->isFallback = true;
        face.fallbacks.push_back(made);
        other = made.get();
    }
    return other->Glyph(ch) != 0 ? other : nullptr;
}

}  // namespace

FontFace* FallbackFaceFor(FontFace& face, char32_t ch) {
    const bool bold = face.metrics.weight >= FW_BOLD;
    if (FontFace* f = AdoptFallback(face, MatchFallback(ch, bold, false), ch)) return f;
    return AdoptFallback(face, MatchFallbackFor(ch, bold, false), ch);
}

FontFace& DeviceFace(FontFace& face, double scale) {
    if (scale == 1.0 || !face.file) return face;
    if (face.twin && face.twinScale == scale) return *face.twin;
    auto twin = std::make_shared<FontFace>();
    twin->file = face.file;
    twin->unicodeMap = face.unicodeMap;
    twin->isFallback = true;
    twin->metrics = face.metrics;
    const long ppem = std::clamp(std::lround(face.scaler.height * scale), 1L, 2048L);
    twin->scaler = face.scaler;
    twin->scaler.width = twin->scaler.height = static_cast<FT_UInt>(ppem);
    if (face.syntheticBold) {
        twin->syntheticBold = true;
        twin->boldStrength = std::max<FT_Pos>(32, ppem * 64 / 24);
        twin->boldExtra = std::max(1, static_cast<int>((ppem + 12) / 24));
    }
    AdoptCachedGlyphs(*twin);
    face.twin = std::move(twin);
    face.twinScale = scale;
    return *face.twin;
}

const FaceMetrics& MetricsOf(FontFace& face) { return face.metrics; }

int AdvanceOf(FontFace& face, char32_t ch) { return face.Advance(ch); }

}  // namespace gdi
