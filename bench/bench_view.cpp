// SPDX-License-Identifier: MIT
// The reading view beside Pango and Cairo, in one run:
//   - laying out the volume's largest article at 240 and 480 pixels
//     (SetViewText) against Pango breaking the same paragraphs, in logical
//     order and Unicode Hebrew, at the same width and font;
//   - painting a full 480 x 640 page (PaintPage) against Cairo drawing the
//     same laid-out paragraphs with Pango;
//   - a page turn: ScrollRows one page forward and its PaintPage.
// Ratios: divide the peer's time by ours for the same argument.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "bench/pango_page.h"
#include "content/book.h"
#include "content/records.h"
#include "platform/gdi/surface.h"
#include "platform/res/restable.h"
#include "view/textview.h"

namespace {

constexpr int kPageWidth = 480, kPageHeight = 640;
constexpr int kFontSize = 16;
const char* const kFamily = "Miriam CLM";
// A face without the Hebrew letters: every letter of the article comes
// from a fallback face, in the view as in Pango.
const char* const kLatinFamily = "DejaVu Serif";

FontSettings ViewFont(const char* family = kFamily) {
    FontSettings f{};
    for (int i = 0; family[i]; ++i) f.FontName[i] = char16_t(family[i]);
    f.FontSize = kFontSize;
    f.FontAsciiBase = 0x5D0;
    return f;
}

// The largest article of the volume and its length.
struct Article {
    uint16_t number = 0;
    std::vector<uint8_t> bytes;  // with the decompressor's zero padding
};

const Article& Largest() {
    static Article article = [] {
        VelmoraRegisterBuiltinResources();
        Article best;
        uint32_t bestLength = 0;
        for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
            BYTE* text = LoadBookText(n, nullptr);
            if (!text) continue;
            const uint32_t length = TextLength(text);
            if (length > bestLength) {
                bestLength = length;
                best.number = n;
                best.bytes.assign(text, text + length + kTextPadding);
            }
            free(text);
        }
        return best;
    }();
    return article;
}

ArticleText* Copy(const Article& a) {
    auto* block = static_cast<uint8_t*>(malloc(a.bytes.size()));
    memcpy(block, a.bytes.data(), a.bytes.size());
    return block;
}

// UTF-8 of one UTF-16 code unit (the BMP is enough here).
void AppendUtf8(std::string* out, uint32_t c) {
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// The article's paragraphs and link texts as Pango gets them: logical order,
// Unicode Hebrew letters, with the font size of their style.
struct Paragraph {
    std::string utf8;
    int size;  // pixels
    bool bold;
    bool spaceAfter;  // a blank line follows, as on the view's page
};

std::vector<Paragraph> Paragraphs(const Article& a) {
    std::vector<Paragraph> out;
    const uint8_t* text = a.bytes.data();
    const uint32_t length = TextLength(text);
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        if (r.kind != kRecordParagraph && !(r.kind == kRecordLink && r.target != 0)) continue;
        uint8_t style =
            r.kind == kRecordLink ? uint8_t((r.style & kStyleHebrew) | kStyleSmall) : r.style;
        Paragraph p;
        p.size = (style & kStyleLarge)   ? kFontSize * 5 / 4
                 : (style & kStyleSmall) ? kFontSize * 6 / 8
                                         : kFontSize;
        p.bold = (style & kStyleBold) != 0;
        p.spaceAfter = (r.style & kStyleSpaceAfter) != 0;
        const bool hebrew = style & kStyleHebrew;
        for (uint32_t k = 0; k < r.textLength; ++k) {
            uint8_t c = text[r.textOffset + (hebrew ? r.textLength - 1 - k : k)];
            if (hebrew && c >= 0x61 && c <= 0x7B)
                AppendUtf8(&p.utf8, 0x5D0 + (c - 0x61));
            else
                AppendUtf8(&p.utf8, c);
        }
        out.push_back(std::move(p));
    }
    return out;
}

