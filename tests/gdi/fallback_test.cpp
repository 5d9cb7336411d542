// SPDX-License-Identifier: MIT
// Characters a face lacks come from a face that has them: measured and
// drawn with the same glyph, never a box or a symbol.
#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "gdi_fixture.h"

namespace {

// The ink of a drawn string cropped to its bounding box, so that glyphs
// drawn on different baselines compare equal.
struct Ink {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Ink&) const = default;
};

Ink Crop(const Canvas& c) {
    int x0 = c.surface.width, y0 = c.surface.height, x1 = -1, y1 = -1;
    for (int y = 0; y < c.surface.height; ++y)
        for (int x = 0; x < c.surface.width; ++x)
            if (c.At(x, y) != 0xFFFFFF) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    Ink ink;
    if (x1 < 0) return ink;
    ink.width = x1 - x0 + 1;
    ink.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ink.pixels.push_back(c.At(x, y));
    return ink;
}

struct Drawn {
    Ink ink;
    int width;  // measured extent
};

Drawn Draw(const char16_t* face, const std::u16string& text, int height) {
    Canvas c(120, 60, 0xFFFFFF);
    ScopedFont f(c.dc, MakeFont(face, height));
    SIZE size{};
    GetTextExtentPoint32W(c.dc, text.data(), static_cast<int>(text.size()), &size);
    RECT r{10, 10, 110, 50};
    DrawTextW(c.dc, text.data(), static_cast<int>(text.size()), &r, DT_LEFT | DT_NOPREFIX);
    return {Crop(c), static_cast<int>(size.cx)};
}

// The family fontconfig sorts first for `pattern` among those with `ch`.
std::u16string FirstWith(const char* pattern, char32_t ch) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    std::u16string family;
    if (FcFontSet* set = FcFontSort(nullptr, p, FcFalse, nullptr, &result)) {
        for (int i = 0; i < set->nfont && family.empty(); ++i) {
            FcCharSet* cs = nullptr;
            FcChar8* name = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &cs) == FcResultMatch &&
                FcCharSetHasChar(cs, ch) &&
                FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
                for (const FcChar8* s = name; *s; ++s) family += static_cast<char16_t>(*s);
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(p);
    return family;
}

// A Latin-only face drawing Hebrew, a Hebrew-only face drawing Latin
// letters, and a dingbat face whose map sends letters to pictures: each
// character looks and measures as in the face fontconfig lends it.
TEST(Fallback, MissingCharactersComeFromTheLendingFace) {
    const struct {
        const char16_t* face;
        std::u16string text;
        const char* sortedFor;
        char32_t probe;
    } cases[] = {
        {kLatinFace, u"\u05D0", "sans-serif:lang=he", 0x05D0},
        {kLatinFace, u"\u05E9\u05DC\u05D5\u05DD", "sans-serif:lang=he", 0x05D0},
        {kNoBoldFace, u"a", "sans-serif", U'a'},
        {kNoBoldFace, u"Az", "sans-serif", U'a'},
        {u"D050000L", u"a\u05D0", "sans-serif:lang=he", 0x05D0},
    };
    for (const auto& c : cases) {
        const std::u16string lender = FirstWith(c.sortedFor, c.probe);
        SCOPED_TRACE(std::string(lender.begin(), lender.end()));
        ASSERT_FALSE(lender.empty());
        const Drawn drawn = Draw(c.face, c.text, 24);
        const Drawn lent = Draw(lender.c_str(), c.text, 24);
        EXPECT_GT(drawn.ink.width, 0);
        EXPECT_EQ(drawn.width, lent.width);
        EXPECT_TRUE(drawn.ink == lent.ink);
    }
}

// Characters the face has stay its own: the fallback does not touch them.
TEST(Fallback, ThePrimaryFaceKeepsItsOwnCharacters) {
    const Drawn own = Draw(kNoBoldFace, u"\u05D0\u05D1", 24);
    const Drawn other = Draw(kPropFace, u"\u05D0\u05D1", 24);
    EXPECT_GT(own.ink.width, 0);
    EXPECT_FALSE(own.ink == other.ink);
}

// Isolates, direction marks and other invisible format characters take no
// room and leave no ink in any face (no fallback box for a face without
// them).
TEST(Fallback, FormatControlsAreInvisible) {
    for (const char16_t* face : {kLatinFace, kNoBoldFace, kPropFace}) {
        SCOPED_TRACE(std::string(face, face + std::char_traits<char16_t>::length(face)));
        const Drawn plain = Draw(face, u"Ab", 24);
        for (const std::u16string marked :
             {u"\u2066Ab\u2069", u"\u2067A\u200Fb\u2069", u"\u2068A\u200B\u202Ab\u202C\uFEFF"}) {
            const Drawn drawn = Draw(face, marked, 24);
            EXPECT_EQ(drawn.width, plain.width);
            EXPECT_TRUE(drawn.ink == plain.ink);
        }
    }
}

}  // namespace
