// SPDX-License-Identifier: MIT
// Runs with vowel points and accents: glyphs and positions as HarfBuzz's
// own hb-shape gives them for the same face and size, reading-order
// measuring that adds up, and drawing that puts the marks on the letters.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/fontengine.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/observer.h"
#include "platform/gdi/shaping.h"
#include "platform/sys/utf.h"
#include "tests/gdi/gdi_fixture.h"

namespace {

constexpr int kPixels = 24;

// hb-shape's glyphs "[g=c@x,y+a|...]" at a scale of 64 units a pixel, so
// that its numbers are the 1/64 pixels the program works in; its clusters
// count characters, as ours count UTF-16 units of the Hebrew block.
std::vector<gdi::ShapedGlyph> HbShape(const std::string& file, const std::string& word) {
    const std::string command =
        "hb-shape --font-funcs=ot --no-glyph-names --direction=rtl "
        "--script=hebr --language=he --font-size=" +
        std::to_string(kPixels * 64) + " '" + file + "' '" + word + "'";
    std::vector<gdi::ShapedGlyph> out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) text += buffer;
    pclose(p);
    std::string line = text.substr(text.find('[') + 1);
    line = line.substr(0, line.find(']'));
    std::istringstream glyphs(line);
    for (std::string g; std::getline(glyphs, g, '|');) {
        gdi::ShapedGlyph s{};
        int dx = 0, dy = 0;
        unsigned glyph = 0, cluster = 0;
        int advance = 0;
        if (std::sscanf(g.c_str(), "%u=%u@%d,%d+%d", &glyph, &cluster, &dx, &dy, &advance) == 5) {
        } else if (std::sscanf(g.c_str(), "%u=%u+%d", &glyph, &cluster, &advance) == 3) {
            dx = dy = 0;
        } else {
            continue;
        }
        s.glyph = glyph;
        s.cluster = cluster;
        s.xOffset = dx;
        s.yOffset = dy;
        s.advance = advance;
        out.push_back(s);
    }
    return out;
}

class Shaping : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("command -v hb-shape >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
    }
};

TEST_F(Shaping, PointedWordsMatchHarfBuzzItself) {
    const struct {
        const char* what;
        std::u16string word;
    } cases[] = {
        {"bet, dagesh and sheva", u"בְּ"},
        {"shin dot", u"שׁ"},
        {"sin dot", u"שׂ"},
        {"shuruq", u"וּ"},
        {"final kaf with qamats", u"ךָ"},
        {"qamats qatan", u"כׇּל"},
        {"an accent stack", u"וַיְהִ֗י בִּימֵי֙"},
        {"meteg, munah and silluq", u"לֹֽ֣א תִּרְצָֽח׃"},
    };
    for (const char16_t* family : {kSerifFace, u"Ezra SIL", u"Keter YG"}) {
        HFONT font = MakeFont(family, -kPixels);
        auto object = gdi::LookupAs<gdi::Font>(font, gdi::Kind::Font);
        ASSERT_TRUE(object && object->face && object->face->file);
        gdi::FontFace& face = *object->face;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + face.file->path);
            std::vector<gdi::ShapedGlyph> ours;
            ASSERT_TRUE(gdi::ShapeRightToLeft(face, reinterpret_cast<const WCHAR*>(c.word.data()),
                                              static_cast<int>(c.word.size()), &ours));
            const std::string utf8 = PlatWideToUtf8(reinterpret_cast<const WCHAR*>(c.word.c_str()));
            std::vector<gdi::ShapedGlyph> theirs =
                HbShape(gdi::FaceForMarks(face, reinterpret_cast<const WCHAR*>(c.word.data()),
                                          static_cast<int>(c.word.size()))
                            .file->path,
                        utf8);
            ASSERT_EQ(ours.size(), theirs.size());
            for (size_t i = 0; i < ours.size(); ++i) {
                EXPECT_EQ(ours[i].glyph, theirs[i].glyph) << i;
                EXPECT_EQ(ours[i].cluster, theirs[i].cluster) << i;
                EXPECT_EQ(ours[i].xOffset, theirs[i].xOffset) << i;
                EXPECT_EQ(ours[i].yOffset, theirs[i].yOffset) << i;
                EXPECT_EQ(ours[i].advance, theirs[i].advance) << i;
            }
        }
        DeleteObject(font);
    }
}

