// SPDX-License-Identifier: MIT
// Every hit of a query (see findall.h).
//
// Over the volume the records are not searched one by one: each article's
// text is scanned whole for the bytes that every match must end with (the
// pattern's last byte and the nearest literal byte before it, as the
// matcher's own probe), and only a record that holds such a place is
// matched. The record ranges of each article, and its Hebrew records with
// their letters folded as the options say, are kept from one search to the
// next: the articles' texts never change.
#include "search/findall.h"

#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/volume.h"
#include "content/records.h"
#include "content/textcache.h"

namespace {

// One record with text bytes: the text from start + 2 up to its 0 byte.
struct RecordRange {
    uint16_t record;  // offset of its style byte
    uint16_t begin;   // first text byte
    uint16_t end;     // its 0 byte
    bool hebrew;
};

// Calls `each` for every record with text bytes, in text order.
template <class Each>
void ForEachRecord(const uint8_t* text, uint32_t length, Each each) {
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        // Every record's string from start + 2, a link's target included,
        // as the single search reads it.
        const int32_t begin = r.offset + 2, end = r.textOffset + r.textLength;
        if (r.kind == kRecordRule || r.kind == kRecordEmpty || end <= begin) continue;
        each(RecordRange{r.offset, uint16_t(begin), uint16_t(end), (r.style & kStyleHebrew) != 0});
    }
}

// Reports the hits of one record, from its end down to the lowest place a
// match can end (`lowest`, an index into the record); false when the sink
// asked to stop.
bool HitsOfRecord(const SearchQuery& query, uint16_t article, const uint8_t* text,
                  const RecordRange& range, int32_t lowest, SearchHitSink sink, void* context,
                  int* count) {
    const uint8_t* begin = text + range.begin;
    const int32_t bytes = range.end - range.begin;
    for (int32_t scan = bytes - 1; scan >= lowest;) {
        int32_t m = 0;
        const uint8_t* hit = MatchInRecord(query, begin, bytes, scan, range.hebrew, &m);
        if (!hit) break;
        ++*count;
        const SearchHit h{article, range.record, static_cast<uint16_t>(hit - text),
                          static_cast<uint16_t>(m)};
        if (sink && !sink(h, context)) return false;
        scan = int32_t(hit - begin) - m;
    }
    return true;
}

// What the program keeps of one article for Find All.
struct ArticleIndex {
    const uint8_t* text;  // the text it was made from
    std::vector<RecordRange> records;
    uint32_t foldedFor;           // the fold options of `folded` (0: not made)
    std::vector<uint8_t> folded;  // the text, Hebrew records folded
};
ArticleIndex Indexes[kArticleCount + 1];

constexpr uint32_t kFoldOptions = kMatchFinals | kMatchMaqafSpace;

ArticleIndex& IndexOf(uint16_t article, const uint8_t* text, uint32_t length, uint32_t fold) {
    ArticleIndex& ix = Indexes[article];
    if (ix.text != text) {
        ix = ArticleIndex{text, {}, 0, {}};
        ForEachRecord(text, length, [&ix](const RecordRange& r) { ix.records.push_back(r); });
    }
    if (fold && ix.foldedFor != fold) {
        ix.folded.assign(text, text + length);
        for (const RecordRange& r : ix.records)
            if (r.hebrew)
                for (uint32_t i = r.begin; i < r.end; ++i) ix.folded[i] = FoldedByte(text[i], fold);
        ix.foldedFor = fold;
    }
    return ix;
}

#if defined(__SSE2__)
// Bits of the 16 places from text + e on where the probe's two bytes stand.
inline unsigned ProbeBits(const uint8_t* text, ptrdiff_t e, const Probe& p) {
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + e));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + e - p.gap));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(at, _mm_set1_epi8(static_cast<char>(p.last))),
                      _mm_cmpeq_epi8(below, _mm_set1_epi8(static_cast<char>(p.near))))));
}
#endif

