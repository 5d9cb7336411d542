// SPDX-License-Identifier: MIT
// Find All beside its peer, in one run:
//   - every hit of a pattern over the whole volume (the decoded texts kept,
//     as the program keeps them) against PCRE2's JIT running the equivalent
//     expression over the same records, every match of each (goal: at
//     least 1.5x faster); both count their hits and must agree;
//   - the search dialog's refilling of its list for one typed character:
//     every hit and its row (reference and marked verse) over the volume
//     (goal: within one frame, 16 ms).
// Ratio: divide PCRE2's time by ours for the same pattern.
#include <benchmark/benchmark.h>
#if VELMORA_BENCH_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/volume.h"
#include "bench/wildcard_expression.h"
#include "content/records.h"
#include "content/textcache.h"
#include "platform/res/restable.h"
#include "search/findall.h"
#include "search/hitlist.h"
#include "search/options.h"
#include "search/query.h"

namespace {

// Patterns in the stored letter code (reverse reading order): a frequent
// word (Moses, 308 hits), a word that occurs nowhere, and letters with
// both wildcards (the Name, any letter, then "el" at any distance).
struct Pattern {
    const char* name;
    const char* stored;
};
const Pattern kPatterns[] = {
    {"frequent", "ezo"},
    {"absent", "{zyx"},
    {"wildcards", "ma*e?ej"},
};

// The decoded volume and the text range of each record.
struct Volume {
    struct Range {
        const uint8_t* begin;  // first text byte (start + 2)
        size_t length;         // up to its 0 byte
    };
    std::vector<Range> records;
};

const Volume& TheVolume() {
    static Volume volume = [] {
        VelmoraRegisterBuiltinResources();
        Volume v;
        for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
            uint32_t length = 0;
            const uint8_t* text = CachedBookText(n, &length, nullptr);
            if (!text) continue;
            TextRecord r;
            for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
                const int32_t bytes = int32_t(r.textOffset + r.textLength) - int32_t(r.offset + 2);
                if (r.kind == kRecordRule || r.kind == kRecordEmpty || bytes <= 0) continue;
                v.records.push_back({text + r.offset + 2, size_t(bytes)});
            }
        }
        return v;
    }();
    return volume;
}

int OurCount(const SearchQuery& q) {
    return FindAllInArticles(q, kFirstArticle, kArticleCount, nullptr, nullptr);
}

void BM_FindAll(benchmark::State& state) {
    const Pattern& p = kPatterns[state.range(0)];
    state.SetLabel(p.name);
    TheVolume();
    SearchQuery q;
    PrepareQuery(reinterpret_cast<const uint8_t*>(p.stored), 0, QueryScript::kAny, &q);
    int found = 0;
    for (auto _ : state) {
        found = OurCount(q);
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = found;
}

#if VELMORA_BENCH_PCRE2
// The pattern is read backwards by the matcher, from a record's end down,
// and PCRE2 finds its matches from the start up; with the shortest run for
// '*' both find the same count for these patterns.
void BM_Pcre2Jit(benchmark::State& state) {
    const Pattern& p = kPatterns[state.range(0)];
    state.SetLabel(p.name);
    const Volume& v = TheVolume();
    int error = 0;
    PCRE2_SIZE offset = 0;
    const std::string expression = WildcardExpression(p.stored, ".*?");
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.c_str()),
                                   PCRE2_ZERO_TERMINATED, PCRE2_DOTALL, &error, &offset, nullptr);
    if (!re || pcre2_jit_compile(re, PCRE2_JIT_COMPLETE) != 0) {
        state.SkipWithError("the expression does not compile");
        return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(re, nullptr);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& r : v.records) {
            for (PCRE2_SIZE at = 0; at < r.length;) {
                if (pcre2_jit_match(re, r.begin, r.length, at, 0, data, nullptr) < 0) break;
                const PCRE2_SIZE* ends = pcre2_get_ovector_pointer(data);
                ++found;
                at = ends[1] > ends[0] ? ends[1] : ends[0] + 1;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    SearchQuery q;
    PrepareQuery(reinterpret_cast<const uint8_t*>(p.stored), 0, QueryScript::kAny, &q);
    if (found != OurCount(q)) state.SkipWithError("PCRE2 and Find All count other hits");
    state.counters["hits"] = found;
    pcre2_match_data_free(data);
    pcre2_code_free(re);
}

#endif

// What the dialog does for a typed character: the list made again and
// each row written (without the list box's own drawing).
void BM_DialogRefill(benchmark::State& state) {
    TheVolume();
    AppState = AppStateRecord{};
    AppState.Lesson = 7;
    strcpy(reinterpret_cast<char*>(AppState.SearchString), "ezo");
    SearchOptions = SearchOptionsRecord{kMatchFinals | kMatchMaqafSpace, kScopeVolume, 0, 0};
    size_t characters = 0;
    for (auto _ : state) {
        const int n = MakeHitList();
        for (int i = 0; i < n; ++i) characters += HitRow(i).size();
        benchmark::DoNotOptimize(characters);
    }
    state.counters["rows"] = FoundHits.count;
    ClearHitList();
}

BENCHMARK(BM_FindAll)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
#if VELMORA_BENCH_PCRE2
BENCHMARK(BM_Pcre2Jit)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_DialogRefill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
