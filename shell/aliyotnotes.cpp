// SPDX-License-Identifier: MIT
// The aliyot of the weekly portions as margin notes of the reading view.
#include "shell/aliyotnotes.h"

#include <cstring>

#include "app/comfort.h"
#include "calendar/readings.h"
#include "calendar/thisweek.h"
#include "content/records.h"
#include "index/navigation.h"
#include "search/reference.h"
#include "shell/language.h"

namespace {

// Bounds both arrays of the cache; Build stops scanning the text once they are full.
constexpr int kMaxNotes = 32;
constexpr int kLabelSize = 16;

// The notes of the last text asked for, kept until another comes.
struct NotesCache {
    const ArticleText* text = nullptr;
    uint32_t length = 0;
    uint8_t head[32] = {};  // the text's first bytes: a new text may reuse a freed block
    bool hebrew = false;
    bool joined = false;
    int count = 0;
    MarginNote notes[kMaxNotes];
    // The notes point at these rows, so both live as long as the cache and are overwritten
    // together.
    WCHAR labels[kMaxNotes][kLabelSize];
};

NotesCache cache;

int ProvideNotes(const ArticleText* text, uint32_t length, const MarginNote** notes) {
    return AliyotNotesOf(text, length, notes);
}

// UTF-8 of the names (Latin letters and Hebrew, all in the first plane) to
// the view's characters.
void CopyName(const char* utf8, WCHAR* out) {
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
         *p && n < kLabelSize - 1;) {
        // Two-byte and three-byte sequences are joined by hand: D7 90 gives (0x17 << 6) | 0x10,
        // which is U+05D0. The tests of p[0] and p[1] keep a cut sequence from carrying p past the
        // final 0.
        char16_t c = *p++;
        if (c >= 0xE0 && p[0] && p[1]) {
            c = char16_t(((c & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xC0 && p[0]) {
            c = char16_t(((c & 0x1F) << 6) | (p[0] & 0x3F));
            p += 1;
        }
        out[n++] = c;
    }
    out[n] = 0;
}

// True when this year's schedule reads Vayakhel and Pekudei together.
bool JoinedThisYear() {
    const GregorianDate today = LocalToday();
    YearSchedule schedule{};
    if (IsInIsrael()) schedule.options |= kScheduleIsrael;
    const AbsoluteDay day = GregorianToAbsolute(today.month, today.day, today.year);
    // The Hebrew year that today falls in. Without a schedule the two portions count as read
    // apart.
    if (BuildYearSchedule(&schedule, AbsoluteToHebrew(day).year) != 0) return false;
    for (int i = 0; i < kScheduleEntries; ++i)
        if (schedule.row->entries[i] == -21) return true;
    return false;
}

void Build(const ArticleText* text, uint32_t length, NameScript script, bool joined) {
    // Emptied first, so a text of another book ends with no notes, and that empty answer is cached
    // too.
    cache.count = 0;
    const std::vector<VerseRecord> verses = ListVerses(text, length);
    if (ArticleBook(verses) != kBookExodus) return;
    // The aliyot of the book's portions, looked up once for all headings.
    constexpr int kFirstPortion = 12, kLastPortion = 22;
    VerseRange aliyot[kLastPortion - kFirstPortion + 1][kAliyot];
    bool known[kLastPortion - kFirstPortion + 1];
    for (int value = kFirstPortion; value <= kLastPortion; ++value) {
        // -21 stands for the pair: in a joined year rows 9 and 10 both receive the joined
        // division, so verses of either portion are matched against it.
        const int read = joined && (value == 21 || value == 22) ? -21 : value;
        known[value - kFirstPortion] = PortionAliyot(read, aliyot[value - kFirstPortion]);
    }
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r) && cache.count < kMaxNotes;
         at = r.next) {
        if (r.kind != kRecordParagraph || RecordLabelLevel(r.second) == 0) continue;
        const VerseReference ref = FindVerseReference(verses, r.offset);
        if (ref.book != kBookExodus) continue;
        for (int p = 0; p <= kLastPortion - kFirstPortion; ++p) {
            if (!known[p]) continue;
            for (int i = 0; i < kAliyot; ++i) {
                if (aliyot[p][i].fromChapter != ref.chapter || aliyot[p][i].fromVerse != ref.verse)
                    continue;
                MarginNote& note = cache.notes[cache.count];
                CopyName(AliyahName(i, script), cache.labels[cache.count]);
                note = {r.textOffset, uint16_t(r.textOffset + r.textLength),
                        cache.labels[cache.count]};
                ++cache.count;
                // 22 is past the outer loop's bound of 10 and so ends it, while the break leaves
                // only the inner loop. Without it the equal rows of a joined pair would mark the
                // verse twice.
                p = kLastPortion;  // one note a verse
                break;
            }
        }
    }
}

}  // namespace

void InstallAliyotNotes() { SetMarginNotesProvider(ProvideNotes); }

int AliyotNotesOf(const ArticleText* text, uint32_t length, const MarginNote** notes) {
    // Returns without setting *notes, so the caller must look at the count first.
    if (Comfort.HideAliyot || !text) return 0;
    const bool hebrew = HebrewInterface();
    // Worked out anew here, so the notes are rebuilt when the year or the place changes the
    // division while the same text stays open.
    const bool joined = JoinedThisYear();
    // A text shorter than 32 bytes is compared and copied only to its end. The length is tested
    // before memcmp, so both heads hold the same number of bytes.
    const size_t head = length < sizeof cache.head ? length : sizeof cache.head;
    if (text != cache.text || length != cache.length || hebrew != cache.hebrew ||
        joined != cache.joined || memcmp(cache.head, text, head) != 0) {
        cache.text = text;
        cache.length = length;
        cache.hebrew = hebrew;
        cache.joined = joined;
        memcpy(cache.head, text, head);
        Build(text, length, hebrew ? NameScript::Hebrew : NameScript::Latin, joined);
    }
    *notes = cache.notes;
    return cache.count;
}
