// SPDX-License-Identifier: MIT
// A search string made ready for matching, with the matching options a
// Hebrew reader expects: whole words, the one-letter prefixes before a
// word, final and non-final letters alike, and the maqaf read as a space.
//
// A star at either end of the string matches any run, the empty one too,
// so it adds nothing to a match and is dropped; what remains is matched by
// the backward matcher. A string of wildcards alone matches everywhere and
// is refused.
#pragma once
#include <cstdint>

#include "search/match.h"

// Matching options, a bit each (SearchOptions.Match).
enum SearchMatchFlag : uint32_t {
    kMatchWholeWord = 0x1,   // the match is a word of its own
    kMatchPrefixes = 0x2,    // a whole word, which may follow the letters of kPrefixLetters
    kMatchFinals = 0x4,      // a final letter and its non-final form are one letter
    kMatchMaqafSpace = 0x8,  // the maqaf is matched as a space
};

// The letter codes of the prefixes ו ה ב כ ל מ ש, which may stand in any
// combination before a word when kMatchPrefixes is set.
extern const char kPrefixLetters[];

// The longest search string a query holds (the command line is not held
// to the dialog's 33 bytes).
constexpr int kQueryMax = 255;

// The records a query is matched in: the letter code shares its bytes with
// the Latin small letters, so a string typed in one script is matched only
// in the records of that script when the caller knows which it was.
enum class QueryScript : uint8_t {
    kAny,     // every record (a stored string whose typing is not known)
    kHebrew,  // records of the Hebrew style
    kLatin,   // the other records
};

// What PrepareQuery made of a string.
enum class QueryStatus {
    kReady,          // there is something to match
    kEmpty,          // nothing was typed: no search
    kWildcardsOnly,  // only '?' and '*': refused
};

struct SearchQuery {
    uint32_t match;  // SearchMatchFlag bits
    QueryScript script;
    // The pattern for Latin records as it was typed (without the end
    // stars) and for Hebrew records with the letters folded as the options
    // say; each with its probe.
    uint8_t plain[kQueryMax + 1];
    uint8_t folded[kQueryMax + 1];
    int32_t length;
    Probe plainProbe;
    Probe foldedProbe;
};

// Makes `query` from the 0-terminated stored-order string (at most
// kQueryMax bytes are taken), the SearchMatchFlag bits and the script it
// was typed in.
QueryStatus PrepareQuery(const uint8_t* pattern, uint32_t match, QueryScript script,
                         SearchQuery* query);

// The byte a record's byte is matched as: the non-final form of a final
// letter with kMatchFinals, a space for the maqaf with kMatchMaqafSpace.
uint8_t FoldedByte(uint8_t byte, uint32_t match);

// The highest match ending at index `at` or below of the record text
// [begin, begin + count) (its stored bytes; `hebrew` for a record of the
// Hebrew style, stored in reverse reading order). Returns its last byte and
// its length in *length, or none.
const uint8_t* MatchInRecord(const SearchQuery& query, const uint8_t* begin, int32_t count,
                             int32_t at, bool hebrew, int32_t* length);
