// SPDX-License-Identifier: MIT
// The reference of a record in an article: its book, chapter and verse,
// as the volume's verse table finds them in the article, and written as a
// Hebrew reader cites it ("שמות ו, יא") or in English ("Exodus 6:11"). A
// small face for the search's lists over content/reference.h and
// content/verses.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/reference.h"
#include "content/verses.h"
#include "platform/api/windows.h"

// The books of the volume (VerseReference.book), as content/reference.h
// numbers them.
using ReferenceBook = VolumeBook;
constexpr ReferenceBook kBookNone = kVolumeBookNone;  // the record is no verse
constexpr ReferenceBook kBookExodus = kVolumeExodus;
constexpr ReferenceBook kBookEsther = kVolumeEsther;
constexpr ReferenceBook kBookRuth = kVolumeRuth;
constexpr ReferenceBook kBookSong = kVolumeSong;

struct VerseReference {
    ReferenceBook book;
    uint16_t chapter;
    uint16_t verse;
};

// The reference of the record that starts at `record` (the offset of its
// style byte) of the `length`-byte article text. A record that is not a
// labelled verse of a book gets kBookNone.
VerseReference FindVerseReference(const uint8_t* text, uint32_t length, uint16_t record);

// The same from the article's verse list (ListVerses), for code that asks
// about many records of one article: the list is made once.
VerseReference FindVerseReference(const std::vector<VerseRecord>& verses, uint16_t record);

// The book an article's subtitle names, kBookNone for an article of no
// book (the title page, the help, the contents).
ReferenceBook ArticleBook(const uint8_t* text, uint32_t length);
// The same from the article's verses already listed (ListVerses).
ReferenceBook ArticleBook(const std::vector<VerseRecord>& verses);

// "שמות ו, יא" (Hebrew numerals, no geresh) and "Exodus 6:11"; empty for
// kBookNone.
std::u16string HebrewReference(const VerseReference& reference);
std::string EnglishReference(const VerseReference& reference);

struct TextRecord;

// The record's string in reading order, Hebrew letters as Unicode ones.
std::u16string RecordReadingOrder(const uint8_t* text, const TextRecord& r);
