// SPDX-License-Identifier: MIT
// The search beside its peers, in one run:
//   - a Search Again that finds nothing: the rest of the current article,
//     the 55 other articles (kept decoded after the first search) scanned,
//     and the current article again, against matching over the 56 decoded
//     texts alone (goal: within 1.5x of it), and beside decompressing the
//     55 articles (what every search paid before the texts were kept);
//   - matching over a volume ten times as large (ten copies of every
//     decoded text, apart in memory) against the volume (goal: at most 11x);
//   - the matching alone (MatchBackward over every record of the
//     decompressed volume) against glibc's regexec with the equivalent
//     pattern over the same records (goal: at least 5x faster).
// Ratios: divide the peer's time by ours (or ours by the peer's for the
// 2x goal) for the same pattern.
#include <benchmark/benchmark.h>
#include <regex.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "bench/ratio_reporter.h"
#include "bench/wildcard_expression.h"
#include "content/book.h"
#include "content/records.h"
#include "platform/gdi/surface.h"
#include "platform/res/restable.h"
#include "platform/user/hooks.h"
#include "search/search.h"
#include "view/textview.h"

namespace {

// Patterns in the stored letter code that occur nowhere in the volume: a
// plain word of four letters, and letters with both wildcards (three
// letters, a star, a letter, any byte, a letter).
struct Pattern {
    const char* name;
    const char* stored;
};
const Pattern kPatterns[] = {
    {"plain", "{zyx"},
    {"wildcards", "a{b*z?q"},
};

// The decompressed volume and the text range of each record.
struct Volume {
    std::vector<uint8_t*> texts;  // articles 1 to 56
    struct Range {
        const uint8_t* begin;  // first text byte (start + 2)
        const uint8_t* last;   // last text byte
    };
    std::vector<Range> records;
};

const Volume& TheVolume() {
    static Volume volume = [] {
        VelmoraRegisterBuiltinResources();
        Volume v;
        for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
            uint8_t* text = LoadBookText(n, nullptr);
            if (!text) continue;
            v.texts.push_back(text);
            const uint32_t length = TextLength(text);
            TextRecord r;
            for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
                const uint8_t* begin = text + r.offset + 2;
                const uint8_t* end = text + r.textOffset + r.textLength;  // its 0 byte
                if (end > begin) v.records.push_back({begin, end - 1});
            }
        }
        return v;
    }();
    return volume;
}

void BM_MatchBackward(benchmark::State& state) {
    const Pattern& p = kPatterns[state.range(0)];
    state.SetLabel(p.name);
    const Volume& v = TheVolume();
    const auto* pattern = reinterpret_cast<const uint8_t*>(p.stored);
    size_t bytes = 0;
    for (const auto& r : v.records) bytes += size_t(r.last - r.begin + 1);
    for (auto _ : state) {
        int found = 0;
        for (const auto& r : v.records)
            found += MatchBackward(r.begin, pattern, r.last, nullptr) != nullptr;
        if (found) state.SkipWithError("the pattern occurs in the volume");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Regexec(benchmark::State& state) {
    const Pattern& p = kPatterns[state.range(0)];
    state.SetLabel(p.name);
    const Volume& v = TheVolume();
    regex_t re;
    if (regcomp(&re, WildcardExpression(p.stored, ".*").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        state.SkipWithError("regcomp failed");
        return;
    }
    size_t bytes = 0;
    for (const auto& r : v.records) bytes += size_t(r.last - r.begin + 1);
    for (auto _ : state) {
        int found = 0;
        // Each record's string ends with its 0 byte: regexec reads it in place.
        for (const auto& r : v.records)
            found += regexec(&re, reinterpret_cast<const char*>(r.begin), 0, nullptr, 0) == 0;
        if (found) state.SkipWithError("the pattern occurs in the volume");
        benchmark::DoNotOptimize(found);
    }
    regfree(&re);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The articles that a search from article 1 decompresses: 2 to 56.
void BM_DecompressOtherArticles(benchmark::State& state) {
    TheVolume();
    for (auto _ : state) {
        for (uint16_t n = kFirstArticle + 1; n <= kArticleCount; ++n) {
            uint8_t* text = LoadBookText(n, nullptr);
            benchmark::DoNotOptimize(text);
            free(text);
        }
    }
}

// FindInText over decoded texts, `copies` times the volume.
void MatchKept(benchmark::State& state, int copies) {
    const Pattern& p = kPatterns[state.range(0)];
    state.SetLabel(p.name);
    const Volume& v = TheVolume();
    std::vector<std::vector<uint8_t>> texts;
    for (int c = 0; c < copies; ++c)
        for (uint8_t* t : v.texts) texts.emplace_back(t, t + TextLength(t) + 3);
    strcpy(reinterpret_cast<char*>(AppState.SearchString), p.stored);
    for (auto _ : state) {
        int found = 0;
        int32_t m = 0;
        for (const auto& t : texts) found += FindInText(t.data(), 0, &m) != 0;
        if (found) state.SkipWithError("the pattern occurs in the volume");
        benchmark::DoNotOptimize(found);
    }
}
void BM_MatchKeptTexts(benchmark::State& state) { MatchKept(state, 1); }
void BM_MatchKeptTexts10x(benchmark::State& state) { MatchKept(state, 10); }

int AnswerOk(HWND, LPCWSTR, LPCWSTR, UINT) { return IDOK; }

void BM_SearchAgainNotFound(benchmark::State& state) {
    const Pattern& p = kPatterns[state.range(0)];
    state.SetLabel(p.name);
    TheVolume();
    AppState = AppStateRecord{};
    const char name[] = "DejaVu Sans";
    for (int i = 0; name[i]; ++i) AppState.font.FontName[i] = char16_t(name[i]);
    AppState.font.FontSize = 16;
    AppState.font.FontAsciiBase = 0x5D0;
    PlatSurface surface;
    surface.Resize(480, 640);
    HDC dc = PlatCreateSurfaceDC(&surface, 0, 0, RECT{0, 0, 480, 640});
    RECT page{0, 0, 480, 600};
    TextView* view = CreateTextView(dc, &page, &AppState.font, 100);
    AppState.view = view;
    AppState.Lesson = 1;
    SetViewText(view, LoadBookText(1, nullptr), 1);
    strcpy(reinterpret_cast<char*>(AppState.SearchString), p.stored);
    PlatSetMessageBoxHook(&AnswerOk);
    for (auto _ : state) {
        if (SearchAgain(nullptr) != 0) state.SkipWithError("the pattern occurs in the volume");
    }
    PlatSetMessageBoxHook(nullptr);
    AppState.view = nullptr;
    DestroyTextView(view, true);
    PlatDeleteSurfaceDC(dc);
}

BENCHMARK(BM_MatchBackward)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Regexec)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecompressOtherArticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchAgainNotFound)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchKeptTexts)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchKeptTexts10x)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const std::string& name) { return reporter.Time(name); };
    std::printf("\n");
    for (int i = 0; i < 2; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double again = t("BM_SearchAgainNotFound" + arg), kept = t("BM_MatchKeptTexts" + arg);
        const double tenfold = t("BM_MatchKeptTexts10x" + arg);
        if (again > 0 && kept > 0)
            std::printf(
                "%-9s Search Again not found / matching the decoded texts: %5.2fx  goal: "
                "<= 1.5\n",
                kPatterns[i].name, again / kept);
        if (tenfold > 0 && kept > 0)
            std::printf(
                "%-9s matching a 10x volume / the volume:                  %5.2fx  goal: "
                "<= 11\n",
                kPatterns[i].name, tenfold / kept);
    }
    benchmark::Shutdown();
    return 0;
}
