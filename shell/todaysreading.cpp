// SPDX-License-Identifier: MIT
// Today's Reading: the day's reading opened at its first verse, marked.
#include "shell/todaysreading.h"

#include <cstdio>
#include <string>

#include "app/appstate.h"
#include "app/notify.h"
#include "app/uistring.h"
#include "content/records.h"
#include "content/reference.h"
#include "content/verses.h"
#include "index/navigation.h"
#include "shell/language.h"
#include "view/textview.h"

namespace {

// The range as the chooser shows it: "Exodus 17:8-17:16", or in Hebrew
// "שמות יז, ח – יז, טז".
std::u16string RangeLabel(const VerseRange& range) {
    if (!HebrewInterface()) {
        const std::string english = FormatRange(range);
        return std::u16string(english.begin(), english.end());
    }
    const ReferenceRange whole = ReferenceRangeOf(range);
    const std::u16string from =
        FormatReference({whole.first, whole.first}, kReferenceHebrew, kNumeralsHebrew);
    const std::u16string to =
        FormatReference({whole.last, whole.last}, kReferenceHebrew, kNumeralsHebrew);
    // The end without its book's name: the book's words are the same.
    const size_t nameLength =
        std::u16string_view(BookName(whole.first.book, kReferenceHebrew)).size();
    return from + u" – " + to.substr(nameLength + 1);
}

// The distinct ranges of the day, in reading order.
int DistinctRanges(const DayReadings& readings, VerseRange* out) {
    int n = 0;
    for (int i = 0; i < readings.count; ++i) {
        bool seen = false;
        for (int j = 0; j < n; ++j)
            seen = seen || FormatRange(out[j]) == FormatRange(readings.ranges[i]);
        if (!seen) out[n++] = readings.ranges[i];
    }
    return n;
}

// The chooser: a drop-down of the ranges about the middle of the page (its
// top left corner a third of the way in). Returns the index chosen, or -1
// when it is dismissed; without a menu, the first range.
int ChooseRange(HWND window, const VerseRange* ranges, int count) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    for (int i = 0; i < count; ++i)
        AppendMenuW(menu, MF_STRING, UINT_PTR(i + 1), RangeLabel(ranges[i]).c_str());
    RECT client{};
    GetClientRect(window, &client);
    POINT corner{(client.left + client.right) / 3, (client.top + client.bottom) / 3};
    ClientToScreen(window, &corner);
    const BOOL chosen =
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN, corner.x, corner.y, window, nullptr);
    DestroyMenu(menu);
    return chosen > 0 ? int(chosen) - 1 : -1;
}

// The next day after `day` with a reading, within a month; 0 for none.
AbsoluteDay NextReadingDay(AbsoluteDay day, Schedule schedule) {
    for (AbsoluteDay next = day + 1; next <= day + 31; ++next)
        if (ReadingsOfDay(next, schedule).count > 0) return next;
    return 0;
}

}  // namespace

AbsoluteDay ReadingDayAt(const SYSTEMTIME& now) {
    const AbsoluteDay day = GregorianToAbsolute(now.wMonth, now.wDay, now.wYear);
    return now.wHour >= kEveningHour ? day + 1 : day;
}

bool FindRangeInArticle(const uint8_t* text, uint32_t length, const VerseRange& range,
                        RangeSpan* span) {
    const ReferenceRange wanted = ReferenceRangeOf(range);
    const std::vector<VerseRecord> verses = ListVerses(text, length);
    bool found = false;
    for (size_t i = 0; i < verses.size(); ++i) {
        const VerseRecord& v = verses[i];
        TextRecord r;
        if (v.verse < wanted.first || wanted.last < v.verse) continue;
        if (!ReadRecord(text, length, v.offset, &r)) continue;
        if (!found) {
            span->start = r.textOffset;
            span->fromFirstVerse = i == 0;
        }
        found = true;
        span->end = uint16_t(r.textOffset + r.textLength);
    }
    return found;
}

int OpenReadingRange(HWND window, const VerseRange& range) {
    const uint16_t article = ArticleOfVerse(range.book, range.fromChapter, range.fromVerse);
    if (article == 0 || OpenArticle(window, article, 0, 1) != 0) return 1;
    TextView* view = AppState.view;
    RangeSpan span{};
    if (!view || !view->text || !FindRangeInArticle(view->text, view->textLength, range, &span))
        return 0;
    // A range from the article's first verse opens at the top, with the
    // heading; any other at its first verse.
    if (!span.fromFirstVerse) {
        ScrollToOffset(view, span.start);
        AppState.LastPosition = view->topLine;
    }
    view->hitStart = span.start;
    view->hitEnd = span.end;
    RepaintView(window, kPaintAll);
    NotifyArticleChanged(window);
    return 0;
}

void OpenTodaysReading(HWND window) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const Schedule schedule = IsInIsrael() ? Schedule::Israel : Schedule::OutsideIsrael;
    AbsoluteDay day = ReadingDayAt(now);
    DayReadings readings = ReadingsOfDay(day, schedule);
    if (readings.count == 0) {
        const AbsoluteDay next = NextReadingDay(day, schedule);
        if (next == 0) return;
        const DayReadings coming = ReadingsOfDay(next, schedule);
        const GregorianDate g = AbsoluteToGregorian(next);
        char date[16];
        snprintf(date, sizeof date, "%04d-%02d-%02d", g.year, g.month, g.day);
        const std::string dateText = date;
        const std::u16string text =
            std::u16string(LoadUiString(IDS_NO_READING_TODAY,
                                        u"There is no reading from the volume today. Open the "
                                        u"next one?")
                               .text) +
            u"\n\n" + std::u16string(dateText.begin(), dateText.end()) + u"  " +
            RangeLabel(coming.ranges[0]);
        if (MessageBoxW(window, text.c_str(),
                        LoadUiString(IDS_TODAYS_READING, u"Today's Reading").text,
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        readings = coming;
    }
    VerseRange ranges[kMaxDayRanges];
    const int count = DistinctRanges(readings, ranges);
    const int chosen = count > 1 ? ChooseRange(window, ranges, count) : 0;
    if (chosen >= 0) OpenReadingRange(window, ranges[chosen]);
}
