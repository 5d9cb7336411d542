// SPDX-License-Identifier: MIT
// The backward matcher (see match.h) and MatchBackward over it.
#include "search/match.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "search/search.h"

Probe ProbeFor(const uint8_t* pattern, int32_t n) {
    const uint8_t last = n > 0 ? pattern[n - 1] : uint8_t(0);
    for (int32_t i = n - 2; i >= 0 && pattern[i] != kAnyRun; --i)
        if (pattern[i] != kAnyByte) return Probe{last, pattern[i], n - 1 - i};
    return Probe{last, last, 0};
}

namespace {

#if defined(__SSE2__)
// Bits of the 16 candidates from text + e on that pass the probe.
inline unsigned PassingBlock(const uint8_t* text, ptrdiff_t e, __m128i last, __m128i near,
                             int32_t gap) {
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + e));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + e - gap));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(at, last), _mm_cmpeq_epi8(below, near))));
}
#endif

// The highest candidate e in [from, to] of `text` that passes the probe, or
// -1; `from` is at least the gap. Records are short (about 60 bytes), so
// the scan is inline: 16 candidates a step where the vector unit allows,
// the last step overlapping the one before, else single bytes. It reads
// only from from - gap to to.
ptrdiff_t FindCandidate(const uint8_t* text, ptrdiff_t from, ptrdiff_t to, const Probe& probe) {
#if defined(__SSE2__)
    if (to - from >= 15) {
        const __m128i last = _mm_set1_epi8(static_cast<char>(probe.last));
        const __m128i near = _mm_set1_epi8(static_cast<char>(probe.near));
        for (; to - from >= 15; to -= 16) {
            const unsigned bits = PassingBlock(text, to - 15, last, near, probe.gap);
            if (bits) return to - 15 + (31 - __builtin_clz(bits));
        }
        if (to < from) return -1;
        // Fewer than 16 left: the 16 from `from` on, of which those above
        // `to` were scanned already.
        const unsigned bits =
            PassingBlock(text, from, last, near, probe.gap) & ((1u << (to - from + 1)) - 1);
        return bits ? from + (31 - __builtin_clz(bits)) : -1;
    }
#endif
    for (; to >= from; --to)
        if ((text[to] == probe.last) & (text[to - probe.gap] == probe.near)) return to;
    return -1;
}

// The outcome of checking one candidate end against the whole pattern.
enum class Check { kFails, kMatches, kNoneBelow };

// Checks the pattern (of which the probe has matched the bytes from index
// n - 1 - gap on) against the text ending at index e.
Check CheckAt(const uint8_t* begin, const uint8_t* pattern, int32_t n, const Probe& probe,
              ptrdiff_t e, int32_t* length) {
    int32_t i = n - 2 - probe.gap;
    ptrdiff_t t = e - 1 - probe.gap;
    while (i >= 0) {
        if (t < 0) return Check::kFails;
        if (begin[t] == pattern[i] || pattern[i] == kAnyByte) {
            --i;
            --t;
        } else if (pattern[i] == kAnyRun) {
            // The star takes the shortest run: the part before it is
            // searched backwards from right before the part after it.
            // When that part is nowhere below, no lower e can match.
            int32_t m = 0;
            const uint8_t* q = MatchPart(begin, pattern, i, ProbeFor(pattern, i), t, &m);
            if (!q) return Check::kNoneBelow;
            if (length) *length = int32_t(begin + e - q) + m;
            return Check::kMatches;
        } else {
            return Check::kFails;
        }
    }
    if (length) *length = int32_t(e - t);
    return Check::kMatches;
}

}  // namespace

const uint8_t* MatchPart(const uint8_t* begin, const uint8_t* pattern, int32_t n,
                         const Probe& probe, ptrdiff_t at, int32_t* length) {
    // The candidates e from `at` down, highest first; one whose probe byte
    // would lie before the first text byte cannot match.
    for (ptrdiff_t e = at; (e = FindCandidate(begin, probe.gap, e, probe)) >= 0; --e) {
        switch (CheckAt(begin, pattern, n, probe, e, length)) {
        case Check::kMatches:
            return begin + e;
        case Check::kNoneBelow:
            return nullptr;
        case Check::kFails:
            break;
        }
    }
    return nullptr;
}

const uint8_t* MatchBackward(const uint8_t* begin, const uint8_t* pattern, const uint8_t* position,
                             int32_t* length) {
    if (!begin || !pattern || !position || position < begin) return nullptr;
    const int32_t n = int32_t(strlen(reinterpret_cast<const char*>(pattern)));
    return MatchPart(begin, pattern, n, ProbeFor(pattern, n), position - begin, length);
}