struct Screen {
    PlatSurface surface;
    HDC dc;
    Screen() {
        surface.Resize(kPageWidth, kPageHeight);
        dc = PlatCreateSurfaceDC(&surface, 0, 0, RECT{0, 0, kPageWidth, kPageHeight});
        AppState = AppStateRecord{};
        AppState.font = ViewFont();
    }
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

TextView* MakeView(int width, const char* family = kFamily) {
    Screen& s = TheScreen();
    RECT page{0, 0, width, kPageHeight};
    const FontSettings font = ViewFont(family);
    return CreateTextView(s.dc, &page, &font, 100);
}

void BM_ViewLayout(benchmark::State& state) {
    const Article& a = Largest();
    TextView* view = MakeView(int(state.range(0)));
    for (auto _ : state) {
        if (SetViewText(view, Copy(a), 1) != kViewOk) state.SkipWithError("layout failed");
    }
    state.counters["lines"] = view->lineCount;
    state.SetLabel("article " + std::to_string(a.number) + ", " + std::to_string(a.bytes.size()) +
                   " bytes");
    DestroyTextView(view, true);
}
BENCHMARK(BM_ViewLayout)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

void BM_ViewLayoutFallback(benchmark::State& state) {
    const Article& a = Largest();
    TextView* view = MakeView(kPageWidth, kLatinFamily);
    for (auto _ : state) {
        if (SetViewText(view, Copy(a), 1) != kViewOk) state.SkipWithError("layout failed");
    }
    state.counters["lines"] = view->lineCount;
    DestroyTextView(view, true);
}
BENCHMARK(BM_ViewLayoutFallback)->Unit(benchmark::kMicrosecond);

// Pango's side: one layout per paragraph, as a reader would keep them.
struct PangoPage {
    cairo_surface_t* surface;
    cairo_t* cr;
    std::vector<PangoLayout*> layouts;
    std::vector<bool> spaceAfter;

    explicit PangoPage(int width, const char* family = kFamily) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight);
        cr = cairo_create(surface);
        for (const Paragraph& p : Paragraphs(Largest())) {
            PangoLayout* layout = pango_cairo_create_layout(cr);
            PangoFontDescription* desc = pango_font_description_new();
            pango_font_description_set_family(desc, family);
            pango_font_description_set_absolute_size(desc, p.size * PANGO_SCALE);
            pango_font_description_set_weight(desc,
                                              p.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_layout_set_font_description(layout, desc);
            pango_font_description_free(desc);
            pango_layout_set_width(layout, width * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_text(layout, p.utf8.data(), int(p.utf8.size()));
            layouts.push_back(layout);
            spaceAfter.push_back(p.spaceAfter);
        }
    }
    ~PangoPage() {
        for (PangoLayout* l : layouts) g_object_unref(l);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    int LayOut() { return pangopage::LayOut(layouts); }
    void Paint() { pangopage::Paint(cr, surface, layouts, spaceAfter, kPageHeight); }
};

void BM_PangoLayout(benchmark::State& state) {
    PangoPage page(int(state.range(0)));
    int lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = page.LayOut());
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PangoLayout)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

void BM_PangoLayoutFallback(benchmark::State& state) {
    PangoPage page(kPageWidth, kLatinFamily);
    int lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = page.LayOut());
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PangoLayoutFallback)->Unit(benchmark::kMicrosecond);

void BM_ViewPaintPage(benchmark::State& state) {
    TextView* view = MakeView(kPageWidth);
    SetViewText(view, Copy(Largest()), 1);
    view->topLine = 0;
    const int clear = int(state.range(0));
    for (auto _ : state) PaintPage(view, clear);
    state.counters["lines"] = view->linesPerPage;
    DestroyTextView(view, true);
}
// 1: as the reader paints (the page cleared first); 0: the lines alone.
BENCHMARK(BM_ViewPaintPage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ViewPaintPageFallback(benchmark::State& state) {
    TextView* view = MakeView(kPageWidth, kLatinFamily);
    SetViewText(view, Copy(Largest()), 1);
    view->topLine = 0;
    for (auto _ : state) PaintPage(view, 1);
    state.counters["lines"] = view->linesPerPage;
    DestroyTextView(view, true);
}
BENCHMARK(BM_ViewPaintPageFallback)->Unit(benchmark::kMicrosecond);

void BM_PangoCairoPaintPage(benchmark::State& state) {
    PangoPage page(kPageWidth);
    page.LayOut();
    for (auto _ : state) page.Paint();
}
BENCHMARK(BM_PangoCairoPaintPage)->Unit(benchmark::kMicrosecond);

void BM_PangoCairoPaintPageFallback(benchmark::State& state) {
    PangoPage page(kPageWidth, kLatinFamily);
    page.LayOut();
    for (auto _ : state) page.Paint();
}
BENCHMARK(BM_PangoCairoPaintPageFallback)->Unit(benchmark::kMicrosecond);

// A page turn: one page forward (back to the top at the end) and its paint.
void BM_ViewPageTurn(benchmark::State& state) {
    TextView* view = MakeView(kPageWidth);
    SetViewText(view, Copy(Largest()), 1);
    PaintPage(view, 1);
    for (auto _ : state) {
        if (ScrollRows(view, view->linesPerPage, 1, 1) == 1) {
            view->topLine = 0;
            PaintPage(view, 1);
        }
    }
    DestroyTextView(view, true);
}
BENCHMARK(BM_ViewPageTurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
