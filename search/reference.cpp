// SPDX-License-Identifier: MIT
// References of verses (see reference.h), read and written by the
// volume's own reference and verse tables.
#include "search/reference.h"

#include <vector>

#include "app/letters.h"
#include "content/records.h"
#include "content/reference.h"
#include "content/verses.h"

namespace {

ReferenceRange OneVerse(const VerseReference& reference) {
    const VerseRef verse{VolumeBook(reference.book), uint8_t(reference.chapter),
                         uint8_t(reference.verse)};
    return ReferenceRange{verse, verse};
}

}  // namespace

std::u16string RecordReadingOrder(const uint8_t* text, const TextRecord& r) {
    const uint8_t* bytes = text + r.textOffset;
    const bool hebrew = (r.style & kStyleHebrew) != 0;
    // A Hebrew record of letters, spaces and punctuation reads as its
    // bytes turned round, brackets turned with them; only one with Latin
    // capitals or digits needs the bidirectional algorithm, which costs
    // far more and would slow the lists of many hits.
    bool plain = hebrew;
    for (uint16_t i = 0; plain && i < r.textLength; ++i)
        plain = !((bytes[i] >= 'A' && bytes[i] <= 'Z') || (bytes[i] >= '0' && bytes[i] <= '9'));
    if (!plain) return ReadingText(bytes, r.textLength, hebrew);
    std::u16string out(r.textLength, u' ');
    for (uint16_t i = 0; i < r.textLength; ++i) {
        const uint8_t b = bytes[r.textLength - 1 - i];
        char16_t c = b >= kLetterCodeFirst && b <= kLetterCodeLast
                         ? char16_t(kUnicodeAlef + (b - kLetterCodeFirst))
                         : char16_t(b);
        static const char16_t kPairs[] = u"()[]{}";
        for (int k = 0; k < 6; ++k)
            if (c == kPairs[k]) {
                c = kPairs[k ^ 1];
                break;
            }
        out[i] = c;
    }
    return out;
}

ReferenceBook ArticleBook(const uint8_t* text, uint32_t length) {
    const std::vector<VerseRecord> verses = ListVerses(text, length);
    return verses.empty() ? kBookNone : ReferenceBook(verses.front().verse.book);
}

VerseReference FindVerseReference(const uint8_t* text, uint32_t length, uint16_t record) {
    VerseRecord v;
    if (!VerseAt(ListVerses(text, length), record, &v) || v.offset != record)
        return VerseReference{kBookNone, 0, 0};
    return VerseReference{ReferenceBook(v.verse.book), v.verse.chapter, v.verse.verse};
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
