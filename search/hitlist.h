// SPDX-License-Identifier: MIT
// The list of every hit that Find All made: its rows as the search dialog
// shows them (the reference, the verse with the hit marked), and stepping
// through it once a hit from it is shown, forward with Search Again and
// back with Previous Hit.
#pragma once
#include <cstdint>
#include <string>

#include "search/findall.h"
#include "search/options.h"

struct HitList {
    SearchHit* hits;  // from AllocateOrQuit; none when empty
    int count;
    int capacity;
    int current;  // the hit shown from the list, -1 before one is
    // What the list was made for: Search Again steps through it only while
    // the search string and the options are still these.
    uint8_t pattern[kQueryMax + 1];
    uint32_t match;
};

extern HitList FoundHits;

// The articles a scope covers around `current`: every article, those of
// its book (an article of no book alone), or itself.
void ScopeArticles(SearchScope scope, uint16_t current, uint16_t* first, uint16_t* last);

// Replaces the list with every hit of the search string (AppState's, with
// the options of SearchOptions) in the scope; returns the count, or -1 when
// the string is refused (wildcards alone). An empty string empties it.
int MakeHitList();

// Forgets the list.
void ClearHitList();

// The row of hit `index`: the Hebrew reference ("שמות ו, יא"), or the
// article's number for text outside verses, then the record's text in
// reading order with the hit between « and » (from a few words before the
// hit, after "…", when the hit stands far into it).
std::u16string HitRow(int index);

// True when the list was made for the search string and options in force
// and a hit from it is shown, so that Search Again steps through it.
bool HitListInUse();

// Shows hit `index` of the list as a search hit (its article made current
// when it is another) and remembers it as the current one; 1 when shown.
int ShowListedHit(int index);

// The hit after (+1) or before (-1) the current one, wrapping; 0 when the
// list is not in use.
int StepListedHit(int delta);
