// SPDX-License-Identifier: MIT
// An article's marked text: each verse with its vowel points and
// cantillation accents, in reading order, from the volume's resource of
// its own beside the article (see app/volume.h). The consonantal article
// stays what the page, the positions and the settings count on; the
// marked verses stand in for its verse records when the page shows marks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/marks.h"

struct MarkedText {
    std::vector<std::u16string> verses;  // one for each verse record, in order
};

// Loads article `number`'s marked text. False (out emptied) when the volume
// has none for it or the resource is damaged (malformed UTF-8).
bool LoadMarkedText(uint16_t number, MarkedText* out);

// The index among the article's verse records of the verse record at
// `offset`, or -1 when the record there is not a verse.
int32_t VerseIndexAt(const uint8_t* text, uint32_t offset);

// The marked verse as `mode` shows it: kAll as stored; kPoints without the
// accents (U+0591..U+05AF) and the paseq (U+05C0, with the space before
// it); kNone without any mark, maqaf as "-" and sof pasuq as ":", which
// gives the consonantal verse.
std::u16string VerseForMode(const std::u16string& marked, MarksMode mode);

// True for a character drawn over or under its letter (points and accents).
constexpr bool IsCombiningMark(char16_t c) {
    return (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 || c == 0x05C2 ||
           c == 0x05C4 || c == 0x05C5 || c == 0x05C7;
}
