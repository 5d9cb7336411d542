// SPDX-License-Identifier: MIT
// The pattern search: conversion of the typed text, backward matching with
// the wildcards '?' and '*', the search of one article text and the search
// over the whole volume with the display of its hit.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/appstate.h"
#include "app/letters.h"
#include "app/notify.h"
#include "app/stop.h"
#include "app/uistring.h"
#include "calendar/thisweek.h"
#include "content/book.h"
#include "content/records.h"
#include "content/textcache.h"
#include "index/navigation.h"
#include "search/search.h"

namespace {

constexpr uint8_t kAnyByte = '?';
constexpr uint8_t kAnyRun = '*';

// What the scan for candidate match ends compares: the pattern's last byte
// at the candidate e and the nearest literal byte before it that must stand
// a fixed distance `gap` below e (only '?' lie between them, and no star can
// come first). Without such a byte the gap is 0 and the second compare
// repeats the first. Only a candidate that passes both compares is checked
// against the whole pattern.
struct Probe {
    uint8_t last;
    uint8_t near;
    int32_t gap;
};

Probe ProbeFor(const uint8_t* pattern, int32_t n) {
    const uint8_t last = n > 0 ? pattern[n - 1] : uint8_t(0);
    for (int32_t i = n - 2; i >= 0 && pattern[i] != kAnyRun; --i)
        if (pattern[i] != kAnyByte) return Probe{last, pattern[i], n - 1 - i};
    return Probe{last, last, 0};
}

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

const uint8_t* MatchPart(const uint8_t* begin, const uint8_t* pattern, int32_t n,
                         const Probe& probe, ptrdiff_t at, int32_t* length);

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

// MatchBackward on the first n bytes of `pattern` (which need not be
// 0-terminated; `probe` is ProbeFor that part), the text being indexed
// from `begin` and the scan starting at index `at`. An empty part stands
// for the 0 byte.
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

// Span nodes are taken from blocks of this many, so that a text of a few
// hundred records costs a few allocations rather than one per record.
constexpr int kSpansPerBlock = 256;

// A block of span nodes; the blocks of one list are chained through `next`.
struct SpanBlock {
    SpanBlock* next;
    ParagraphSpan nodes[kSpansPerBlock];
};

// The spans of every record of the text, in text order, in blocks that
// come from AllocateOrQuit (chained from *blocks). *failed tells a failed
// allocation from a text without records.
ParagraphSpan* BuildSpans(const ArticleText* text, uint32_t length, SpanBlock** blocks,
                          bool* failed) {
    ParagraphSpan* first = nullptr;
    ParagraphSpan** tail = &first;
    *blocks = nullptr;
    *failed = false;
    SpanBlock* block = nullptr;
    int used = kSpansPerBlock;
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        if (used == kSpansPerBlock) {
            auto* fresh = static_cast<SpanBlock*>(AllocateOrQuit(sizeof(SpanBlock)));
            if (!fresh) {
                *failed = true;
                break;
            }
            fresh->next = nullptr;
            if (block)
                block->next = fresh;
            else
                *blocks = fresh;
            block = fresh;
            used = 0;
        }
        ParagraphSpan* node = &block->nodes[used++];
        node->next = nullptr;
        node->start = text + r.offset;
        // The string of every kind of record (a link's target bytes
        // included) runs from start + 2 up to its terminating 0.
        node->end = text + r.textOffset + r.textLength;
        *tail = node;
        tail = &node->next;
    }
    return first;
}

void ReleaseSpans(SpanBlock* block) {
    while (block) {
        SpanBlock* next = block->next;
        free(block);
        block = next;
    }
}

// FindInText on a text whose length is known. *failed is set when the
// span list could not be built.
uint16_t FindInTextOf(const ArticleText* text, uint32_t textLength, uint16_t start, int32_t* length,
                      bool* failed) {
    if (!text || AppState.SearchString[0] == 0) return 0;  // no search
    SpanBlock* blocks = nullptr;
    ParagraphSpan* spans = BuildSpans(text, textLength, &blocks, failed);
    const uint8_t* pattern = AppState.SearchString;
    const int32_t n = int32_t(strlen(reinterpret_cast<const char*>(pattern)));
    const Probe probe = ProbeFor(pattern, n);
    const uint8_t* s = text + start;
    const uint8_t* found = nullptr;
    for (const ParagraphSpan* span = spans; span && !found; span = span->next) {
        if (s > span->end) continue;
        const uint8_t* begin = span->start + 2;
        // From s, or from the last text byte when s lies before the first
        // one; the byte at the end itself (the string's 0, or the third
        // byte of an empty record) is never part of a match.
        const uint8_t* scan = s >= begin && s < span->end ? s : span->end - 1;
        if (scan < begin) continue;  // a record without text bytes
        found = MatchPart(begin, pattern, n, probe, scan - begin, length);
    }
    ReleaseSpans(blocks);
    return found ? static_cast<uint16_t>(found - text) : 0;
}

