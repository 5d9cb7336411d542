// SPDX-License-Identifier: MIT
// Decompressing the whole volume: our decoder (bounds checked) beside
// libmobi's PalmDoc decoder on the same streams, and memcpy of the same
// output bytes as the limit. Prints the throughput ratios at the end, from
// the best of eight repetitions of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "content/book.h"
#include "content/palmdoc.h"
#include "platform/res/restable.h"

// Times four ways of producing the volume's plain text: the full UnCompress call with its heap
// block, the bare PalmDocDecode, libmobi's decoder, and a memcpy of text already decoded. The
// streams and their texts are gathered once, before timing starts, and both decoders must give
// identical bytes or the run aborts. The benchmarks share that read-only set and cover the same
// number of bytes per pass, so main can turn their best times directly into throughput ratios.
extern const ResourceEntry kBookResources[];

extern "C" {
// libmobi's decoder (compression.c): decodes len_in bytes of `in` into at
// most *len_out bytes of `out` and stores the count in *len_out; 0 = success.
int mobi_decompress_lz77(unsigned char* out, const unsigned char* in, size_t* len_out,
                         size_t len_in);
}

namespace {

// A view into the resource table, which keeps ownership of the bytes.
struct Stream {
    const uint8_t* data;
    uint16_t length;  // C
    uint16_t size;    // D
};

// streams[i] and plain[i] belong to the same resource.
struct Volume {
    std::vector<Stream> streams;
    std::vector<std::vector<uint8_t>> plain;  // the decoded texts
    size_t bytes = 0;                         // sum of D
    size_t largest = 0;
};

// Built on the first call and kept for the whole run. The benchmarks call it ahead of their timed
// loops, so the checking and copying below are never measured. The table ends at the entry whose
// data is null.
const Volume& TheVolume() {
    static Volume v = [] {
        Volume v;
        for (const ResourceEntry* e = kBookResources; e->data; ++e) {
            // After six skipped bytes come two lengths, high byte first, then the stream at offset
            // 10. Bytes 12 34 (hex) read as 0x1234, or 4660.
            const uint8_t* p = e->data + 6;
            Stream s{p + 4, static_cast<uint16_t>(p[0] << 8 | p[1]),
                     static_cast<uint16_t>(p[2] << 8 | p[3])};
            v.streams.push_back(s);
            std::vector<uint8_t> text(s.size);
            if (PalmDocDecode(s.data, s.length, text.data(), s.size, nullptr) != s.size)
                std::abort();
            // The peer must agree on every stream, or the comparison is void.
            std::vector<uint8_t> peer(s.size + 16);
            // Capacity going in, byte count coming out, so it has to be set again for each stream.
            size_t got = s.size;
            if (mobi_decompress_lz77(peer.data(), s.data, &got, s.length) != 0 || got != s.size ||
                std::memcmp(peer.data(), text.data(), s.size) != 0) {
                std::fprintf(stderr, "libmobi disagrees on resource %u\n", e->id);
                std::abort();
            }
            v.bytes += s.size;
            if (s.size > v.largest) v.largest = s.size;
            // Moved only after the comparison, since text is empty of use from here on.
            v.plain.push_back(std::move(text));
        }
        return v;
    }();
    return v;
}

// The timing includes the allocation and release of a block for each stream, a cost the other
// three do not have.
void BM_UnCompress(benchmark::State& state) {
    const Volume& v = TheVolume();
    for (auto _ : state) {
        for (const Stream& s : v.streams) {
            CompressedSource src{s.data, s.length, s.size};
            BYTE* block = UnCompress(&src, nullptr);
            benchmark::DoNotOptimize(block);
            std::free(block);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * v.bytes));
}

void BM_PalmDocDecode(benchmark::State& state) {
    const Volume& v = TheVolume();
    // One buffer, sized for the largest text, serves each stream, which keeps allocation out of
    // the timed loop.
    std::vector<uint8_t> out(v.largest + kTextPadding);
    for (auto _ : state) {
        for (const Stream& s : v.streams) {
            benchmark::DoNotOptimize(PalmDocDecode(s.data, s.length, out.data(), s.size, nullptr));
            // Makes the compiler treat the decoded bytes as read, so the writes count as needed
            // work.
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * v.bytes));
}

void BM_Libmobi(benchmark::State& state) {
    const Volume& v = TheVolume();
    std::vector<uint8_t> out(v.largest + 16);
    for (auto _ : state) {
        for (const Stream& s : v.streams) {
            size_t got = s.size;
            benchmark::DoNotOptimize(mobi_decompress_lz77(out.data(), s.data, &got, s.length));
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * v.bytes));
}

void BM_Memcpy(benchmark::State& state) {
    const Volume& v = TheVolume();
    std::vector<uint8_t> out(v.largest);
    for (auto _ : state) {
        for (const std::vector<uint8_t>& t : v.plain) {
            std::memcpy(out.data(), t.data(), t.size());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * v.bytes));
}

// Repeated so that the ratios can use each one's best pass.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// With aggregates only, single repetitions are not passed to the reporter, so the fastest one has
// to be computed as a statistic of its own, "min".
#define VELMORA_BENCH(f) \
    BENCHMARK(f)->Repetitions(8)->ReportAggregatesOnly(true)->ComputeStatistics("min", Least)
VELMORA_BENCH(BM_UnCompress);
VELMORA_BENCH(BM_PalmDocDecode);
VELMORA_BENCH(BM_Libmobi);
VELMORA_BENCH(BM_Memcpy);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(RatioReporter::Keep::kBestRepetition);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const std::string& name) { return reporter.Time(name); };
    // Builds the volume here if a command-line filter left every benchmark out.
    const Volume& v = TheVolume();
    std::printf("\nvolume: %zu streams, %zu bytes decompressed per pass\n", v.streams.size(),
                v.bytes);
    // Equal bytes per pass make the inverse ratio of times the ratio of throughputs: 30 ms for
    // libmobi against 20 ms for ours prints 1.50x. The checks also keep a zero time out of the
    // division.
    if (t("BM_Libmobi") > 0 && t("BM_UnCompress") > 0 && t("BM_PalmDocDecode") > 0) {
        std::printf("UnCompress (with its block) vs libmobi: %.2fx libmobi's throughput\n",
                    t("BM_Libmobi") / t("BM_UnCompress"));
        std::printf("PalmDocDecode vs libmobi:               %.2fx libmobi's throughput\n",
                    t("BM_Libmobi") / t("BM_PalmDocDecode"));
    }
    if (t("BM_Memcpy") > 0 && t("BM_PalmDocDecode") > 0)
        std::printf("memcpy (the limit):                     %.2fx PalmDocDecode's throughput\n",
                    t("BM_PalmDocDecode") / t("BM_Memcpy"));
    benchmark::Shutdown();
    return 0;
}
