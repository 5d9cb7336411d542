// SPDX-License-Identifier: MIT
// Fonts: finding faces, metrics, fit counts and extents, the family list.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gdi/gdi_fixture.h"

namespace {

// The face has one advance for ASCII and Hebrew, so a single number, tmAveCharWidth, predicts
// every answer here by multiplication. The fit depends on the limit, while the extent covers the
// whole string whatever the limit is.
TEST(Fonts, MonospacedFaceMeasuresExactArithmetic) {
    Canvas c(8, 8);
    // ASCII letters, digits, punctuation, space and the Hebrew letters alike.
    const std::u16string text = u"Ab 9.,\u05D0\u05D1\u05E9\u05EA(x)";
    const int n = static_cast<int>(text.size());
    for (int height : {10, 16, 20, 32}) {
        SCOPED_TRACE(height);
        ScopedFont f(c.dc, MakeFont(kMonoFace, height));
        // An assertion rather than an expectation: with a substitute face the arithmetic below
        // would fail for reasons that have nothing to do with measuring.
        ASSERT_EQ(FaceOf(c.dc), kMonoFace);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
        // A positive height asks for the cell, ascent and descent together, so it comes back
        // unchanged; a negative one means something else and is tested further down.
        EXPECT_EQ(tm.tmHeight, height);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        const int a = tm.tmAveCharWidth;
        ASSERT_GT(a, 0);
        EXPECT_EQ(tm.tmMaxCharWidth, a);
        EXPECT_EQ(tm.tmCharSet, HEBREW_CHARSET);

        struct Case {
            int maxExtent, fit;
        };
        // Limits sit on both sides of a character's edge. The text has n = 13 units, so with a =
        // 10 a limit of 129 fits 12, 130 fits 13 and 1130 still 13, as the count is capped by the
        // text. A negative limit fits nothing and is not an error.
        const Case cases[] = {{0, 0},         {a - 1, 0},        {a, 1},
                              {3 * a - 1, 2}, {3 * a, 3},        {n * a - 1, n - 1},
                              {n * a, n},     {n * a + 1000, n}, {-5, 0}};
        for (const Case& k : cases) {
            SCOPED_TRACE(k.maxExtent);
            // Starts at -1 so that a call which leaves the count unwritten cannot pass for a fit
            // of 0.
            int fit = -1;
            SIZE size{};
            ASSERT_TRUE(
                GetTextExtentExPointW(c.dc, text.data(), n, k.maxExtent, &fit, nullptr, &size));
            EXPECT_EQ(fit, k.fit);
            EXPECT_EQ(size.cx, n * a);  // always the extent of all characters
            EXPECT_EQ(size.cy, height);
        }
        std::vector<int> partial(n);
        int fit = 0;
        SIZE size{};
        // The limit stops the count at 5 but not the partial widths: the loop below expects a
        // running total in all n slots, including those past the fit.
        ASSERT_TRUE(
            GetTextExtentExPointW(c.dc, text.data(), n, 5 * a, &fit, partial.data(), &size));
        EXPECT_EQ(fit, 5);
        for (int i = 0; i < n; ++i) EXPECT_EQ(partial[i], (i + 1) * a);
    }
}

// Measures each prefix on its own first, then uses those widths to predict the fit for limits at
// and just under each prefix's edge.
TEST(Fonts, ProportionalFaceFitIsTheLongestPrefixThatFits) {
    Canvas c(8, 8);
    ScopedFont f(c.dc, MakeFont(kPropFace, 18));
    ASSERT_EQ(FaceOf(c.dc), kPropFace);
    const std::u16string text = u"Wide iiii \u05E9\u05DC\u05D5\u05DD MMM!";
    const int n = static_cast<int>(text.size());
    // Extents of every prefix, as the view measures them (count = prefix).
    std::vector<int> prefix(n + 1, 0);
    for (int k = 1; k <= n; ++k) {
        SIZE s{};
        // With a null fit pointer and a limit of 0 the call still reports the extent of the k
        // characters passed, which is what the prefix table needs.
        ASSERT_TRUE(GetTextExtentExPointW(c.dc, text.data(), k, 0, nullptr, nullptr, &s));
        prefix[k] = s.cx;
        // Whole-pixel advances add up: no kerning, no fractions.
        SIZE one{};
        GetTextExtentPoint32W(c.dc, &text[k - 1], 1, &one);
        EXPECT_EQ(prefix[k], prefix[k - 1] + one.cx);
    }
    SIZE wi{}, ii{};
    // Guards the test itself: if W and i were about equally wide, a wrong fit computed from an
    // average width could go unnoticed.
    GetTextExtentPoint32W(c.dc, u"W", 1, &wi);
    GetTextExtentPoint32W(c.dc, u"i", 1, &ii);
    EXPECT_GT(wi.cx, 2 * ii.cx);  // really proportional
    for (int k = 0; k <= n; ++k) {
        // With prefixes 0, 18, 23, a limit of 17 must fit 0 characters and 18 must fit 1. For k =
        // 0 the lower limit is -1, which fits none.
        for (int delta : {-1, 0}) {
            const int max = prefix[k] + delta;
            // Found by scanning rather than taken from k, because a character of zero width would
            // give two prefixes the same extent and the longer one must win.
            int expected = 0;
            while (expected < n && prefix[expected + 1] <= max) ++expected;
            int fit = -1;
            SIZE s{};
            GetTextExtentExPointW(c.dc, text.data(), n, max, &fit, nullptr, &s);
            EXPECT_EQ(fit, expected) << "max " << max;
            EXPECT_EQ(s.cx, prefix[n]);
        }
    }
}

// Width of text[from, from + n) added up from single characters (a
// surrogate pair is one character unless the range cuts it).
int Reference(HDC dc, const std::u16string& text, int from, int n) {
    // Slow but independent of how long strings are measured: one call per character, summed. The
    // range must lie inside the text.
    int total = 0;
    for (int i = from; i < from + n;) {
        // The second half must also lie inside the range. For W, D835, DC00, a range of 2 measures
        // the high half alone, a range of 3 measures the pair as one character.
        const bool pair = i + 1 < from + n && text[i] >= 0xD800 && text[i] < 0xDC00 &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        SIZE s{};
        GetTextExtentPoint32W(dc, &text[i], pair ? 2 : 1, &s);
        total += s.cx;
        i += pair ? 2 : 1;
    }
    return total;
}

TEST(Fonts, RepeatedMeasuresOfOneBufferFollowItsContent) {
    // Layout measures the rest of a paragraph line after line in one shared
    // buffer that is rewritten between paragraphs; every answer must match
    // the characters as they are at the time of the call.
    Canvas c(8, 8);
    ScopedFont f(c.dc, MakeFont(kPropFace, 18));
    std::u16string text;
    // Blocks of 4, 3 and 3 units repeat, giving n = 134 with a surrogate pair at units 1 and 2 of
    // each ten.
    for (int i = 0; i < 40; ++i) text += (i % 3) ? u"\u05E9i " : u"W\U0001D400 ";
    const int n = static_cast<int>(text.size());
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // Steps of 7 against a pattern of 10 make starts fall everywhere in it, also inside a
        // pair: 42 is the low half of the pair at 41.
        for (int from = 0; from < n; from += 7) {
            for (int len : {n - from, (n - from) / 2, 17}) {
                // Near the end 17 units no longer fit, and at from = 133 half of the one remaining
                // unit is 0; both are skipped.
                if (len <= 0 || from + len > n) continue;
                const int width = Reference(c.dc, text, from, len);
                SIZE s{};
                GetTextExtentExPointW(c.dc, text.data() + from, len, 0, nullptr, nullptr, &s);
                ASSERT_EQ(s.cx, width) << from << "+" << len;
                // The last two limits straddle the full width, so the final character is tested
                // once as just too wide and once as just fitting.
                for (int max : {0, 50, width / 2, width - 1, width}) {
                    // The longest prefix that fits and does not cut a pair.
                    int expected = 0;
                    for (int k = 1; k <= len; ++k) {
                        // At the end of the range next is 0, so taking the whole range never
                        // counts as a cut, even when it ends in a high surrogate.
                        const char16_t next = k < len ? text[from + k] : 0,
                                       prev = text[from + k - 1];
                        const bool cuts =
                            next >= 0xDC00 && next < 0xE000 && prev >= 0xD800 && prev < 0xDC00;
                        // Later matches overwrite earlier ones, which leaves the longest prefix.
                        if (!cuts && Reference(c.dc, text, from, k) <= max) expected = k;
                    }
                    int fit = -1;
                    GetTextExtentExPointW(c.dc, text.data() + from, len, max, &fit, nullptr, &s);
                    ASSERT_EQ(fit, expected) << from << "+" << len << " max " << max;
                }
            }
        }
    };
    check("first");
    // Rewrite the buffer in place, as the next conversion does.
    for (int i = 5; i < n; i += 11) text[i] = text[i] == u'W' ? u'i' : u'W';
    // Same address, same lengths, other characters: an answer remembered by pointer and count
    // alone fails here. The rewrite also splits pairs, as unit 71, a high half, becomes W and
    // leaves unit 72 on its own.
    check("rewritten");
    // n / 2 is 67, a Hebrew letter followed by i, so the new high half has no partner.
    text[n / 2] = 0xD835;  // a lone high surrogate in the middle
    check("lone surrogate");
}

