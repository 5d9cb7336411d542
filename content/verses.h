// SPDX-License-Identifier: MIT
// Where the verses stand in the articles. An article of verses names its
// book and first chapter in its subtitle ("שמות ו:ב - ז:כט"), marks each
// later chapter with a title ("פרק ז"), and gives each verse a paragraph
// of its own labelled with the verse's number.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/reference.h"

// One verse paragraph of an article: its verse and its record's bounds.
struct VerseRecord {
    VerseRef verse;
    uint16_t offset;  // of the record's style byte
    uint16_t next;    // of the record after it
};

// The verse paragraphs of a `length`-byte article text in order; none for
// an article without a subtitle naming a book (the title page, the
// contents, the reading guide).
std::vector<VerseRecord> ListVerses(const uint8_t* text, uint32_t length);

// The verse whose record starts at or encloses `offset`; false when the
// offset is outside every verse.
bool VerseAt(const std::vector<VerseRecord>& verses, uint32_t offset, VerseRecord* record);

struct VersePlace {
    uint16_t article;
    uint16_t offset;  // of the verse's record in the article's text
};

// Where the volume has `verse`; false when it has none. The first call
// reads every article once.
bool FindVerse(const VerseRef& verse, VersePlace* place);

// A record's string in reading order: Hebrew letters as U+05D0..U+05EA,
// other bytes as themselves.
std::u16string ReadingText(const uint8_t* bytes, uint16_t length, bool hebrew);
