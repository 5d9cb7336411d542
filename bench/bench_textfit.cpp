// SPDX-License-Identifier: MIT
// Fitting 40 KB of Hebrew text into lines of 240 pixels: our measuring, one
// fit per line as the reading view does it, beside Pango laying out the same
// paragraphs at the same width with the same face and size.
//
//   build/bench/bench_textfit
//
// Compare the time per iteration of BM_FitLines and BM_PangoLayout.
//
// BM_FitOneParagraph fits a single paragraph of 1 K, 10 K and 100 K
// characters line by line; the cost per character at 100 K is printed
// beside the one at 1 K (goal: within 1.5x, a fit that is linear in the
// paragraph's length).
#include <benchmark/benchmark.h>
#include <pango/pangoft2.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/api/windows.h"
#include "platform/gdi/surface.h"

namespace {

constexpr int kWidth = 240;
constexpr int kCellHeight = 20;
constexpr const char16_t* kFace = u"DejaVu Sans";

// Paragraphs of Hebrew words (2 to 7 letters) with some punctuation and
// digits, 40 KB of characters in all; the same text every run.
std::vector<std::u16string> MakeParagraphs() {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> letter(0x05D0, 0x05EA), length(2, 7), words(40, 140),
        punct(0, 11);
    std::vector<std::u16string> paragraphs;
    size_t total = 0;
    while (total < 40 * 1024) {
        std::u16string p;
        for (int w = words(rng); w > 0; --w) {
            for (int k = length(rng); k > 0; --k) p.push_back(static_cast<char16_t>(letter(rng)));
            const int q = punct(rng);
            if (q == 0) p += u",";
            if (q == 1) p += u".";
            if (q == 2) p += u" (12)";
            p.push_back(u' ');
        }
        total += p.size();
        paragraphs.push_back(p);
    }
    return paragraphs;
}

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

const std::vector<std::u16string>& Paragraphs() {
    static const std::vector<std::u16string> p = MakeParagraphs();
    return p;
}

size_t Characters() {
    size_t n = 0;
    for (const auto& p : Paragraphs()) n += p.size();
    return n;
}

struct Context {
    PlatSurface surface;
    HDC dc;
    HFONT font;
    int ppem;
    Context() {
        surface.Resize(kWidth, 32);
        dc = PlatCreateSurfaceDC(&surface, 0, 0, RECT{0, 0, kWidth, 32});
        LOGFONTW lf{};
        lf.lfHeight = kCellHeight;
        lf.lfWeight = FW_NORMAL;
        for (int i = 0; kFace[i]; ++i) lf.lfFaceName[i] = kFace[i];
        font = CreateFontIndirectW(&lf);
        SelectObject(dc, font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        ppem = tm.tmHeight - tm.tmInternalLeading;
    }
};

Context& Ctx() {
    static Context c;
    return c;
}

// One paragraph broken into lines as the reading view does: a fit
// measurement of the rest of the paragraph, a step back to the last space
// when the fit ends inside a word, and the extent of the fitting part.
int FitParagraph(HDC dc, const std::u16string& p) {
    int lines = 0;
    int start = 0;
    const int n = static_cast<int>(p.size());
    while (start < n) {
        int fit = 0;
        SIZE size{};
        GetTextExtentExPointW(dc, p.data() + start, n - start, kWidth, &fit, nullptr, &size);
        int end = start + fit;
        if (end < n) {
            int brk = end;
            while (brk > start && p[brk] != u' ') --brk;
            end = brk > start ? brk : (fit > 0 ? end : start + 1);
        }
        GetTextExtentExPointW(dc, p.data() + start, end - start, 0, nullptr, nullptr, &size);
        benchmark::DoNotOptimize(size.cx);
        start = end;
        while (start < n && p[start] == u' ') ++start;
        ++lines;
    }
    return lines;
}

void BM_FitLines(benchmark::State& state) {
    Context& c = Ctx();
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const auto& p : Paragraphs()) lines += FitParagraph(c.dc, p);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Characters()));
}
BENCHMARK(BM_FitLines)->Unit(benchmark::kMicrosecond);

void BM_PangoLayout(benchmark::State& state) {
    Context& c = Ctx();
    PangoFontMap* map = pango_ft2_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, "DejaVu Sans");
    pango_font_description_set_absolute_size(desc, c.ppem * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, kWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    std::vector<std::string> utf8;
    for (const auto& p : Paragraphs()) utf8.push_back(Utf8(p));
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const std::string& p : utf8) {
            pango_layout_set_text(layout, p.data(), static_cast<int>(p.size()));
            lines += pango_layout_get_line_count(layout);
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Characters()));
    g_object_unref(layout);
    pango_font_description_free(desc);
    g_object_unref(context);
    g_object_unref(map);
}
BENCHMARK(BM_PangoLayout)->Unit(benchmark::kMicrosecond);

// One paragraph of state.range(0) characters: the paragraphs end to end.
void BM_FitOneParagraph(benchmark::State& state) {
    Context& c = Ctx();
    const size_t n = static_cast<size_t>(state.range(0));
    std::u16string one;
    while (one.size() < n)
        for (const auto& p : Paragraphs()) one += p;
    one.resize(n);
    int lines = 0;
    for (auto _ : state) {
        lines = FitParagraph(c.dc, one);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_FitOneParagraph)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // GetAdjustedRealTime is in the benchmark's unit (microseconds).
    auto perChar = [&](int n) {
        return reporter.Time("BM_FitOneParagraph/" + std::to_string(n)) * 1000.0 / n;
    };
    const double k1 = perChar(1000), k10 = perChar(10000), k100 = perChar(100000);
    if (k1 > 0 && k100 > 0) {
        std::printf(
            "\nfitting one paragraph: %.1f, %.1f and %.1f ns per character at 1 K, 10 K "
            "and 100 K\n",
            k1, k10, k100);
        std::printf("cost per character at 100 K / at 1 K: %.2fx  goal: <= 1.5\n", k100 / k1);
    }
    benchmark::Shutdown();
    return 0;
}
