// SPDX-License-Identifier: MIT
// Verse references: every verse of the volume read back from its written
// forms, the accepted spellings, the refusals, and where each verse stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/book.h"
#include "content/records.h"
#include "content/reference.h"
#include "content/verses.h"
#include "platform/res/restable.h"

namespace {

// UTF-16 to UTF-8, for messages (the framework prints bytes).
std::string Utf8(const std::u16string& s) {
    std::string out;
    // One unit is taken as one character, which holds up to U+FFFF. The letters, points, dashes
    // and direction marks in these tests all lie below that.
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 and 6 bits. Alef, U+05D0, gives 0xC0 | 0x17 and 0x80 | 0x10, that
            // is D7 90.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits. The en dash of a range, U+2013, gives E2 80 93.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The book shows as its enumerator's number. to_string writes digits even for a one-byte field,
// which a stream would print as a character.
std::string Describe(const VerseRef& v) {
    return std::to_string(v.book) + " " + std::to_string(v.chapter) + ":" + std::to_string(v.verse);
}

// Reads the source table row by row, compares each chapter's verse count with VerseCount, and
// tallies the chapter rows of each book to compare with ChapterCount at the end.
TEST(Reference, ChapterTableAgreesWithTheSource) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/book/verses.tsv");
    ASSERT_TRUE(in);
    // The keys must match the first column of verses.tsv exactly. A name that is not here stops
    // the test below, before at() could throw on it.
    const std::map<std::string, VolumeBook> books = {{"שמות", kVolumeExodus},
                                                     {"אסתר", kVolumeEsther},
                                                     {"רות", kVolumeRuth},
                                                     {"שיר השירים", kVolumeSong}};
    std::map<VolumeBook, int> chapters;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string book, chapter, count;
        std::getline(row, book, '\t');
        std::getline(row, chapter, '\t');
        std::getline(row, count, '\t');
        ASSERT_TRUE(books.count(book)) << line;
        // The "all" row holds a book's total, not a chapter. It has to be skipped before
        // std::stoi, which throws on a word, and before the tally.
        if (chapter == "all") continue;
        EXPECT_EQ(VerseCount(books.at(book), std::stoi(chapter)), std::stoi(count)) << line;
        // One is added for each row, so a chapter missing from the source or listed twice makes
        // the tally differ from ChapterCount.
        ++chapters[books.at(book)];
    }
    for (const auto& [book, count] : chapters) EXPECT_EQ(ChapterCount(book), count) << book;
    // Ruth ends at chapter 4, so 5 is the first number past the end. Out of range means a count of
    // 0, for a chapter as for the "no book" value.
    EXPECT_EQ(VerseCount(kVolumeRuth, 5), 0);
    EXPECT_EQ(ChapterCount(kVolumeBookNone), 0);
}

// Each verse, written in either language with either numerals, reads back
// as itself and cites as the volume does; and the volume has it where the
// locator says, in an article whose verse list names it at that record.
TEST(Reference, EveryVerseRoundTripsAndIsFound) {
    VelmoraRegisterBuiltinResources();
    // Verse lists by article number, each made when the first verse in that article comes up and
    // reused for the rest. They outlive the text they were made from, so a VerseRecord must not
    // point into it.
    std::map<uint16_t, std::vector<VerseRecord>> articles;
    // Walks the enumerators by number, so every value from Exodus to Song is taken as a book, and
    // a book added after Song would be left out.
    for (int b = kVolumeExodus; b <= kVolumeSong; ++b) {
        const VolumeBook book = static_cast<VolumeBook>(b);
        for (int c = 1; c <= ChapterCount(book); ++c) {
            for (int v = 1; v <= VerseCount(book, c); ++v) {
                const VerseRef verse{book, static_cast<uint8_t>(c), static_cast<uint8_t>(v)};
                const ReferenceRange one{verse, verse};
                // Four spellings of each verse, including the mixed ones, such as an English book
                // name with Hebrew numerals.
                for (ReferenceLanguage language : {kReferenceHebrew, kReferenceEnglish}) {
                    for (ReferenceNumerals numerals : {kNumeralsHebrew, kNumeralsDigits}) {
                        const std::u16string written = FormatReference(one, language, numerals);
                        ReferenceRange back{};
                        ASSERT_EQ(ParseReference(written, &back), kReferenceOk) << Utf8(written);
                        ASSERT_TRUE(back.first == verse && back.last == verse) << Utf8(written);
                    }
                }
                // A single verse is cited without a range dash: Exodus 20:2 is "(שמות כ, ב)".
                EXPECT_EQ(FormatCitation(one),
                          u"(" + std::u16string(BookName(book, kReferenceHebrew)) + u" " +
                              FormatHebrewNumeral(c) + u", " + FormatHebrewNumeral(v) + u")");
                VersePlace place{};
                ASSERT_TRUE(FindVerse(verse, &place)) << Describe(verse);
                if (!articles.count(place.article)) {
                    int code = 0;
                    BYTE* text = LoadBookText(place.article, &code);
                    ASSERT_NE(text, nullptr);
                    articles[place.article] = ListVerses(text, TextLength(text));
                    free(text);
                }
                VerseRecord found{};
                // The list is built from the article's own text, so it checks FindVerse from the
                // other side: the record at the offset must carry this verse and start exactly
                // there.
                ASSERT_TRUE(VerseAt(articles[place.article], place.offset, &found));
                EXPECT_TRUE(found.verse == verse && found.offset == place.offset)
                    << Describe(verse) << " found as " << Describe(found.verse);
            }
        }
    }
    VersePlace none{};
    EXPECT_FALSE(FindVerse({kVolumeRuth, 5, 1}, &none));
}