// Brings the hit at offset r (its last byte) with length m onto the page.
int ShowHit(TextView* view, uint16_t r, int32_t m) {
    ScrollToOffset(view, r);
    RepaintView(nullptr, kPaintAll);
    view->hitStart = static_cast<uint16_t>(r - m + 1);
    view->hitEnd = static_cast<uint16_t>(r + 1);
    PaintPage(view, 1);
    NotifyArticleChanged(AppState.mainWindow);
    PaintHeadingBanner(view);
    return 1;
}

}  // namespace

const char KeyLetterCodes[kLetterCount + 1] = "abcdefghijlkmonqprsutwvxyz{";

void ConvertSearchText(const WCHAR* typed) {
    uint8_t* out = AppState.SearchString;
    int n = 0;
    const int32_t base = AppState.font.FontAsciiBase;
    for (const WCHAR* c = typed; c && *c && n < kSearchStringMax; ++c) {
        const int32_t ch = *c;
        if (ch >= base && ch < base + kLetterCount) {
            out[n++] = static_cast<uint8_t>(ch - base + kLetterCodeFirst);
        } else if (ch >= kUnicodeAlef && ch < kUnicodeAlef + kLetterCount) {
            // A Hebrew letter from the desktop keyboard, whatever the
            // display font's letter base.
            out[n++] = static_cast<uint8_t>(ch - kUnicodeAlef + kLetterCodeFirst);
        } else if (ch == ' ' && c[1] == ' ') {
            continue;
        } else {
            out[n++] = static_cast<uint8_t>(ch & 0xFF);
        }
    }
    out[n] = 0;
}

const uint8_t* MatchBackward(const uint8_t* begin, const uint8_t* pattern, const uint8_t* position,
                             int32_t* length) {
    if (!begin || !pattern || !position || position < begin) return nullptr;
    const int32_t n = int32_t(strlen(reinterpret_cast<const char*>(pattern)));
    return MatchPart(begin, pattern, n, ProbeFor(pattern, n), position - begin, length);
}

uint16_t FindInText(const ArticleText* text, uint16_t start, int32_t* length) {
    bool failed = false;
    return FindInTextOf(text, TextLength(text), start, length, &failed);
}

uint16_t SearchStartOffset(const TextView* view) {
    if (!view || !view->lines) return 0;
    // The top line's entry: an entry followed by a blank line counts twice.
    const LineEntry* e = view->lines;
    int32_t count = view->topLine;
    while (e->style != 0 && count > 0) {
        count -= (e->style & kStyleSpaceAfter) ? 2 : 1;
        ++e;
    }
    const uint32_t c = e->offset;
    const uint32_t d = e->length;
    const uint16_t lineEnd = static_cast<uint16_t>(c + d - 1);
    if (view->hitEnd == 0) return lineEnd;
    if ((view->hitEnd < c || view->hitEnd > c + d) && view->topLine < view->largestTopLine)
        return lineEnd;
    if (view->hitStart == c) {
        const LineEntry& after = e->style != 0 ? e[1] : e[0];
        return static_cast<uint16_t>(after.offset + after.length);
    }
    return static_cast<uint16_t>(view->hitStart - 1);
}

int SearchAgain(HWND owner) {
    if (AppState.SearchString[0] == 0) return 0;
    TextView* view = AppState.view;
    if (!view) return 0;
    bool failed = false;
    int32_t m = 0;

    if (view->text) {
        const uint16_t r =
            FindInTextOf(view->text, view->textLength, SearchStartOffset(view), &m, &failed);
        if (r) return ShowHit(view, r, m);
        if (failed) return 0;
    }

    // The following articles in number order, 56 wrapping to 1; a current
    // article outside the volume lets every article be searched once.
    const uint16_t current = AppState.Lesson;
    const bool inVolume = current >= kFirstArticle && current <= kArticleCount;
    for (int k = 1; k <= kArticleCount; ++k) {
        const uint16_t n =
            static_cast<uint16_t>(inVolume ? (current - 1 + k) % kArticleCount + 1 : k);
        if (n == current) break;
        // The decoded articles are kept: a search that finds nothing reads
        // them all, every time.
        uint32_t length = 0;
        const ArticleText* kept = CachedBookText(n, &length, nullptr);
        if (!kept) continue;
        const uint16_t r = FindInTextOf(kept, length, 0, &m, &failed);
        if (!r) {
            if (failed) return 0;
            continue;
        }
        // The view takes a copy of its own in every case; one it cannot lay
        // out is released by it and the search goes on.
        auto* text = static_cast<ArticleText*>(malloc(size_t{length} + kTextPadding));
        if (!text) continue;
        memcpy(text, kept, length);
        memset(text + length, 0, kTextPadding);
        if (SetViewText(view, text, 1) != kViewOk) continue;
        MakeArticleCurrent(n, true);
        return ShowHit(view, r, m);
    }

    if (view->text) {
        const uint16_t r = FindInTextOf(view->text, view->textLength, 0, &m, &failed);
        if (r) return ShowHit(view, r, m);
        if (failed) return 0;
    }

    MessageBoxW(owner, LoadUiString(IDS_NOT_FOUND, u"Not Found!").text,
                LoadUiString(IDS_PROGRAM_NAME, u"Velmora").text, MB_OK);
    return 0;
}
