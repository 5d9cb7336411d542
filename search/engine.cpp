// SPDX-License-Identifier: MIT
// The pattern search: conversion of the typed text, backward matching with
// the wildcards '?' and '*', the search of one article text and the search
// over the whole volume with the display of its hit.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/notify.h"
#include "app/stop.h"
#include "app/uistring.h"
#include "calendar/thisweek.h"
#include "content/book.h"
#include "content/records.h"
#include "content/textcache.h"
#include "index/history.h"
#include "index/navigation.h"
#include "search/fold.h"
#include "search/hitlist.h"
#include "search/match.h"
#include "search/options.h"
#include "search/query.h"
#include "search/search.h"

namespace {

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

// FindInText on a text whose length is known, for a prepared query.
// *failed is set when the span list could not be built.
uint16_t FindQueryInText(const SearchQuery& query, const ArticleText* text, uint32_t textLength,
                         uint16_t start, int32_t* length, bool* failed) {
    if (!text || query.length == 0) return 0;  // no search
    SpanBlock* blocks = nullptr;
    ParagraphSpan* spans = BuildSpans(text, textLength, &blocks, failed);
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
        const bool hebrew = (span->start[0] & kStyleHebrew) != 0;
        found = MatchInRecord(query, begin, int32_t(span->end - begin), int32_t(scan - begin),
                              hebrew, length);
    }
    ReleaseSpans(blocks);
    return found ? static_cast<uint16_t>(found - text) : 0;
}

uint16_t FindInTextOf(const ArticleText* text, uint32_t textLength, uint16_t start, int32_t* length,
                      bool* failed) {
    SearchQuery query;
    if (PrepareQuery(AppState.SearchString, SearchOptions.Match,
                     QueryScript(SearchOptions.typedScript), &query) != QueryStatus::kReady)
        return 0;
    return FindQueryInText(query, text, textLength, start, length, failed);
}

// Display lines kept free at the page's bottom for the heading banner when
// a hit is placed below the top line.
constexpr int32_t kBannerLines = 3;

// True when no 0 byte (the end of a record) lies between the two offsets.
bool SameRecord(const uint8_t* text, uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return memchr(text + a, 0, b - a) == nullptr;
}

// The display line of the first entry that holds `offset`, and in *first
// the display line of the first entry of the same record (its first line on
// the page); -1 when no entry holds the offset.
int32_t LinesOfHit(const TextView* view, uint16_t offset, int32_t* first) {
    int32_t line = 0, recordLine = 0;
    for (const LineEntry* e = view->lines; e->style != 0; ++e) {
        if (e == view->lines || !SameRecord(view->text, e[-1].offset, e->offset)) recordLine = line;
        if (e->offset <= offset && offset <= uint32_t(e->offset) + e->length) {
            *first = recordLine;
            return line;
        }
        line += (e->style & kStyleSpaceAfter) ? 2 : 1;
    }
    return -1;
}

// Where ShowHit put the page, so that the next Search Again continues after
// a hit it placed below the top line.
struct Placement {
    const TextView* view;
    uint16_t topLine;
    uint16_t hitStart;
    uint16_t hitEnd;
};
Placement Placed;

// Brings the hit at offset r (its last byte) with length m onto the page:
// the line that holds it at the top as before, or, when the record's first
// line fits on the page with it (above the banner's room), that line at
// the top, so that a verse is read from its start.
int ShowHit(TextView* view, uint16_t r, int32_t m) {
    ScrollToOffset(view, r);
    int32_t first = 0;
    const int32_t line = LinesOfHit(view, r, &first);
    const int32_t room = view->linesPerPage - kBannerLines;
    if (line >= 0 && first < line && line - first < room && first <= view->largestTopLine)
        view->topLine = static_cast<uint16_t>(first);
    RepaintView(nullptr, kPaintAll);
    view->hitStart = static_cast<uint16_t>(r - m + 1);
    view->hitEnd = static_cast<uint16_t>(r + 1);
    Placed = Placement{view, view->topLine, view->hitStart, view->hitEnd};
    view->viewFlags &= ~kViewSelection;
    PaintPage(view, 1);
    NotifyArticleChanged(AppState.mainWindow);
    PaintHeadingBanner(view);
    return 1;
}

// Hands a copy of the kept text of article n to the view and makes n the
// current article, as a hit in another article does; false when the view
// cannot take it. It is a jump: the history notes the page left.
bool OpenHitArticle(TextView* view, uint16_t n, const uint8_t* kept, uint32_t length) {
    auto* text = static_cast<ArticleText*>(malloc(size_t{length} + kTextPadding));
    if (!text) return false;
    memcpy(text, kept, length);
    memset(text + length, 0, kTextPadding);
    const HistoryPlace left{AppState.Lesson, view->topLine};
    const bool shown = view->text != nullptr;
    if (SetViewText(view, text, 1) != kViewOk) return false;
    MakeArticleCurrent(n, true);
    if (shown) NoteJumpFrom(left);
    return true;
}

}  // namespace

