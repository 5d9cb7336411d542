// SPDX-License-Identifier: MIT
// References of verses (see reference.h), read and written by the
// volume's own reference and verse tables.
#include "search/reference.h"

#include <vector>

#include "content/records.h"
#include "content/reference.h"
#include "content/verses.h"

namespace {

// Finds the verse reference of a record and writes it out in Hebrew or English, working from the
// article's verse list. The overloads that take raw text build that list on each call and hand it
// to the list overloads. A record that is no verse carries kBookNone, for which both writers
// return an empty string before OneVerse makes the range, a single verse being both its ends.
ReferenceRange OneVerse(const VerseReference& reference) {
    const VerseRef verse{reference.book, uint8_t(reference.chapter), uint8_t(reference.verse)};
    return ReferenceRange{verse, verse};
}

}  // namespace

std::u16string RecordReadingOrder(const uint8_t* text, const TextRecord& r) {
    return ReadingText(text + r.textOffset, r.textLength, (r.style & kStyleHebrew) != 0);
}

// The first listed verse decides the book for the whole article.
ReferenceBook ArticleBook(const std::vector<VerseRecord>& verses) {
    return verses.empty() ? kBookNone : verses.front().verse.book;
}

ReferenceBook ArticleBook(const uint8_t* text, uint32_t length) {
    return ArticleBook(ListVerses(text, length));
}

VerseReference FindVerseReference(const std::vector<VerseRecord>& verses, uint16_t record) {
    VerseRecord v;
    // A verse found at another offset is refused, so only the record that starts the verse gets
    // its reference.
    if (!VerseAt(verses, record, &v) || v.offset != record) return VerseReference{kBookNone, 0, 0};
    return VerseReference{v.verse.book, v.verse.chapter, v.verse.verse};
}

VerseReference FindVerseReference(const uint8_t* text, uint32_t length, uint16_t record) {
    return FindVerseReference(ListVerses(text, length), record);
}

std::u16string HebrewReference(const VerseReference& reference) {
    if (reference.book == kBookNone) return std::u16string();
    return FormatReference(OneVerse(reference), kReferenceHebrew, kNumeralsHebrew);
}

std::string EnglishReference(const VerseReference& reference) {
    if (reference.book == kBookNone) return std::string();
    // The English form is ASCII: book names and digits.
    const std::u16string wide =
        FormatReference(OneVerse(reference), kReferenceEnglish, kNumeralsDigits);
    return std::string(wide.begin(), wide.end());
}