TEST_F(Shaping, ReadingOrderAdvancesAddUpAndMarksTakeNoWidth) {
    Canvas canvas(400, 60, 0xFFFFFF);
    HFONT font = MakeFont(kSerifFace, -kPixels);
    SelectObject(canvas.dc, font);
    const std::u16string pointed = u"בְּרֵאשִׁית", bare = u"בראשית";
    std::vector<int> dx(pointed.size());
    GCP_RESULTSW r{};
    r.lStructSize = sizeof r;
    r.lpDx = dx.data();
    const DWORD placed =
        GetCharacterPlacementW(canvas.dc, reinterpret_cast<LPCWSTR>(pointed.data()),
                               static_cast<int>(pointed.size()), 0, &r, GCP_REORDER);
    int sum = 0;
    for (size_t i = 0; i < pointed.size(); ++i) {
        sum += dx[i];
        if (gdi::IsCombiningMark(pointed[i])) {
            EXPECT_EQ(dx[i], 0) << i;
        }
    }
    EXPECT_EQ(sum, static_cast<int>(LOWORD(placed)));
    // Points add no width to this face's letters.
    SIZE size;
    GetTextExtentPoint32W(canvas.dc, reinterpret_cast<LPCWSTR>(bare.data()),
                          static_cast<int>(bare.size()), &size);
    EXPECT_NEAR(sum, size.cx, 2);

    // Drawn in reading order, the dagesh lands inside the bet: the pointed
    // word has ink where the bare one, drawn the same way, has the dagesh.
    SetBkMode(canvas.dc, TRANSPARENT);
    ExtTextOutW(canvas.dc, 10, 10, ETO_RTLREADING, nullptr,
                reinterpret_cast<LPCWSTR>(pointed.data()), static_cast<UINT>(pointed.size()),
                nullptr);
    Canvas plain(400, 60, 0xFFFFFF);
    SelectObject(plain.dc, font);
    SetBkMode(plain.dc, TRANSPARENT);
    ExtTextOutW(plain.dc, 10, 10, ETO_RTLREADING, nullptr, reinterpret_cast<LPCWSTR>(bare.data()),
                static_cast<UINT>(bare.size()), nullptr);
    EXPECT_GT(canvas.Ink(0, 0, 400, 60, 0xFFFFFF), plain.Ink(0, 0, 400, 60, 0xFFFFFF));
    // Nothing is drawn beyond the run's width: the marks stay on their letters.
    EXPECT_EQ(canvas.Ink(10 + sum + 2, 0, 400, 60, 0xFFFFFF), 0);
    EXPECT_EQ(canvas.Ink(0, 0, 8, 60, 0xFFFFFF), 0);
    DeleteObject(font);
}

