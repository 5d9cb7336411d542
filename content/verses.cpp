// SPDX-License-Identifier: MIT
// Where the verses stand in the articles (see verses.h).
#include "content/verses.h"

#include <algorithm>
#include <cstdlib>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/volume.h"
#include "content/book.h"
#include "content/display.h"
#include "content/records.h"

namespace {

// Turns decoded article bytes into a list of verse positions and answers lookups in both
// directions. ListVerses walks an article's records, passes each Hebrew paragraph through
// ReadingText, and parses the resulting string for chapter titles and verse labels. VerseAt
// searches such a list by offset, while FindVerse builds one sorted table from the lists of the
// articles that load and searches it by verse. That table lasts for the life of the program.
constexpr std::u16string_view kChapterWord = u"פרק ";

}  // namespace

std::u16string ReadingText(const uint8_t* bytes, uint16_t length, bool hebrew) {
    std::u16string out;
    if (length == 0) return out;
    // A Hebrew string of letters, spaces and punctuation reads as its bytes
    // turned round, brackets turned with them; only one with Latin capitals
    // or digits needs the bidirectional algorithm, which costs far more and
    // loads its library.
    bool plain = hebrew;
    for (uint16_t i = 0; plain && i < length; ++i)
        plain = !((bytes[i] >= 'A' && bytes[i] <= 'Z') || (bytes[i] >= '0' && bytes[i] <= '9'));
    if (plain) {
        static const char16_t kPairs[] = u"()[]{}";
        out.resize(length);
        for (uint16_t i = 0; i < length; ++i) {
            const uint8_t b = bytes[length - 1 - i];
            char16_t c = b >= kLetterCodeFirst && b <= kLetterCodeLast
                             ? char16_t(kUnicodeAlef + (b - kLetterCodeFirst))
                             : char16_t(b);
            // Neighbours in kPairs are partners, so flipping the lowest bit of the index swaps
            // them: "(" at 0 becomes ")" at 1, and "]" at 3 becomes "[" at 2.
            for (int k = 0; k < 6; ++k)
                if (c == kPairs[k]) {
                    c = kPairs[k ^ 1];
                    break;
                }
            out[i] = c;
        }
        return out;
    }
    // The conversion takes its settings from shared state, so both values are saved here and put
    // back before returning; otherwise later display conversions would inherit them. A null result
    // leaves the string empty.
    const uint32_t savedFlags = AppState.Flags;
    const int32_t savedBase = DisplayBuffer.letterBase;
    AppState.Flags |= kFlagReverse;  // the conversion gives reading order
    DisplayBuffer.letterBase = hebrew ? kLetterBaseHebrew : kLetterBaseAscii;
    if (const WCHAR* converted = ConvertForDisplay(bytes, &DisplayBuffer, length)) out = converted;
    DisplayBuffer.letterBase = savedBase;
    AppState.Flags = savedFlags;
    return out;
}

std::vector<VerseRecord> ListVerses(const uint8_t* text, uint32_t length) {
    std::vector<VerseRecord> verses;
    TextRecord r;
    if (!text || !FindSubtitle(text, length, &r)) return verses;
    ReferenceRange range{};
    if (ParseReference(ReadingText(text + r.textOffset, r.textLength, true), &range) !=
        kReferenceOk)
        return verses;
    const VolumeBook book = range.first.book;
    // The running chapter: it starts from the subtitle and changes only at a chapter title, so
    // records must be visited in order. With "שמות ו:ב - ז:כט", verses are filed under chapter 6
    // until "פרק ז" makes it 7.
    int chapter = range.first.chapter;
    for (uint32_t at = r.next; ReadRecord(text, length, at, &r); at = r.next) {
        if (r.kind != kRecordParagraph || !(r.style & kStyleHebrew)) continue;
        const std::u16string s = ReadingText(text + r.textOffset, r.textLength, true);
        if (IsVerseRecord(r)) {
            // The label runs to the first space; without one, the whole string is tried as a
            // numeral. A result of 0 or beyond the chapter's last verse adds nothing.
            const int verse = ReadHebrewNumeral(std::u16string_view(s).substr(0, s.find(u' ')));
            if (verse > 0 && verse <= VerseCount(book, chapter))
                verses.push_back(
                    {{book, static_cast<uint8_t>(chapter), static_cast<uint8_t>(verse)},
                     r.offset,
                     static_cast<uint16_t>(r.next)});
        } else if (s.compare(0, kChapterWord.size(), kChapterWord) == 0) {
            const int c = ReadHebrewNumeral(std::u16string_view(s).substr(kChapterWord.size()));
            if (c > 0 && c <= ChapterCount(book)) chapter = c;
        }
    }
    return verses;
}

bool VerseAt(const std::vector<VerseRecord>& verses, uint32_t offset, VerseRecord* record) {
    // Finds the first record starting after the offset, then steps back one, so the list must
    // ascend by offset. With records 100–140 and 180–220, offset 150 steps back to the first and
    // fails, since 150 is past its end.
    auto it = std::upper_bound(verses.begin(), verses.end(), offset,
                               [](uint32_t o, const VerseRecord& v) { return o < v.offset; });
    if (it == verses.begin()) return false;
    --it;
    if (offset >= it->next) return false;
    *record = *it;
    return true;
}

bool FindVerse(const VerseRef& verse, VersePlace* place) {
    struct Entry {
        VerseRef verse;
        VersePlace place;
    };
    static std::vector<Entry> table;
    if (table.empty()) {
        for (uint16_t n = kFirstArticle; n <= kArticleCount; ++n) {
            int code = 0;
            BYTE* text = LoadBookText(n, &code);
            if (!text) continue;
            for (const VerseRecord& v : ListVerses(text, TextLength(text)))
                table.push_back({v.verse, {n, v.offset}});
            // Freeing here is fine because the table keeps only numbers and offsets, no pointers
            // into the text.
            free(text);
        }
        // The binary search below relies on this order by book, chapter and verse.
        std::sort(table.begin(), table.end(),
                  [](const Entry& a, const Entry& b) { return a.verse < b.verse; });
    }
    auto it = std::lower_bound(table.begin(), table.end(), verse,
                               [](const Entry& e, const VerseRef& v) { return e.verse < v; });
    if (it == table.end() || !(it->verse == verse)) return false;
    *place = it->place;
    return true;
}
