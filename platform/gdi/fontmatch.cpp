// SPDX-License-Identifier: MIT
// Matching a family, weight and slant with fontconfig, and the list of
// installed families.
#include <map>
#include <new>
#include <tuple>

#include "platform/gdi/facecache.h"
#include "platform/gdi/fcapi.h"
#include "platform/gdi/fontengine.h"
#include "platform/sys/utf.h"

namespace gdi {

// Font names from fontconfig are UTF-8; the API speaks UTF-16.
std::u16string Utf16FromUtf8(const char* s) { return s ? PlatUtf8ToWide(s) : std::u16string(); }

std::string Utf8FromUtf16(const WCHAR* s, size_t n) { return PlatWideToUtf8(s, n); }

namespace {

// Alef and tav, the first and last Hebrew letters, stand for the whole alphabet. The charset
// belongs to the pattern, so it is not freed here.
bool CoversHebrew(FcPattern* font) {
    FcCharSet* cs = nullptr;
    if (fc.PatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    return fc.CharSetHasChar(cs, 0x05D0) && fc.CharSetHasChar(cs, 0x05EA);
}

// The points and the accents a pointed verse needs: sheva, dagesh, qamats,
// holam, the shin dot, etnahta and munah.
bool CoversHebrewMarks(FcPattern* font) {
    FcCharSet* cs = nullptr;
    if (fc.PatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    for (FcChar32 c : {0x05B0, 0x05BC, 0x05B8, 0x05B9, 0x05C1, 0x0591, 0x05A3})
        if (!fc.CharSetHasChar(cs, c)) return false;
    return true;
}

// What fontconfig chose, as plain values: a face can be resolved on the
// prefetching thread and opened later on the program's own.
struct Resolved {
    std::string file;  // empty: no font at all
    int index = 0;
    bool syntheticBold = false;
    bool hebrew = false;
    std::u16string family;
};

Resolved FromPattern(FcPattern* font, bool bold) {
    Resolved r;
    FcChar8* file = nullptr;
    if (fc.PatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return r;
    fc.PatternGetInteger(font, FC_INDEX, 0, &r.index);
    r.file = reinterpret_cast<const char*>(file);
    int weight = FC_WEIGHT_REGULAR;
    fc.PatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcBool embolden = FcFalse;
    fc.PatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    r.syntheticBold = bold && (weight < FC_WEIGHT_DEMIBOLD || embolden);
    r.hebrew = CoversHebrew(font);
    FcChar8* family = nullptr;
    if (fc.PatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
        r.family = Utf16FromUtf8(reinterpret_cast<const char*>(family));
    return r;
}

Match ToMatch(const Resolved& r) {
    Match m;
    if (r.file.empty()) return m;
    m.file = FileFor(r.file, r.index);
    m.syntheticBold = r.syntheticBold;
    m.hebrew = r.hebrew;
    m.family = r.family;
    return m;
}

// The caller owns the result and must destroy it.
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
    // Both substitutions must run before matching, in this order: the configuration's rules see
    // only what was asked for, then the defaults fill in what is still unset.
    fc.ConfigSubstitute(nullptr, p, FcMatchPattern);
    fc.DefaultSubstitute(p);
    return p;
}

// FontMatch returns the nearest font even when the family is not installed, so only comparing
// names shows a true hit. A font may carry several family names; the loop ends when the index runs
// past the last.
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
    // Glyph index 0 means that the face lacks the character.
    if (FT_Get_Char_Index(face, 'a') == 0) return false;
    return !hebrew ||
           (FT_Get_Char_Index(face, 0x05D0) != 0 && FT_Get_Char_Index(face, 0x05EA) != 0);
}

// The exact family when it is installed, else the first face of the
// sorted list for Hebrew (or any face at all).
Resolved ResolveWithFontconfig(const std::string& family, const std::u16string& family16, bool bold,
                               bool italic) {
    Resolved m;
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
    if (m.file.empty()) {
        FcPattern* p =
            BasePattern(family.empty() ? "sans-serif" : family.c_str(), bold, italic, true);
        if (FcFontSet* set = fc.FontSort(nullptr, p, FcFalse, nullptr, &result)) {
            for (int i = 0; i < set->nfont && m.file.empty(); ++i) {
                if (!CoversHebrew(set->fonts[i])) continue;
                FcPattern* font = fc.FontRenderPrepare(nullptr, p, set->fonts[i]);
                if (font) {
                    m = FromPattern(font, bold);
                    fc.PatternDestroy(font);
                }
            }
            if (m.file.empty() && set->nfont > 0) {
                if (FcPattern* font = fc.FontRenderPrepare(nullptr, p, set->fonts[0])) {
                    m = FromPattern(font, bold);
                    fc.PatternDestroy(font);
                }
            }
            fc.FontSetDestroy(set);
        }
        fc.PatternDestroy(p);
    }
    return m;
}

// The desktop's serif face for Hebrew: fontconfig's match for "serif" in
// the Hebrew language, taken only when it has the Hebrew letters (a
// configuration without a Hebrew serif face may answer with a Latin one);
// else the default face's rule.
Resolved ResolveSerifDefault(bool bold, bool italic) {
    Resolved m;
    FcResult result;
    FcPattern* p = BasePattern("serif", bold, italic, true);
    if (FcPattern* font = fc.FontMatch(nullptr, p, &result)) {
        if (CoversHebrew(font)) m = FromPattern(font, bold);
        fc.PatternDestroy(font);
    }
    fc.PatternDestroy(p);
    return m.file.empty() ? ResolveWithFontconfig({}, {}, bold, italic) : m;
}

// The default faces (no family named), regular and bold, which every start
// asks for: resolved by the prefetching thread while the window opens, and
// taken from here by the first match after it was joined. The serif
// reading face is not among them: only a start without a chosen face asks
// for it, and a start whose face cache is stale but whose face is chosen
// would wait for it in vain.
std::map<bool, Resolved> g_prefetchedDefaults;

void SaveKnownFaces();

// Faces resolved by an earlier run open without starting fontconfig. What a
// run resolves is written once, at exit.
FaceCache& KnownFaces() {
    static FaceCache known = [] {
        FaceCache k;
        k.path = DefaultFaceCachePath();
        k.fingerprint = FontconfigFingerprint();
        return k;
    }();
    // Registered once the cache exists, so that it runs before the cache
    // goes away.
    static const bool saveAtExit = (std::atexit(SaveKnownFaces), true);
    (void)saveAtExit;
    return known;
}

// At exit nobody catches: without memory to write it, the cache is left as
// it was (losing it costs only one fontconfig start).
void SaveKnownFaces() {
    try {
        FaceCacheSaveChanges(KnownFaces());
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

bool KnownFacesAreCurrent() { return FaceCacheIsCurrent(KnownFaces()); }

namespace {

// A match through the face cache of earlier runs, else through fontconfig
// (for the default face, `defaultFace`, the prefetched one when there is
// one): `key` is what the cache knows it by, `resolve` asks fontconfig.
template <typename Resolve>
Match MatchThroughCache(const std::string& key, bool bold, bool italic, bool defaultFace,
                        Resolve resolve) {
    Match m;
    FaceCache& known = KnownFaces();
    if (CachedFace c; FaceCacheLookup(known, key, bold, italic, &c)) {
        FaceFile* file = FileFor(c.file, c.index);
        if (HasWhatItClaims(file, c.hebrew)) {
            if (c.letters != LetterGlyphs::kUnknown) {
                file->letters = c.letters;
            } else if (LettersOf(file) != LetterGlyphs::kUnknown) {
                // An entry of an older file: kept with what was learnt.
                c.letters = file->letters;
                FaceCacheStore(known, key, bold, italic, c, FaceCacheWrite::kLater);
            }
            m.file = file;
            m.syntheticBold = c.syntheticBold;
            m.hebrew = c.hebrew;
            m.family = Utf16FromUtf8(c.family.c_str());
            return m;
        }
        // Size and time match but it is not that face (another file put in
        // its place, a damaged entry): resolved afresh below and stored again.
        FaceCacheDrop(known, key, bold, italic, FaceCacheWrite::kLater);
    }
    if (!UseFontconfig()) return m;  // as with no fonts installed
    auto it = defaultFace && !italic ? g_prefetchedDefaults.find(bold) : g_prefetchedDefaults.end();
    if (it != g_prefetchedDefaults.end()) {
        m = ToMatch(it->second);
        g_prefetchedDefaults.erase(it);
    } else {
        m = ToMatch(resolve());
    }
    if (m.file) {
        CachedFace c;
        c.file = m.file->path;
        c.index = m.file->index;
        c.syntheticBold = m.syntheticBold;
        c.hebrew = m.hebrew;
        c.letters = LettersOf(m.file);
        c.family = Utf8FromUtf16(m.family.data(), m.family.size());
        FaceCacheStore(known, key, bold, italic, std::move(c), FaceCacheWrite::kLater);
    }
    return m;
}

// The face cache's name for the serif reading face: no family is called
// that (fontconfig reads ":" as the start of a pattern's properties).
const std::string kSerifDefaultKey = ":serif";

}  // namespace

Match MatchFace(const std::u16string& family16, bool bold, bool italic) {
    static std::map<std::tuple<std::u16string, bool, bool>, Match> cache;
    auto key = std::make_tuple(family16, bold, italic);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::string family = Utf8FromUtf16(family16.data(), family16.size());
    return cache[key] = MatchThroughCache(family, bold, italic, family.empty(), [&] {
               return ResolveWithFontconfig(family, family16, bold, italic);
           });
}

Match MatchSerifDefault(bool bold, bool italic) {
    static std::map<std::tuple<bool, bool>, Match> cache;
    auto key = std::make_tuple(bold, italic);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = MatchThroughCache(kSerifDefaultKey, bold, italic, false,
                                          [&] { return ResolveSerifDefault(bold, italic); });
}

namespace {

// The first face of fontconfig's sorted list (sans-serif, for Hebrew or not)
// that has every character of `wanted`.
Match FirstSortedCovering(const std::u32string& wanted, bool hebrew, bool bold, bool italic) {
    Match m;
    FcPattern* p = BasePattern("sans-serif", bold, italic, hebrew);
    FcResult result;
    if (FcFontSet* set = fc.FontSort(nullptr, p, FcFalse, nullptr, &result)) {
        for (int i = 0; i < set->nfont && !m.file; ++i) {
            FcCharSet* cs = nullptr;
            if (fc.PatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch || !cs)
                continue;
            bool all = true;
            for (char32_t c : wanted) all = all && fc.CharSetHasChar(cs, c);
            if (!all) continue;
            if (FcPattern* font = fc.FontRenderPrepare(nullptr, p, set->fonts[i])) {
                m = ToMatch(FromPattern(font, bold));
                fc.PatternDestroy(font);
            }
        }
        fc.FontSetDestroy(set);
    }
    fc.PatternDestroy(p);
    return m;
}

}  // namespace

void PrefetchDefaultFaces() {
    for (bool bold : {false, true})
        g_prefetchedDefaults[bold] = ResolveWithFontconfig({}, {}, bold, false);
}

Match MatchFallback(char32_t ch, bool bold, bool italic) {
    if (!UseFontconfig()) return Match{};
    const bool hebrew = ch >= 0x0590 && ch <= 0x05FF;
    // One face for each kind of text, found once: the first in the sorted
    // list with the whole Hebrew alphabet, or with Latin letters, digits
    // and punctuation. Most missing characters are found there.
    static std::map<std::tuple<bool, bool, bool>, Match> kinds;
    auto kind = std::make_tuple(hebrew, bold, italic);
    auto it = kinds.find(kind);
    if (it == kinds.end()) {
        const std::u32string wanted = hebrew ? U"\u05D0\u05D3\u05DA\u05EA" : U"azAZ09.,";
        it = kinds.emplace(kind, FirstSortedCovering(wanted, hebrew, bold, italic)).first;
    }
    return it->second;
}

Match MatchFallbackFor(char32_t ch, bool bold, bool italic) {
    static std::map<std::tuple<char32_t, bool, bool>, Match> cache;
    auto key = std::make_tuple(ch, bold, italic);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (!UseFontconfig()) return cache[key] = Match{};
    const bool hebrew = ch >= 0x0590 && ch <= 0x05FF;
    return cache[key] = FirstSortedCovering(std::u32string(1, ch), hebrew, bold, italic);
}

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
            if (info.hebrew && CoversHebrewMarks(font)) info.marks = true;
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

}  // namespace gdi
