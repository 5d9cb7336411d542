// SPDX-License-Identifier: MIT
// References of verses (see reference.h).
#include "search/reference.h"

#include "app/letters.h"
#include "content/records.h"

namespace {

struct BookName {
    ReferenceBook book;
    const char16_t* hebrew;
    const char* english;
};

const BookName kBooks[] = {
    {kBookExodus, u"שמות", "Exodus"},
    {kBookEsther, u"אסתר", "Esther"},
    {kBookRuth, u"רות", "Ruth"},
    {kBookSong, u"שיר השירים", "Song of Songs"},
};

const BookName* NameOf(ReferenceBook book) {
    for (const BookName& b : kBooks)
        if (b.book == book) return &b;
    return nullptr;
}

// The first word of `s` and what follows the space after it.
std::u16string FirstWord(const std::u16string& s, std::u16string* rest = nullptr) {
    const size_t space = s.find(u' ');
    if (rest) *rest = space == std::u16string::npos ? std::u16string() : s.substr(space + 1);
    return s.substr(0, space);
}

// The book and first chapter of a subtitle such as "שמות יא:ד - יב:כח".
ReferenceBook ParseSubtitle(const std::u16string& subtitle, uint16_t* chapter) {
    for (const BookName& b : kBooks) {
        const std::u16string name = std::u16string(b.hebrew) + u' ';
        if (subtitle.compare(0, name.size(), name) != 0) continue;
        const std::u16string rest = subtitle.substr(name.size());
        *chapter = static_cast<uint16_t>(HebrewNumeralValue(rest.substr(0, rest.find(u':'))));
        return b.book;
    }
    return kBookNone;
}

std::u16string HebrewNumeral(int value) {
    static const char16_t kHundreds[] = u"קרשת";
    static const char16_t kTens[] = u"יכלמנסעפצ";
    static const char16_t kUnits[] = u"אבגדהוזחט";
    std::u16string out;
    for (; value >= 400; value -= 400) out += u'ת';
    if (value >= 100) out += kHundreds[value / 100 - 1];
    value %= 100;
    if (value == 15 || value == 16) return out + u'ט' + (value == 15 ? u'ו' : u'ז');
    if (value >= 10) out += kTens[value / 10 - 1];
    if (value % 10) out += kUnits[value % 10 - 1];
    return out;
}

}  // namespace

std::u16string RecordReadingOrder(const uint8_t* text, const TextRecord& r) {
    std::u16string out;
    const bool hebrew = (r.style & kStyleHebrew) != 0;
    for (int k = 0; k < int(r.textLength); ++k) {
        const uint8_t b = text[r.textOffset + (hebrew ? int(r.textLength) - 1 - k : k)];
        out += hebrew && b >= kLetterCodeFirst && b <= kLetterCodeLast
                   ? char16_t(kUnicodeAlef + (b - kLetterCodeFirst))
                   : char16_t(b);
    }
    return out;
}

int HebrewNumeralValue(const std::u16string& numeral) {
    // Alef to tav with the finals in their places: ך = כ, ם = מ and so on.
    static const int kValues[27] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  20,  20,  30, 40,
                                    40, 50, 50, 60, 70, 80, 80, 90, 90, 100, 200, 300, 400};
    int value = 0;
    for (char16_t c : numeral) {
        if (c < kUnicodeAlef || c >= kUnicodeAlef + kLetterCount) return 0;
        value += kValues[c - kUnicodeAlef];
    }
    return value;
}

ReferenceBook ArticleBook(const uint8_t* text, uint32_t length) {
    TextRecord subtitle;
    uint16_t chapter = 0;
    if (!text || !FindSubtitle(text, length, &subtitle)) return kBookNone;
    return ParseSubtitle(RecordReadingOrder(text, subtitle), &chapter);
}

VerseReference FindVerseReference(const uint8_t* text, uint32_t length, uint16_t record) {
    VerseReference ref{kBookNone, 0, 0};
    TextRecord r;
    if (!text || !FindSubtitle(text, length, &r)) return ref;
    uint16_t chapter = 0;
    const ReferenceBook book = ParseSubtitle(RecordReadingOrder(text, r), &chapter);
    if (book == kBookNone) return ref;
    static const std::u16string kChapterWord = u"פרק";
    for (uint32_t at = 0; ReadRecord(text, length, at, &r) && r.offset <= record; at = r.next) {
        if (r.kind != kRecordParagraph || !(r.style & kStyleHebrew)) continue;
        std::u16string rest;
        const std::u16string first = FirstWord(RecordReadingOrder(text, r), &rest);
        if (first == kChapterWord && RecordLabelLevel(r.second) == 0) {
            if (const int c = HebrewNumeralValue(rest)) chapter = static_cast<uint16_t>(c);
        } else if (r.offset == record && RecordLabelLevel(r.second) != 0) {
            const int verse = HebrewNumeralValue(first);
            if (verse > 0 && chapter > 0) ref = {book, chapter, static_cast<uint16_t>(verse)};
        }
    }
    return ref;
}

std::u16string HebrewReference(const VerseReference& reference) {
    const BookName* name = NameOf(reference.book);
    if (!name) return std::u16string();
    return std::u16string(name->hebrew) + u' ' + HebrewNumeral(reference.chapter) + u", " +
           HebrewNumeral(reference.verse);
}

std::string EnglishReference(const VerseReference& reference) {
    const BookName* name = NameOf(reference.book);
    if (!name) return std::string();
    return std::string(name->english) + ' ' + std::to_string(reference.chapter) + ':' +
           std::to_string(reference.verse);
}
