// SPDX-License-Identifier: MIT
// Verse references of the volume's four books: reading one typed in
// Hebrew or English ("Exodus 20:2-3", "שמות כ ב-ג", "וארא") and writing
// one back, as a citation in the volume's style ("(שמות כ, ב–ג)") or in
// English ("Exodus 20:2–3").
//
// What the parser takes, after it drops vowel points, cantillation marks
// and direction marks:
//   - the book by name or abbreviation in either language (Exodus, Ex,
//     Exod, שמות; Esther, Est, אסתר; Ruth, רות; Song of Songs, Song,
//     Canticles, שיר השירים, שה"ש), or a weekly portion of Exodus (וארא,
//     Va'era, פרשת בא ...), which means the portion's first verse;
//   - then nothing (the whole book), a chapter (the whole chapter), or a
//     chapter and a verse, in digits or Hebrew numerals (with or without
//     geresh and gershayim), apart by a space, ":" or ",";
//   - then optionally a dash (-, –, —, ־) and the last verse: a verse of
//     the same chapter, or a chapter and a verse ("כ:ב–כא:ג"); after a
//     chapter alone, the last chapter.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum VolumeBook : uint8_t {
    kVolumeBookNone = 0,
    kVolumeExodus = 1,
    kVolumeEsther = 2,
    kVolumeRuth = 3,
    kVolumeSong = 4,
};
constexpr int kVolumeBookCount = 4;

// One verse: chapter and verse from 1.
struct VerseRef {
    VolumeBook book;
    uint8_t chapter;
    uint8_t verse;
};

constexpr bool operator==(const VerseRef& a, const VerseRef& b) {
    return a.book == b.book && a.chapter == b.chapter && a.verse == b.verse;
}
// Order within the volume: by book, then chapter, then verse.
constexpr bool operator<(const VerseRef& a, const VerseRef& b) {
    if (a.book != b.book) return a.book < b.book;
    if (a.chapter != b.chapter) return a.chapter < b.chapter;
    return a.verse < b.verse;
}

// The verses from `first` to `last` of one book, both included.
struct ReferenceRange {
    VerseRef first;
    VerseRef last;
};

enum ReferenceError : uint8_t {
    kReferenceOk = 0,
    kReferenceEmpty,        // nothing but spaces
    kReferenceUnknownBook,  // no book or portion of the volume
    kReferenceMalformed,    // the numbers or their separators cannot be read
    kReferenceNoChapter,    // the book has no such chapter
    kReferenceNoVerse,      // the chapter has no such verse
    kReferenceBackwards,    // the range ends before it starts
};

// Which language a reference is written in, and its numbers.
enum ReferenceLanguage : uint8_t { kReferenceHebrew, kReferenceEnglish };
enum ReferenceNumerals : uint8_t { kNumeralsHebrew, kNumeralsDigits };

// Chapters of a book (0 for kVolumeBookNone) and verses of a chapter (0 when the
// book has no such chapter).
int ChapterCount(VolumeBook book);
int VerseCount(VolumeBook book, int chapter);

// Reads `text`; on success fills *range with a range that exists in the
// volume. On failure *range is untouched.
ReferenceError ParseReference(std::u16string_view text, ReferenceRange* range);
ReferenceError ParseReferenceUtf8(std::string_view text, ReferenceRange* range);

// "שמות כ, ב–ג" / "Exodus 20:2–3" (one verse: "שמות כ, ב"; across chapters
// "שמות כ, ב–כא, ג" / "Exodus 20:2–21:3"). Every form parses back.
std::u16string FormatReference(const ReferenceRange& range, ReferenceLanguage language,
                               ReferenceNumerals numerals);

// The citation line: the Hebrew reference in Hebrew numerals in
// parentheses, "(שמות כ, ב–ג)".
std::u16string FormatCitation(const ReferenceRange& range);

// A number as Hebrew letters without geresh ("טו" for 15, "כא" for 21).
std::u16string FormatHebrewNumeral(int number);

// The value of a Hebrew numeral ("כא", "כ״א", "טו"); 0 when `text` is
// not one.
int ReadHebrewNumeral(std::u16string_view text);

// The book's name: "שמות" / "Exodus".
const char16_t* BookName(VolumeBook book, ReferenceLanguage language);

// A sentence saying why a reference was refused, in the given language.
const char16_t* ReferenceErrorText(ReferenceError error, ReferenceLanguage language);
