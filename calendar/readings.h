// SPDX-License-Identifier: MIT
// The readings of a day taken from the volume's books: the weekly portion
// and its additional reading on the Sabbath, Monday and Thursday, the
// festivals, the fasts and the three scrolls, by either schedule.
// docs/readings.md gives the customs and where they come from.
#pragma once
#include <cstdint>
#include <string>

#include "calendar/hebcal.h"
#include "content/reference.h"

enum class ReadingBook : uint8_t { Exodus, Esther, Ruth, SongOfSongs };

// The book as the volume's references name it.
VolumeBook VolumeBookOf(ReadingBook book);

// A run of verses, both ends included, in the volume's own numbering.
struct VerseRange {
    ReadingBook book;
    uint8_t fromChapter, fromVerse, toChapter, toVerse;
};

// What sets a day's reading apart from the weekly cycle.
enum class Occasion : uint8_t {
    None,
    Pesach,          // 15 Nisan to 21 (Israel) or 22 (outside Israel)
    Shavuot,         // 6 Sivan, and 7 Sivan outside Israel
    Sukkot,          // 15 to 21 Tishri
    Purim,           // 14 Adar (Adar II in a leap year)
    FastOfGedaliah,  // 3 Tishri, or 4 when the 3rd is a Sabbath
    TenthOfTevet,    // never on a Sabbath
    FastOfEsther,    // 13 Adar, or the Thursday before when it is a Sabbath
    SeventeenthOfTammuz,
    NinthOfAv,
};

enum class Schedule : uint8_t { OutsideIsrael, Israel };

// The festival or fast that the day is, by the schedule.
Occasion OccasionOf(AbsoluteDay day, Schedule schedule);

enum { kMaxDayRanges = 4 };

struct DayReadings {
    std::string name;  // in English: "Shemot", "Purim", "Pesach VII" ...
    int count = 0;     // ranges used, in reading order: the Torah, then the scroll
    VerseRange ranges[kMaxDayRanges];
};

// The day's readings from the volume; count 0 when it has none.
DayReadings ReadingsOfDay(AbsoluteDay day, Schedule schedule);

// The same verses as the volume's references hold them.
ReferenceRange ReferenceRangeOf(const VerseRange& range);

// "Exodus 17:8-17:16", the book's English name and both ends in full.
std::string FormatRange(const VerseRange& range);
// The ranges joined by "; ".
std::string FormatRanges(const DayReadings& readings);

// The article holding the verse, or 0 when the volume has no such verse.
uint16_t ArticleOfVerse(ReadingBook book, int chapter, int verse);
// Verses of a chapter of the book in the volume; 0 for no such chapter.
int VersesInChapter(ReadingBook book, int chapter);

// The range of an Exodus weekly portion (12 to 22, or -21 for 21 and 22
// together); false for a value outside the book.
bool PortionRange(int value, VerseRange* range);
// The Monday and Thursday reading of that portion.
bool WeekdayRange(int value, VerseRange* range);
// The divisions of a portion's Sabbath reading: the seven readers in turn,
// then the additional reader (maftir), who reads its last verses again.
enum { kAliyot = 8 };
// The eight ranges of an Exodus portion or of Vayakhel-Pekudei read
// together; false for a value outside the book.
bool PortionAliyot(int value, VerseRange aliyot[kAliyot]);

enum class NameScript : uint8_t { Latin, Hebrew };
// "First" ... "Seventh", "Maftir"; in Hebrew ראשון ... שביעי, מפטיר.
const char* AliyahName(int index, NameScript script);
// The name of a schedule value: a portion 0 to 53, or -k for portions k and
// k + 1 together ("Ki Tisa", "Vayakhel-Pekudei"); "" when it is neither.
std::string PortionNameOf(int value, NameScript script);