// Both ends are inclusive, and a single verse has first equal to last.
struct Accepted {
    const char16_t* text;
    VerseRef first, last;
};

TEST(Reference, AcceptedSpellings) {
    // What is left out is filled in. A chapter alone runs to its last verse (Esther 10 is 10:1 to
    // 10:3), and a book alone covers all of it. The number after a dash is a verse if the start
    // named one (20:2-3 ends at 20:3), else a chapter (Est 9-10 ends at 10:3). A portion gives
    // only its first verse, so "פרשת שמות" is 1:1 while the bare name would be the book. Letter
    // case, points, extra spaces and direction marks make no difference.
    const Accepted cases[] = {
        {u"Exodus 20:2-3", {kVolumeExodus, 20, 2}, {kVolumeExodus, 20, 3}},
        {u"שמות כ ב-ג", {kVolumeExodus, 20, 2}, {kVolumeExodus, 20, 3}},
        {u"שמות כ:ב–כא:ג", {kVolumeExodus, 20, 2}, {kVolumeExodus, 21, 3}},
        {u"exod. 20,2", {kVolumeExodus, 20, 2}, {kVolumeExodus, 20, 2}},
        {u"EX 20 2", {kVolumeExodus, 20, 2}, {kVolumeExodus, 20, 2}},
        {u"Ex20:2", {kVolumeExodus, 20, 2}, {kVolumeExodus, 20, 2}},
        {u"  רות   ג  ג ", {kVolumeRuth, 3, 3}, {kVolumeRuth, 3, 3}},
        {u"רות ג׳ ג׳", {kVolumeRuth, 3, 3}, {kVolumeRuth, 3, 3}},
        {u"שמות כ״א, ט״ו", {kVolumeExodus, 21, 15}, {kVolumeExodus, 21, 15}},
        {u"שמות טז טז", {kVolumeExodus, 16, 16}, {kVolumeExodus, 16, 16}},
        {u"Esther 10", {kVolumeEsther, 10, 1}, {kVolumeEsther, 10, 3}},
        {u"Est 9-10", {kVolumeEsther, 9, 1}, {kVolumeEsther, 10, 3}},
        {u"Ruth", {kVolumeRuth, 1, 1}, {kVolumeRuth, 4, 22}},
        {u"Song of Songs 2:1", {kVolumeSong, 2, 1}, {kVolumeSong, 2, 1}},
        {u"Canticles 8:14", {kVolumeSong, 8, 14}, {kVolumeSong, 8, 14}},
        {u"שה\"ש ב א", {kVolumeSong, 2, 1}, {kVolumeSong, 2, 1}},
        {u"שה״ש ב, א", {kVolumeSong, 2, 1}, {kVolumeSong, 2, 1}},
        {u"שִׁיר הַשִּׁירִים א, ב", {kVolumeSong, 1, 2}, {kVolumeSong, 1, 2}},
        {u"\u2067רות ג, ג\u2069", {kVolumeRuth, 3, 3}, {kVolumeRuth, 3, 3}},
        {u"וארא", {kVolumeExodus, 6, 2}, {kVolumeExodus, 6, 2}},
        {u"Va'era", {kVolumeExodus, 6, 2}, {kVolumeExodus, 6, 2}},
        {u"פרשת כי תשא", {kVolumeExodus, 30, 11}, {kVolumeExodus, 30, 11}},
        {u"Pekudei", {kVolumeExodus, 38, 21}, {kVolumeExodus, 38, 21}},
        {u"פרשת שמות", {kVolumeExodus, 1, 1}, {kVolumeExodus, 1, 1}},
        {u"בשלח", {kVolumeExodus, 13, 17}, {kVolumeExodus, 13, 17}},
        {u"Exodus 12:51-13:1", {kVolumeExodus, 12, 51}, {kVolumeExodus, 13, 1}},
    };
    for (const Accepted& c : cases) {
        ReferenceRange r{};
        ASSERT_EQ(ParseReference(c.text, &r), kReferenceOk) << Utf8(c.text);
        EXPECT_TRUE(r.first == c.first && r.last == c.last)
            << Utf8(c.text) << " gave " << Describe(r.first) << " - " << Describe(r.last);
    }
}