TEST(Fonts, FittingALongParagraphLineByLineFollowsItsContent) {
    // The layout's pattern: the rest of one long paragraph, from each line's
    // start; the fit compares only the characters it rests on, so the one
    // just past the fit is changed in place between two calls.
    Canvas c(8, 8);
    ScopedFont f(c.dc, MakeFont(kPropFace, 18));
    std::u16string text;
    for (int i = 0; i < 600; ++i) text += (i % 5) ? u"\u05E9\u05DC " : u"WW ";
    const int n = static_cast<int>(text.size());
    std::vector<int> widths(static_cast<size_t>(n));
    // The reference fit: widths are counted from the line's start, so they compare with the limit
    // directly. It overwrites the shared vector on each call, and k stops at the end of the
    // paragraph.
    auto expectedFit = [&](int from, int max) {
        // Partial widths take no cached answer.
        GetTextExtentExPointW(c.dc, text.data() + from, n - from, 0, nullptr, widths.data(),
                              nullptr);
        int k = 0;
        while (k < n - from && widths[static_cast<size_t>(k)] <= max) ++k;
        return k;
    };
    for (int from = 0; from < n;) {
        int fit = -1;
        SIZE s{};
        GetTextExtentExPointW(c.dc, text.data() + from, n - from, 200, &fit, nullptr, &s);
        ASSERT_EQ(fit, expectedFit(from, 200)) << "from " << from;
        // When the line reaches the end of the text there is no character past the fit, and
        // writing one would run out of bounds.
        if (from + fit < n) {
            text[static_cast<size_t>(from + fit)] = u'i';  // narrow: may fit now
            // This updates fit, so the next line starts after the characters that fit now, not
            // after the earlier count.
            GetTextExtentExPointW(c.dc, text.data() + from, n - from, 200, &fit, nullptr, &s);
            ASSERT_EQ(fit, expectedFit(from, 200)) << "rewritten at " << from;
        }
        // A fit of 0 would leave from where it is and the loop would not end; at least one
        // character is consumed.
        from += std::max(fit, 1);
    }
}