inline bool ProbeAt(const uint8_t* text, ptrdiff_t e, const Probe& p) {
    return text[e] == p.last && text[e - p.gap] == p.near;
}

// The first place e in [from, end) where one of the probes passes, or -1;
// `from` is at least both gaps.
ptrdiff_t NextCandidate(const uint8_t* text, ptrdiff_t from, ptrdiff_t end, const Probe& a,
                        const Probe& b) {
    const bool both = a.last != b.last || a.near != b.near || a.gap != b.gap;
#if defined(__SSE2__)
    if (!both) {
        // Four blocks a step while nothing passes: most of a text is passed
        // over here.
        for (; from + 64 <= end; from += 64) {
            const unsigned b0 = ProbeBits(text, from, a), b1 = ProbeBits(text, from + 16, a);
            const unsigned b2 = ProbeBits(text, from + 32, a), b3 = ProbeBits(text, from + 48, a);
            if ((b0 | b1 | b2 | b3) == 0) continue;
            if (b0) return from + __builtin_ctz(b0);
            if (b1) return from + 16 + __builtin_ctz(b1);
            if (b2) return from + 32 + __builtin_ctz(b2);
            return from + 48 + __builtin_ctz(b3);
        }
    }
    for (; from + 16 <= end; from += 16) {
        const unsigned bits = ProbeBits(text, from, a) | (both ? ProbeBits(text, from, b) : 0u);
        if (bits) return from + __builtin_ctz(bits);
    }
#endif
    for (; from < end; ++from)
        if (ProbeAt(text, from, a) || (both && ProbeAt(text, from, b))) return from;
    return -1;
}

// FindAllInText over a kept article: only the records where a probe passes
// are matched.
int FindAllInKept(const SearchQuery& query, uint16_t article, const uint8_t* text, uint32_t length,
                  SearchHitSink sink, void* context, bool* stopped) {
    const uint32_t fold = query.match & kFoldOptions;
    const ArticleIndex& ix = IndexOf(article, text, length, fold);
    const uint8_t* scanned = fold ? ix.folded.data() : text;
    const Probe& a = query.plainProbe;
    const Probe& b = query.foldedProbe;
    int count = 0;
    ptrdiff_t from = a.gap > b.gap ? a.gap : b.gap;
    size_t next = 0;  // the first record not yet passed
    while (next < ix.records.size()) {
        const ptrdiff_t e = NextCandidate(scanned, from, ptrdiff_t(length), a, b);
        if (e < 0) break;
        while (next < ix.records.size() && ix.records[next].end <= e) ++next;
        if (next == ix.records.size()) break;
        const RecordRange& r = ix.records[next];
        if (e < r.begin) {  // on a style or second byte
            from = e + 1;
            continue;
        }
        // No match ends below the record's first place where a probe passes.
        if (!HitsOfRecord(query, article, text, r, int32_t(e - r.begin), sink, context, &count)) {
            *stopped = true;
            break;
        }
        from = r.end;
        ++next;
    }
    return count;
}

}  // namespace

int FindAllInText(const SearchQuery& query, uint16_t article, const uint8_t* text, uint32_t length,
                  SearchHitSink sink, void* context) {
    if (!text || query.length == 0) return 0;
    int count = 0;
    bool go = true;
    ForEachRecord(text, length, [&](const RecordRange& r) {
        if (go) go = HitsOfRecord(query, article, text, r, 0, sink, context, &count);
    });
    return count;
}

int FindAllInArticles(const SearchQuery& query, uint16_t first, uint16_t last, SearchHitSink sink,
                      void* context) {
    if (query.length == 0) return 0;
    int count = 0;
    bool stopped = false;
    for (uint16_t n = first; n >= kFirstArticle && n <= last && n <= kArticleCount && !stopped;
         ++n) {
        uint32_t length = 0;
        const uint8_t* text = CachedBookText(n, &length, nullptr);
        if (text) count += FindAllInKept(query, n, text, length, sink, context, &stopped);
    }
    return count;
}
