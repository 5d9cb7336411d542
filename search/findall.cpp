// SPDX-License-Identifier: MIT
// Every hit of a query (see findall.h).
#include "search/findall.h"

#include "content/records.h"
#include "content/textcache.h"

int FindAllInText(const SearchQuery& query, uint16_t article, const uint8_t* text, uint32_t length,
                  SearchHitSink sink, void* context) {
    if (!text || query.length == 0) return 0;
    int count = 0;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        // Every record's string from start + 2, a link's target included,
        // as the single search reads it.
        const uint8_t* begin = text + r.offset + 2;
        const int32_t bytes = int32_t(r.textOffset + r.textLength) - int32_t(r.offset + 2);
        if (r.kind == kRecordRule || r.kind == kRecordEmpty || bytes <= 0) continue;
        const bool hebrew = (r.style & kStyleHebrew) != 0;
        for (int32_t scan = bytes - 1; scan >= 0;) {
            int32_t m = 0;
            const uint8_t* hit = MatchInRecord(query, begin, bytes, scan, hebrew, &m);
            if (!hit) break;
            ++count;
            const SearchHit h{article, r.offset, static_cast<uint16_t>(hit - text),
                              static_cast<uint16_t>(m)};
            if (sink && !sink(h, context)) return count;
            scan = int32_t(hit - begin) - m;
        }
    }
    return count;
}

int FindAllInArticles(const SearchQuery& query, uint16_t first, uint16_t last, SearchHitSink sink,
                      void* context) {
    struct Relay {
        SearchHitSink sink;
        void* context;
        bool stopped;
    } relay{sink, context, false};
    auto forward = [](const SearchHit& hit, void* c) {
        auto* r = static_cast<Relay*>(c);
        if (r->sink && !r->sink(hit, r->context)) r->stopped = true;
        return !r->stopped;
    };
    int count = 0;
    for (uint16_t n = first; n <= last && !relay.stopped; ++n) {
        uint32_t length = 0;
        const uint8_t* text = CachedBookText(n, &length, nullptr);
        if (text) count += FindAllInText(query, n, text, length, forward, &relay);
    }
    return count;
}