// A label or list entry (DrawTextW, screen order) draws a pointed Hebrew
// run exactly as the page draws it in reading order, and the Latin text
// beside it as before; its width is the shaped one. Cases: the font
// dialog's mark after a family name, the mark alone, and a pointed word in
// a right-to-left line.
TEST_F(Shaping, LabelsDrawPointedRunsAsThePageDoes) {
    HFONT font = MakeFont(kSerifFace, -kPixels);
    const struct {
        std::u16string latin;    // left of the run, drawn unshaped
        std::u16string reading;  // the run in reading order
        UINT format;
    } cases[] = {
        {u"Frank Ruehl CLM  (", u"\u05D0\u05B8\u0591", DT_SINGLELINE | DT_NOPREFIX},
        {u"", u"\u05D0\u05B8\u0591", DT_SINGLELINE | DT_NOPREFIX},
        {u"", u"בְּרֵאשִׁית", DT_SINGLELINE | DT_NOPREFIX | DT_RTLREADING},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.latin.begin(), k.latin.end()) + " / case " +
                     std::to_string(&k - cases));
        // The label: the Latin text, then the run as the label's text has it
        // (reading order; DT_RTLREADING puts it in screen order itself, and
        // a left-to-right label shows a one-letter run alike).
        const std::u16string label = k.latin + k.reading;
        Canvas drawn(400, 60, 0xFFFFFF);
        SelectObject(drawn.dc, font);
        SetBkMode(drawn.dc, TRANSPARENT);
        // Unclipped: an accent may reach left of the run's start.
        RECT r{10, 10, 400, 60};
        DrawTextW(drawn.dc, reinterpret_cast<LPCWSTR>(label.data()), static_cast<int>(label.size()),
                  &r, k.format | DT_NOCLIP);
        // The same by hand: the Latin text as TextOutW draws it, then the
        // run shaped in reading order right after it.
        Canvas expected(400, 60, 0xFFFFFF);
        SelectObject(expected.dc, font);
        SetBkMode(expected.dc, TRANSPARENT);
        SIZE latin{};
        GetTextExtentPoint32W(expected.dc, reinterpret_cast<LPCWSTR>(k.latin.data()),
                              static_cast<int>(k.latin.size()), &latin);
        TextOutW(expected.dc, 10, 10, reinterpret_cast<LPCWSTR>(k.latin.data()),
                 static_cast<int>(k.latin.size()));
        ExtTextOutW(expected.dc, 10 + latin.cx, 10, ETO_RTLREADING, nullptr,
                    reinterpret_cast<LPCWSTR>(k.reading.data()),
                    static_cast<UINT>(k.reading.size()), nullptr);
        int differ = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 400; ++x) differ += drawn.At(x, y) != expected.At(x, y);
        EXPECT_EQ(differ, 0);
        EXPECT_GT(expected.Ink(0, 0, 400, 60, 0xFFFFFF), 0);
        // Measured as drawn.
        const DWORD placed =
            GetCharacterPlacementW(expected.dc, reinterpret_cast<LPCWSTR>(k.reading.data()),
                                   static_cast<int>(k.reading.size()), 0, nullptr, GCP_REORDER);
        RECT calc{0, 0, 400, 60};
        DrawTextW(drawn.dc, reinterpret_cast<LPCWSTR>(label.data()), static_cast<int>(label.size()),
                  &calc, k.format | DT_CALCRECT);
        EXPECT_EQ(calc.right, latin.cx + static_cast<LONG>(LOWORD(placed)));
    }
    DeleteObject(font);
}

std::u16string g_heard;
void Heard(const PlatSurface*, int, int, int, int, const WCHAR* text, int count) {
    g_heard.assign(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(count));
}

TEST_F(Shaping, AssistiveTechnologiesHearTheLettersUnlessAskedForTheMarks) {
    Canvas canvas(300, 40, 0xFFFFFF);
    HFONT font = MakeFont(kSerifFace, -kPixels);
    SelectObject(canvas.dc, font);
    const PlatDrawObserver observer{[](const PlatSurface*, int, int, int, int) {}, Heard,
                                    [](const PlatSurface*, int, int, int, int) {}};
    PlatSetDrawObserver(&observer);
    const std::u16string word = u"שָׁלוֹם";  // reading order
    const struct {
        BOOL withMarks;
        std::u16string heard;  // from left to right, as the observer reports
    } cases[] = {
        {FALSE, u"םולש"},
        {TRUE, u"םוֹלשָׁ"},
    };
    for (const auto& c : cases) {
        SetAccessibleTextMarks(c.withMarks);
        g_heard.clear();
        ExtTextOutW(canvas.dc, 5, 5, ETO_RTLREADING, nullptr,
                    reinterpret_cast<LPCWSTR>(word.data()), static_cast<UINT>(word.size()),
                    nullptr);
        EXPECT_TRUE(g_heard == c.heard) << c.withMarks;
    }
    SetAccessibleTextMarks(FALSE);
    PlatSetDrawObserver(nullptr);
    DeleteObject(font);
}

}  // namespace
