// SPDX-License-Identifier: MIT
// `velmora --search PATTERN`: every verse (or paragraph outside verses)
// that holds a hit, in volume order, as "reference<TAB>text in reading
// order"; the exit status says whether anything was found, as grep's does.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Exit statuses of RunSearchCommand.
enum SearchCommandStatus : int {
    kSearchFound = 0,
    kSearchNothing = 1,
    kSearchBadPattern = 2,  // also a failed write
};

// Searches the volume for `pattern` (typed in reading order) with
// the SearchMatchFlag bits `match`; lines go to `out`, the reason of a bad
// pattern to `err`.
int RunSearchCommand(const std::u16string& pattern, uint32_t match, FILE* out, FILE* err);
