// SPDX-License-Identifier: MIT
// Internal to index/: what the files of the index view (the index text,
// its layout, painting and input) share.
#pragma once
#include <cstdint>

#include "index/indexview.h"

// One record of an index text, as read in place.
struct IndexRecord {
    uint16_t code;
    uint8_t style;
    uint8_t level;
    uint32_t textPos;  // first byte of the text
    uint32_t textLen;  // bytes before its 0 (or before the end of the block)
    uint32_t next;     // start of the following record
};

// Reads the record at `pos`. False at the end record (style 0) and where the
// block ends before a whole header. Never reads at or past `limit`.
bool ReadIndexRecord(const uint8_t* bytes, uint32_t limit, uint32_t pos, IndexRecord* r);
// The end of the laid-out part of an index text.
uint32_t IndexLimit(const IndexText* text);

// The letter base of the shared display conversion, set around measuring
// and drawing of index text and put back afterwards.
// Returns the base it replaces.
int32_t SwapLetterBase(int32_t base);

inline bool IsShown(const IndexLine& line) { return (line.flags & kIndexShown) != 0; }
bool HasLines(const IndexView* view);
// The first line to paint: the one after `topRow` shown lines.
uint32_t FirstPaintedLine(const IndexView* view);
