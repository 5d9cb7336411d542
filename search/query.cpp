// SPDX-License-Identifier: MIT
// Search strings made ready for matching, and matching one record with the
// options (see query.h).
#include "search/query.h"

#include <cstring>

#include "app/letters.h"

// ו ה ב כ ל מ ש in the letter code.
const char kPrefixLetters[] = "feblmoz";

namespace {

// The stored maqaf and the letter codes of the final forms, each one above
// the code of its non-final form (ך כ, ם מ, ן נ, ף פ, ץ צ).
constexpr uint8_t kMaqaf = '-';
constexpr uint8_t kFinalLetters[] = {'k', 'n', 'p', 't', 'v'};

bool IsFinalLetter(uint8_t byte) {
    for (uint8_t f : kFinalLetters)
        if (byte == f) return true;
    return false;
}

// Letters, digits and the letter code make words; spaces, punctuation and
// the maqaf end them.
bool IsWordByte(uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= kLetterCodeFirst && byte <= kLetterCodeLast) || byte >= 0x80;
}

bool IsPrefixLetter(uint8_t byte) { return byte != 0 && strchr(kPrefixLetters, byte) != nullptr; }

// True when the match [first, last] (indices into the record) stands as
// the options want it: a word of its own, or one whose letters before it
// in reading order are prefixes. In a Hebrew record reading order runs
// from the higher index down.
bool StandsAsWord(const uint8_t* begin, int32_t count, int32_t first, int32_t last, bool hebrew,
                  uint32_t match) {
    if (!(match & (kMatchWholeWord | kMatchPrefixes))) return true;
    const int32_t before = hebrew ? last + 1 : first - 1;  // reading order
    const int32_t after = hebrew ? first - 1 : last + 1;
    const int32_t step = hebrew ? 1 : -1;
    auto wordAt = [&](int32_t i) { return i >= 0 && i < count && IsWordByte(begin[i]); };
    if (wordAt(after)) return false;
    if (!wordAt(before)) return true;
    if (!(match & kMatchPrefixes) || !hebrew) return false;
    for (int32_t i = before; wordAt(i); i += step)
        if (!IsPrefixLetter(begin[i])) return false;
    return true;
}

// The folded copy of one Hebrew record (texts are addressed by 16-bit
// offsets, so a record never holds more bytes than this).
uint8_t FoldedRecord[65536];

}  // namespace

uint8_t FoldedByte(uint8_t byte, uint32_t match) {
    if ((match & kMatchFinals) && IsFinalLetter(byte)) return static_cast<uint8_t>(byte + 1);
    if ((match & kMatchMaqafSpace) && byte == kMaqaf) return ' ';
    return byte;
}

QueryStatus PrepareQuery(const uint8_t* pattern, uint32_t match, QueryScript script,
                         SearchQuery* query) {
    memset(query, 0, sizeof *query);
    query->match = match;
    query->script = script;
    if (!pattern || pattern[0] == 0) return QueryStatus::kEmpty;
    int32_t first = 0;
    int32_t end = int32_t(strnlen(reinterpret_cast<const char*>(pattern), kQueryMax));
    while (first < end && pattern[first] == kAnyRun) ++first;
    while (end > first && pattern[end - 1] == kAnyRun) --end;
    bool literal = false;
    for (int32_t i = first; i < end; ++i)
        literal |= pattern[i] != kAnyByte && pattern[i] != kAnyRun;
    if (!literal) return QueryStatus::kWildcardsOnly;
    query->length = end - first;
    for (int32_t i = 0; i < query->length; ++i) {
        const uint8_t b = pattern[first + i];
        query->plain[i] = b;
        query->folded[i] = b == kAnyByte || b == kAnyRun ? b : FoldedByte(b, match);
    }
    query->plainProbe = ProbeFor(query->plain, query->length);
    query->foldedProbe = ProbeFor(query->folded, query->length);
    return QueryStatus::kReady;
}

const uint8_t* MatchInRecord(const SearchQuery& query, const uint8_t* begin, int32_t count,
                             int32_t at, bool hebrew, int32_t* length) {
    if (query.length == 0 || count <= 0 || at < 0) return nullptr;
    if (query.script == (hebrew ? QueryScript::kLatin : QueryScript::kHebrew)) return nullptr;
    if (at >= count) at = count - 1;
    const bool fold = hebrew && (query.match & (kMatchFinals | kMatchMaqafSpace));
    const uint8_t* pattern = hebrew ? query.folded : query.plain;
    const Probe& probe = hebrew ? query.foldedProbe : query.plainProbe;
    const uint8_t* text = begin;
    if (fold) {
        for (int32_t i = 0; i <= at; ++i) FoldedRecord[i] = FoldedByte(begin[i], query.match);
        text = FoldedRecord;
    }
    for (int32_t e = at; e >= 0; --e) {
        int32_t m = 0;
        const uint8_t* hit = MatchPart(text, pattern, query.length, probe, e, &m);
        if (!hit) return nullptr;
        e = int32_t(hit - text);
        if (StandsAsWord(begin, count, e - m + 1, e, hebrew, query.match)) {
            if (length) *length = m;
            return begin + e;
        }
    }
    return nullptr;
}
