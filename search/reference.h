// SPDX-License-Identifier: MIT
// The reference of a record in an article: its book, chapter and verse,
// read from the article itself (the book and first chapter from the
// subtitle, later chapters from their "פרק" headings, the verse from the
// record's label), and written as a Hebrew reader cites it ("שמות ו, יא")
// or in English ("Exodus 6:11").
#pragma once
#include <cstdint>
#include <string>

#include "platform/api/windows.h"

// The books of the volume (VerseReference.book).
enum ReferenceBook : uint8_t {
    kBookNone = 0,  // the record is no verse
    kBookExodus,
    kBookEsther,
    kBookRuth,
    kBookSong,
};

struct VerseReference {
    ReferenceBook book;
    uint16_t chapter;
    uint16_t verse;
};

// The reference of the record that starts at `record` (the offset of its
// style byte) of the `length`-byte article text. A record that is not a
// labelled verse of a book gets kBookNone.
VerseReference FindVerseReference(const uint8_t* text, uint32_t length, uint16_t record);

// The book an article's subtitle names, kBookNone for an article of no
// book (the title page, the help, the contents).
ReferenceBook ArticleBook(const uint8_t* text, uint32_t length);

// "שמות ו, יא" (Hebrew numerals, no geresh) and "Exodus 6:11"; empty for
// kBookNone.
std::u16string HebrewReference(const VerseReference& reference);
std::string EnglishReference(const VerseReference& reference);

struct TextRecord;

// The record's string in reading order: a Hebrew record's stored bytes
// turned round with Unicode letters, a Latin one as stored. (Hebrew
// records with Latin runs inside are not told apart.)
std::u16string RecordReadingOrder(const uint8_t* text, const TextRecord& r);

// The value of a Hebrew numeral in letters (U+05D0 to U+05EA, finals
// counted as their letters); 0 when a unit is no letter.
int HebrewNumeralValue(const std::u16string& numeral);