int ShowHitInArticle(uint16_t article, uint16_t last, int32_t length) {
    TextView* view = AppState.view;
    if (!view) return 0;
    if (article != AppState.Lesson || !view->text) {
        uint32_t size = 0;
        const ArticleText* kept = CachedBookText(article, &size, nullptr);
        if (!kept || !OpenHitArticle(view, article, kept, size)) return 0;
    }
    return ShowHit(view, last, length);
}

const char KeyLetterCodes[kLetterCount + 1] = "abcdefghijlkmonqprsutwvxyz{";

int ConvertTypedText(const WCHAR* typed, uint8_t* out, int room) {
    int n = 0;
    const int32_t base = AppState.font.FontAsciiBase;
    for (const WCHAR* c = typed; c && *c && n < room; ++c) {
        const int32_t ch = *c;
        if (IsHebrewMark(uint32_t(ch))) continue;  // points and accents are not matched
        if (ch >= base && ch < base + kLetterCount) {
            out[n++] = static_cast<uint8_t>(ch - base + kLetterCodeFirst);
        } else if (ch >= kUnicodeAlef && ch < kUnicodeAlef + kLetterCount) {
            // A Hebrew letter from the desktop keyboard, whatever the
            // display font's letter base.
            out[n++] = static_cast<uint8_t>(ch - kUnicodeAlef + kLetterCodeFirst);
        } else if (ch == kUnicodeMaqaf) {
            out[n++] = '-';  // the text stores the maqaf as a hyphen
        } else if (ch == kUnicodeSofPasuq) {
            out[n++] = ':';  // and the sof pasuq as a colon
        } else if (ch == ' ' && n > 0 && out[n - 1] == ' ') {
            continue;
        } else {
            out[n++] = static_cast<uint8_t>(ch & 0xFF);
        }
    }
    out[n] = 0;
    return n;
}

QueryScript ScriptOfTyped(const WCHAR* typed) {
    bool hebrew = false, latin = false;
    const int32_t base = AppState.font.FontAsciiBase;
    for (const WCHAR* c = typed; c && *c; ++c) {
        const int32_t ch = *c;
        const bool letterOfBase = ch >= base && ch < base + kLetterCount;
        if (base != kLetterBaseAscii && letterOfBase) hebrew = true;
        if (ch >= kUnicodeAlef && ch < kUnicodeAlef + kLetterCount) hebrew = true;
        if (base != kLetterBaseAscii && !letterOfBase &&
            ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')))
            latin = true;
    }
    return hebrew == latin ? QueryScript::kAny
           : hebrew        ? QueryScript::kHebrew
                           : QueryScript::kLatin;
}

void ConvertSearchText(const WCHAR* typed) {
    ConvertTypedText(typed, AppState.SearchString, kSearchStringMax);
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
    const uint16_t lineEnd = static_cast<uint16_t>(e->offset + e->length - 1);
    // A hit that the search placed below the top line, the page unmoved
    // since: go on from it as from a hit on the top line.
    if (view->hitEnd != 0 && Placed.view == view && Placed.topLine == view->topLine &&
        Placed.hitStart == view->hitStart && Placed.hitEnd == view->hitEnd) {
        while (e->style != 0 &&
               !(e->offset <= view->hitStart && view->hitStart <= uint32_t(e->offset) + e->length))
            ++e;
        if (e->style == 0) return lineEnd;
        if (view->hitStart != e->offset) return static_cast<uint16_t>(view->hitStart - 1);
        return static_cast<uint16_t>(e[1].offset + e[1].length);
    }
    const uint32_t c = e->offset;
    const uint32_t d = e->length;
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
    // After a hit opened from the list of Find All, the list's next hit.
    if (StepListedHit(1)) return 1;
    SearchQuery query;
    if (PrepareQuery(AppState.SearchString, SearchOptions.Match,
                     QueryScript(SearchOptions.typedScript),
                     &query) == QueryStatus::kWildcardsOnly) {
        MessageBoxW(owner,
                    LoadUiString(IDS_WILDCARDS_ONLY,
                                 u"The search string needs a letter besides the wildcards.")
                        .text,
                    LoadUiString(IDS_PROGRAM_NAME, u"Velmora").text, MB_OK);
        return 0;
    }
    bool failed = false;
    int32_t m = 0;

    if (view->text) {
        const uint16_t r = FindQueryInText(query, view->text, view->textLength,
                                           SearchStartOffset(view), &m, &failed);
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
        const uint16_t r = FindQueryInText(query, kept, length, 0, &m, &failed);
        if (!r) {
            if (failed) return 0;
            continue;
        }
        // The view takes a copy of its own; one it cannot lay out is
        // released by it and the search goes on.
        if (OpenHitArticle(view, n, kept, length)) return ShowHit(view, r, m);
    }

    if (view->text) {
        const uint16_t r = FindQueryInText(query, view->text, view->textLength, 0, &m, &failed);
        if (r) return ShowHit(view, r, m);
        if (failed) return 0;
    }

    MessageBoxW(owner, LoadUiString(IDS_NOT_FOUND, u"Not Found!").text,
                LoadUiString(IDS_PROGRAM_NAME, u"Velmora").text, MB_OK);
    return 0;
}
