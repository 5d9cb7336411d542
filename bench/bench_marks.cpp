// SPDX-License-Identifier: MIT
// The page with vowel points and accents beside Pango and Cairo, in one
// run, both shaping the same marked text in Frank Ruehl CLM:
//   - laying out the volume's largest article with its marks (SetViewText
//     on a fresh copy of the article; the marks' overlay and the clusters'
//     widths are found from the first layout, as an article opened again
//     finds them) against Pango breaking the same paragraphs at the same
//     width;
//   - painting the first 480 x 640 page (PaintPage) against Cairo drawing
//     the same paragraphs with Pango;
//   - the first page as a start shows it (a view made, laid out, painted)
//     with points and accents and with the consonants alone.
// Ratios: divide the peer's time by ours; the first page's two arguments
// by each other.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/marks.h"
#include "bench/pango_page.h"
#include "content/book.h"
#include "content/marked.h"
#include "content/records.h"
#include "content/verses.h"
#include "platform/gdi/surface.h"
#include "platform/res/restable.h"
#include "view/textview.h"

namespace {

constexpr int kWidth = 480, kHeight = 640, kPixels = 16;
constexpr uint16_t kArticle = 31;  // the volume's largest
const char* const kFamily = "Frank Ruehl CLM";

struct Page {
    PlatSurface surface;
    HDC dc;
    std::vector<uint8_t> article;  // with the decompressor's padding
    Page() {
        VelmoraRegisterBuiltinResources();
        surface.Resize(kWidth, kHeight);
        dc = PlatCreateSurfaceDC(&surface, 0, 0, RECT{0, 0, kWidth, kHeight});
        AppState = AppStateRecord{};
        for (int i = 0; kFamily[i]; ++i) AppState.font.FontName[i] = char16_t(kFamily[i]);
        AppState.font.FontSize = kPixels;
        AppState.font.FontAsciiBase = 0x5D0;
        AppState.Lesson = kArticle;
        BYTE* text = LoadBookText(kArticle, nullptr);
        article.assign(text, text + TextLength(text) + kTextPadding);
        free(text);
    }
    ArticleText* Copy() const {
        auto* block = static_cast<uint8_t*>(malloc(article.size()));
        memcpy(block, article.data(), article.size());
        return block;
    }
    TextView* View() {
        RECT r{0, 0, kWidth, kHeight};
        return CreateTextView(dc, &r, &AppState.font, 100);
    }
};

Page& ThePage() {
    static Page page;
    return page;
}

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Pango's side: a layout per paragraph, the verses with their marks.
struct PangoMarkedPage {
    cairo_surface_t* surface;
    cairo_t* cr;
    std::vector<PangoLayout*> layouts;
    PangoMarkedPage() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cr = cairo_create(surface);
        const Page& page = ThePage();
        MarkedText marked;
        LoadMarkedText(kArticle, &marked);
        const uint8_t* text = page.article.data();
        TextRecord r;
        size_t verse = 0;
        for (uint32_t at = 0; ReadRecord(text, TextLength(text), at, &r); at = r.next) {
            if (r.kind != kRecordParagraph) continue;
            std::u16string s = ReadingText(text + r.textOffset, r.textLength, true);
            if (IsVerseRecord(r) && verse < marked.verses.size())
                s = s.substr(0, s.find(u' ')) + u' ' + marked.verses[verse++];
            const std::string utf8 = Utf8(s);
            PangoLayout* layout = pango_cairo_create_layout(cr);
            PangoFontDescription* desc = pango_font_description_new();
            pango_font_description_set_family(desc, kFamily);
            pango_font_description_set_absolute_size(desc, kPixels * PANGO_SCALE);
            pango_layout_set_font_description(layout, desc);
            pango_font_description_free(desc);
            pango_layout_set_width(layout, kWidth * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
            layouts.push_back(layout);
        }
    }
    ~PangoMarkedPage() {
        for (PangoLayout* l : layouts) g_object_unref(l);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    int LayOut() { return pangopage::LayOut(layouts); }
    void Paint() { pangopage::Paint(cr, surface, layouts, {}, kHeight); }
};

void BM_MarkedLayout(benchmark::State& state) {
    Page& page = ThePage();
    SetMarksForRun(MarksMode::kAll);
    TextView* view = page.View();
    for (auto _ : state)
        if (SetViewText(view, page.Copy(), kReleaseFormerText) != kViewOk)
            state.SkipWithError("layout failed");
    state.counters["lines"] = view->lineCount;
    DestroyTextView(view, 1);
}
BENCHMARK(BM_MarkedLayout)->Unit(benchmark::kMicrosecond);

void BM_PangoMarkedLayout(benchmark::State& state) {
    PangoMarkedPage page;
    int lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = page.LayOut());
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PangoMarkedLayout)->Unit(benchmark::kMicrosecond);

void BM_MarkedPaint(benchmark::State& state) {
    Page& page = ThePage();
    SetMarksForRun(MarksMode::kAll);
    TextView* view = page.View();
    SetViewText(view, page.Copy(), kReleaseFormerText);
    for (auto _ : state) PaintPage(view, 1);
    state.counters["lines"] = view->linesPerPage;
    DestroyTextView(view, 1);
}
BENCHMARK(BM_MarkedPaint)->Unit(benchmark::kMicrosecond);

void BM_PangoMarkedPaint(benchmark::State& state) {
    PangoMarkedPage page;
    page.LayOut();
    for (auto _ : state) page.Paint();
}
BENCHMARK(BM_PangoMarkedPaint)->Unit(benchmark::kMicrosecond);

// Argument 0: the consonants; 2: points and accents.
void BM_FirstPage(benchmark::State& state) {
    Page& page = ThePage();
    SetMarksForRun(static_cast<MarksMode>(state.range(0)));
    for (auto _ : state) {
        TextView* view = page.View();
        SetViewText(view, page.Copy(), kReleaseFormerText);
        PaintPage(view, 1);
        DestroyTextView(view, 1);
    }
}
BENCHMARK(BM_FirstPage)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