// Advances are read without loading outlines; they must be the ones a
// light-hinted glyph load gives, pixel for pixel, or layouts would change.
TEST(Fonts, AdvancesEqualLightHintedGlyphLoads) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::u16string chars;
    for (char16_t c = 0x20; c < 0x7F; ++c) chars += c;
    for (char16_t c = 0x5B0; c <= 0x5F4; ++c) chars += c;
    chars += u"\u00A0\u00E9\u2013\u2014\u201C\u20AA\uFFFD";
    for (const char16_t* family : {kMonoFace, kPropFace, kSerifFace, kLatinFace}) {
        // The file fontconfig picks for the family, opened on its own.
        FcPattern* pattern = FcPatternCreate();
        const std::string name(family, family + std::char_traits<char16_t>::length(family));
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        ASSERT_TRUE(match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face), 0);
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        for (int ppem : {7, 9, 11, 12, 13, 15, 16, 19, 23, 28, 37, 50}) {
            Canvas c(8, 8);
            ScopedFont f(c.dc, MakeFont(family, -ppem));
            ASSERT_EQ(FaceOf(c.dc), family);
            std::vector<int> running(chars.size());
            SIZE size{};
            ASSERT_TRUE(GetTextExtentExPointW(c.dc, chars.data(), static_cast<int>(chars.size()), 0,
                                              nullptr, running.data(), &size));
            FT_Set_Pixel_Sizes(face, ppem, ppem);
            for (size_t i = 0; i < chars.size(); ++i) {
                // A character the face lacks is measured in its fallback face.
                if (FT_Get_Char_Index(face, chars[i]) == 0) continue;
                ASSERT_EQ(FT_Load_Char(face, chars[i], FT_LOAD_TARGET_LIGHT), 0);
                const int expected = static_cast<int>((face->glyph->advance.x + 32) >> 6);
                const int ours = running[i] - (i ? running[i - 1] : 0);
                EXPECT_EQ(ours, expected) << name << " at " << ppem << " px, U+" << std::hex
                                          << static_cast<int>(chars[i]);
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// Each block selects its font in its own scope, so the previous one is deselected and deleted
// before the next is tried.
TEST(Fonts, FacesResolveByFamilyWithHebrewFallbackAndDefault) {
    Canvas c(8, 8);
    {
        ScopedFont f(c.dc, MakeFont(u"", 0));  // before the user chose a font
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
        // A height of 0 asks for the default, which is a cell of 16 pixels.
        EXPECT_EQ(tm.tmHeight, 16);
        EXPECT_EQ(tm.tmCharSet, HEBREW_CHARSET);
        EXPECT_FALSE(FaceOf(c.dc).empty());
        SIZE s{};
        GetTextExtentPoint32W(c.dc, u"\u05D0", 1, &s);
        EXPECT_GT(s.cx, 0);
    }
    {
        ScopedFont f(c.dc, MakeFont(u"No Such Family 42", 20));
        TEXTMETRICW tm{};
        GetTextMetricsW(c.dc, &tm);
        EXPECT_EQ(tm.tmCharSet, HEBREW_CHARSET);  // the best match that covers Hebrew
        EXPECT_NE(FaceOf(c.dc), u"No Such Family 42");
    }
    {
        ScopedFont f(c.dc, MakeFont(kLatinFace, 20));
        EXPECT_EQ(FaceOf(c.dc), kLatinFace);  // an exact family is taken as it is
        TEXTMETRICW tm{};
        GetTextMetricsW(c.dc, &tm);
        EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    }
    {
        // A negative height is the character (em) height: the cell is taller.
        ScopedFont f(c.dc, MakeFont(kMonoFace, -20));
        TEXTMETRICW tm{};
        GetTextMetricsW(c.dc, &tm);
        EXPECT_GT(tm.tmHeight, 20);
    }
}

// No name and the roman family: the desktop's serif face for Hebrew
// (culmus's rules make it Frank Ruehl CLM), while the plain empty name
// keeps the sans face the interface is drawn in.
TEST(Fonts, TheRomanFamilyUnnamedIsTheDesktopsSerifHebrewFace) {
    Canvas c(8, 8);
    const struct {
        BYTE pitchAndFamily;
        int weight;
        const char16_t* face;
    } cases[] = {
        {FF_ROMAN, FW_NORMAL, kSerifFace},
        {FF_ROMAN | VARIABLE_PITCH, FW_BOLD, kSerifFace},
        {FF_DONTCARE, FW_NORMAL, kPropFace},
        {FF_SWISS, FW_NORMAL, kPropFace},
    };
    for (const auto& k : cases) {
        HFONT font = MakeFont(u"", 18, k.weight);
        LOGFONTW lf{};
        GetObjectW(font, sizeof lf, &lf);
        DeleteObject(font);
        lf.lfPitchAndFamily = k.pitchAndFamily;
        ScopedFont f(c.dc, CreateFontIndirectW(&lf));
        EXPECT_EQ(FaceOf(c.dc), k.face) << int(k.pitchAndFamily);
        TEXTMETRICW tm{};
        GetTextMetricsW(c.dc, &tm);
        EXPECT_EQ(tm.tmCharSet, HEBREW_CHARSET);
    }
    // A name wins over the family.
    LOGFONTW named{};
    named.lfHeight = 18;
    named.lfPitchAndFamily = FF_ROMAN;
    std::u16string(kLatinFace).copy(named.lfFaceName, LF_FACESIZE - 1);
    ScopedFont f(c.dc, CreateFontIndirectW(&named));
    EXPECT_EQ(FaceOf(c.dc), kLatinFace);
}

// A desktop whose serif face for Hebrew has no Hebrew letters (here one
// that makes every serif DejaVu Serif): the roman family unnamed takes the
// sans rule's Hebrew face instead. The font configuration is read once a
// process, so the case runs in a child of this test program with its own
// configuration and face cache.
TEST(Fonts, ASerifFaceWithoutHebrewLeavesTheRomanFamilyTheSansFace) {
    if (const char* child = std::getenv("VELMORA_SERIF_WITHOUT_HEBREW")) {
        Canvas c(8, 8);
        LOGFONTW lf{};
        lf.lfHeight = 18;
        lf.lfPitchAndFamily = FF_ROMAN;
        ScopedFont f(c.dc, CreateFontIndirectW(&lf));
        EXPECT_EQ(FaceOf(c.dc), kPropFace) << child;
        TEXTMETRICW tm{};
        GetTextMetricsW(c.dc, &tm);
        EXPECT_EQ(tm.tmCharSet, HEBREW_CHARSET);
        return;
    }
    char pattern[] = "/tmp/velmora-serif-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/fonts.conf")
        << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
           "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
           "  <match target=\"pattern\">\n"
           "    <test name=\"family\"><string>serif</string></test>\n"
           "    <edit name=\"family\" mode=\"assign_replace\" binding=\"strong\">"
           "<string>DejaVu Serif</string></edit>\n"
           "  </match>\n</fontconfig>\n";
    const std::string command = "VELMORA_SERIF_WITHOUT_HEBREW=1 FONTCONFIG_FILE='" + dir +
                                "/fonts.conf' XDG_CACHE_HOME='" + dir + "/cache' '" +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' "
                                "--gtest_filter=Fonts.ASerifFaceWithoutHebrewLeavesTheRomanFamily"
                                "TheSansFace >'" +
                                dir + "/out' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream out;
    out << std::ifstream(dir + "/out").rdbuf();
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_NE(out.str().find("[  PASSED  ] 1 test"), std::string::npos) << out.str();
    std::filesystem::remove_all(dir);
}

TEST(Fonts, BoldUsesTheBoldFaceOrEmboldens) {
    Canvas c(400, 60, 0xFFFFFF);
    auto ink = [&](const char16_t* face, int weight, int* width) {
        c.surface.Resize(400, 60, 0xFFFFFF);
        // The context is pointed at the surface again after Resize, before anything is drawn; the
        // blank fill keeps the previous call's strokes out of the count.
        PlatUpdateSurfaceDC(c.dc, &c.surface, 0, 0, RECT{0, 0, 400, 60});
        ScopedFont f(c.dc, MakeFont(face, 30, weight));
        const std::u16string text = u"\u05D0\u05D1\u05D2 Hello";
        TextOutW(c.dc, 2, 2, text.data(), static_cast<int>(text.size()));
        SIZE s{};
        GetTextExtentPoint32W(c.dc, text.data(), static_cast<int>(text.size()), &s);
        *width = s.cx;
        return c.Ink(0, 0, 400, 60, 0xFFFFFF);
    };
    // One family has a bold face and the other does not, so both ways of making bold are exercised
    // by the same checks.
    for (const char16_t* face : {kMonoFace, kNoBoldFace}) {
        int regularWidth, boldWidth;
        const int regular = ink(face, FW_NORMAL, &regularWidth);
        const int bold = ink(face, FW_BOLD, &boldWidth);
        // In whole numbers, more than a tenth extra ink: 1000 regular pixels need at least 1101 in
        // bold.
        EXPECT_GT(bold, regular * 11 / 10) << "bold draws heavier strokes";
        // Equality is allowed, since heavier strokes need not widen the advances.
        EXPECT_GE(boldWidth, regularWidth);
    }
    ScopedFont f(c.dc, MakeFont(kMonoFace, 20, FW_BOLD));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

TEST(Fonts, GetObjectReturnsTheDescription) {
    LOGFONTW lf{};
    lf.lfHeight = 17;
    // Neither FW_NORMAL nor FW_BOLD, so a weight rounded to one of those would show when read
    // back.
    lf.lfWeight = 800;
    lf.lfUnderline = 1;
    lf.lfFaceName[0] = u'X';
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, nullptr);
    LOGFONTW back{};
    // The result is the byte count of LOGFONTW: five 4-byte numbers, eight single bytes and 32
    // two-byte characters, 20 + 8 + 64.
    EXPECT_EQ(GetObjectW(font, sizeof back, &back), 92);
    EXPECT_EQ(back.lfHeight, 17);
    EXPECT_EQ(back.lfWeight, 800);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(back.lfFaceName[0], u'X');
    EXPECT_TRUE(DeleteObject(font));
    // A deleted handle is refused rather than read.
    EXPECT_EQ(GetObjectW(font, sizeof back, &back), 0);
    EXPECT_EQ(GetObjectW(nullptr, sizeof back, &back), 0);
}

struct Family {
    BYTE charset;
    int calls;
};

// The LPARAM must point to a map that outlives the enumeration. Returning 1 keeps it going.
int CollectFamily(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD, LPARAM p) {
    auto& families = *reinterpret_cast<std::map<std::u16string, Family>*>(p);
    // A name seen for the first time gets a zeroed entry, so calls counts up from 0.
    Family& f = families[lf->lfFaceName];
    f.charset = tm->tmCharSet;
    ++f.calls;
    EXPECT_EQ(lf->lfCharSet, tm->tmCharSet);
    return 1;
}

TEST(Fonts, EnumFontFamiliesListsEachFamilyWithItsCharset) {
    Canvas c(8, 8);
    std::map<std::u16string, Family> families;
    // The enumeration returns the last value the callback gave, here 1.
    EXPECT_EQ(EnumFontFamiliesW(c.dc, nullptr, CollectFamily, reinterpret_cast<LPARAM>(&families)),
              1);
    ASSERT_TRUE(families.count(kMonoFace));
    EXPECT_EQ(families[kMonoFace].charset, HEBREW_CHARSET);
    EXPECT_EQ(families[kMonoFace].calls, 1);  // four faces, one family
    ASSERT_TRUE(families.count(kSerifFace));
    EXPECT_EQ(families[kSerifFace].charset, HEBREW_CHARSET);
    // Presence is asserted before indexing, which would insert a zeroed entry for a missing
    // family; ANSI_CHARSET is 0, so the check below would then pass by accident.
    ASSERT_TRUE(families.count(kLatinFace));
    EXPECT_EQ(families[kLatinFace].charset, ANSI_CHARSET);

    // The callback's 0 stops the enumeration.
    int calls = 0;
    auto stop = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
        ++*reinterpret_cast<int*>(p);
        return 0;
    };
    EXPECT_EQ(EnumFontFamiliesW(c.dc, nullptr, stop, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);

    // One family: its faces.
    std::map<std::u16string, Family> faces;
    // With a family named, the callback runs for its separate faces, so the one map entry collects
    // several calls.
    EnumFontFamiliesW(c.dc, kMonoFace, CollectFamily, reinterpret_cast<LPARAM>(&faces));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_GE(faces[kMonoFace].calls, 2);
}

TEST(Fonts, InvalidArgumentsAreRefused) {
    Canvas c(8, 8);
    int fit = 7;
    // Nonzero starting values here and in fit show that the accepted empty string really writes
    // zeros.
    SIZE s{1, 1};
    EXPECT_FALSE(GetTextExtentExPointW(nullptr, u"a", 1, 10, &fit, nullptr, &s));
    EXPECT_FALSE(GetTextExtentExPointW(c.dc, u"a", -1, 10, &fit, nullptr, &s));
    EXPECT_FALSE(GetTextExtentExPointW(c.dc, nullptr, 3, 10, &fit, nullptr, &s));
    // A null text is refused for a count of 3 but accepted for 0, where there is nothing to read.
    EXPECT_TRUE(GetTextExtentExPointW(c.dc, nullptr, 0, 10, &fit, nullptr, &s));
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(s.cx, 0);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    TEXTMETRICW tm;
    // The handle is a non-null address of ordinary memory, so a null check alone would not refuse
    // it.
    EXPECT_FALSE(GetTextMetricsW(reinterpret_cast<HDC>(&tm), &tm));  // not a context
}

}  // namespace