// The text is bytes, not UTF-16, because two cases are not valid UTF-8: 0xFF begins no character,
// and 0xD7 lacks its second byte.
struct Refused {
    const char* text;  // UTF-8, through the parser's UTF-8 entry
    ReferenceError error;
};

TEST(Reference, MalformedReferencesAreRefusedAndLeaveTheRangeAlone) {
    // The cases also fix which error is given. A missing book is an unknown book, even before good
    // numbers; zero is a chapter or verse that does not exist, not a malformed one. The end of a
    // range is checked like its start: Esther 10 has 3 verses, so 10:1-4 fails on the verse. Order
    // goes by chapter first, so 21:1 to 20:2 is backwards.
    const Refused cases[] = {
        {"", kReferenceEmpty},
        {"   ", kReferenceEmpty},
        {"Genesis 1:1", kReferenceUnknownBook},
        {"20:2", kReferenceUnknownBook},
        {"Exodusx 1:1", kReferenceUnknownBook},
        {"פרשת רות", kReferenceUnknownBook},
        {"Exodus 41:1", kReferenceNoChapter},
        {"Exodus 0:1", kReferenceNoChapter},
        {"רות ה א", kReferenceNoChapter},
        {"Exodus 20:27", kReferenceNoVerse},
        {"Ruth 1:0", kReferenceNoVerse},
        {"Esther 10:1-4", kReferenceNoVerse},
        {"Exodus 20:3-2", kReferenceBackwards},
        {"שמות כא:א–כ:ב", kReferenceBackwards},
        {"Esther 10-9", kReferenceBackwards},
        {"Exodus 20:", kReferenceMalformed},
        {"Exodus 20::2", kReferenceMalformed},
        {"Exodus 20:2-", kReferenceMalformed},
        {"Exodus -2", kReferenceMalformed},
        {"Exodus 20:2-3-4", kReferenceMalformed},
        {"Exodus 20 2 3", kReferenceMalformed},
        {"Exodus 20:2a", kReferenceMalformed},
        {"שמות אב", kReferenceMalformed},   // units before tens
        {"שמות כך", kReferenceMalformed},   // a final form is no numeral
        {"וארא 6:2", kReferenceMalformed},  // a portion names its own first verse
        {"Exodus \xFF", kReferenceMalformed},
        {"Exodus 20:\xD7", kReferenceMalformed},  // cut inside a character
    };
    for (const Refused& c : cases) {
        // No case below starts in chapter 9, so a parse that stored its first chapter before
        // failing would change the value checked here.
        ReferenceRange r{{kVolumeSong, 9, 9}, {kVolumeSong, 9, 9}};
        EXPECT_EQ(ParseReferenceUtf8(c.text, &r), c.error) << c.text;
        EXPECT_EQ(r.first.chapter, 9) << c.text;
        // Each error tried must have a message in both languages; a first character of 0 would
        // mean an empty one.
        EXPECT_NE(ReferenceErrorText(c.error, kReferenceHebrew)[0], 0) << c.text;
        EXPECT_NE(ReferenceErrorText(c.error, kReferenceEnglish)[0], 0) << c.text;
    }
}

TEST(Reference, RangesAndNumeralsAreWrittenInTheVolumesStyle) {
    // The end repeats its chapter only when it differs from the start's: "ב–ג" within chapter 20,
    // but "ב–כא, ג" into chapter 21. The dash written is an en dash, though the parser also takes
    // a hyphen.
    const ReferenceRange sameChapter{{kVolumeExodus, 20, 2}, {kVolumeExodus, 20, 3}};
    const ReferenceRange twoChapters{{kVolumeExodus, 20, 2}, {kVolumeExodus, 21, 3}};
    EXPECT_EQ(FormatCitation(sameChapter), u"(שמות כ, ב–ג)");
    EXPECT_EQ(FormatCitation(twoChapters), u"(שמות כ, ב–כא, ג)");
    EXPECT_EQ(FormatReference(sameChapter, kReferenceEnglish, kNumeralsDigits), u"Exodus 20:2–3");
    EXPECT_EQ(FormatReference(twoChapters, kReferenceEnglish, kNumeralsDigits),
              u"Exodus 20:2–21:3");
    EXPECT_EQ(FormatReference({{kVolumeSong, 1, 1}, {kVolumeSong, 1, 1}}, kReferenceEnglish,
                              kNumeralsDigits),
              u"Song of Songs 1:1");
    // 15 and 16 are written as 9+6 and 9+7, not 10+5 and 10+6. Others put tens before units, so 51
    // is 50+1, and round tens such as 40 are one letter.
    const std::pair<int, const char16_t*> numerals[] = {
        {1, u"א"}, {10, u"י"}, {15, u"טו"}, {16, u"טז"}, {21, u"כא"}, {40, u"מ"}, {51, u"נא"}};
    for (const auto& [n, letters] : numerals) EXPECT_EQ(FormatHebrewNumeral(n), letters) << n;
}

}  // namespace
