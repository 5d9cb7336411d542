// SPDX-License-Identifier: MIT
// The backward matcher shared by the search of one text and the search with
// options: the pattern's last byte is looked for first, the rest compared
// from there backwards, '?' taking any one byte and '*' the shortest run.
#pragma once
#include <cstddef>
#include <cstdint>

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

Probe ProbeFor(const uint8_t* pattern, int32_t n);

// MatchBackward on the first n bytes of `pattern` (which need not be
// 0-terminated; `probe` is ProbeFor that part), the text being indexed
// from `begin` and the scan starting at index `at`. An empty part stands
// for the 0 byte.
const uint8_t* MatchPart(const uint8_t* begin, const uint8_t* pattern, int32_t n,
                         const Probe& probe, ptrdiff_t at, int32_t* length);
