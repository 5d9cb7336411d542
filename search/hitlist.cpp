// SPDX-License-Identifier: MIT
// The list of every hit (see hitlist.h).
#include "search/hitlist.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "app/stop.h"
#include "app/volume.h"
#include "content/records.h"
#include "content/textcache.h"
#include "content/verses.h"
#include "search/reference.h"
#include "search/search.h"
#include "view/textview.h"

// Keeps the hits of one search in a single growing array and serves them as text rows and as pages
// to step through. MakeHitList clears the array, picks the article range and lets
// FindAllInArticles feed AddHit. HitRow rebuilds a row from the kept article text, since a hit
// holds only offsets. Stepping needs the current index that ShowListedHit sets, and HitListInUse
// checks it against the view, the search string and the match options before each step.
HitList FoundHits = {nullptr, 0, 0, -1, {0}, 0};

namespace {

// Characters of a row's text kept before its hit.
constexpr int kContextBefore = 20;

// The sink for FindAllInArticles. A full array doubles (256, 512, 1024); false on a failed
// allocation ends the search, and the hits stored so far stay in the list.
bool AddHit(const SearchHit& hit, void*) {
    HitList& list = FoundHits;
    if (list.count == list.capacity) {
        const int capacity = list.capacity ? list.capacity * 2 : 256;
        auto* grown = static_cast<SearchHit*>(AllocateOrQuit(sizeof(SearchHit) * size_t(capacity)));
        if (!grown) return false;
        if (list.count) memcpy(grown, list.hits, sizeof(SearchHit) * size_t(list.count));
        free(list.hits);
        list.hits = grown;
        list.capacity = capacity;
    }
    list.hits[list.count++] = hit;
    return true;
}

// The SearchHit that the view shows now, or -1.
int ShownIndex() {
    const TextView* view = AppState.view;
    if (!view || view->hitEnd == 0 || FoundHits.current < 0 || FoundHits.current >= FoundHits.count)
        return -1;
    const SearchHit& h = FoundHits.hits[FoundHits.current];
    // hitEnd lies one past the last byte: a hit with last 120 and length 5 matches a view with
    // hitStart 116 and hitEnd 121.
    const bool shown = h.article == AppState.Lesson && view->hitEnd == h.last + 1 &&
                       view->hitStart == h.last + 1 - h.length;
    return shown ? FoundHits.current : -1;
}

}  // namespace

void ScopeArticles(SearchScope scope, uint16_t current, uint16_t* first, uint16_t* last) {
    const bool inVolume = current >= kFirstArticle && current <= kArticleCount;
    *first = kFirstArticle;
    *last = kArticleCount;
    if (scope == kScopeVolume || !inVolume) return;
    *first = *last = current;
    if (scope == kScopeArticle) return;
    uint32_t length = 0;
    const uint8_t* text = CachedBookText(current, &length, nullptr);
    const ReferenceBook book = ArticleBook(text, length);
    if (book == kBookNone) return;
    // The range grows outward one article at a time and ends at the first neighbour of another
    // book or without text, so it stays an unbroken run.
    auto sameBook = [book](uint16_t n) {
        uint32_t size = 0;
        const uint8_t* t = CachedBookText(n, &size, nullptr);
        return t && ArticleBook(t, size) == book;
    };
    while (*first > kFirstArticle && sameBook(uint16_t(*first - 1))) --*first;
    while (*last < kArticleCount && sameBook(uint16_t(*last + 1))) ++*last;
}

int MakeHitList() {
    ClearHitList();
    SearchQuery query;
    const QueryStatus status = PrepareQuery(AppState.SearchString, SearchOptions.Match,
                                            QueryScript(SearchOptions.typedScript), &query);
    if (status == QueryStatus::kWildcardsOnly) return -1;
    memcpy(FoundHits.pattern, AppState.SearchString, sizeof AppState.SearchString);
    FoundHits.match = SearchOptions.Match;
    if (status != QueryStatus::kReady) return 0;
    uint16_t first = 0, last = 0;
    ScopeArticles(SearchScope(SearchOptions.Scope), AppState.Lesson, &first, &last);
    FindAllInArticles(query, first, last, AddHit, nullptr);
    // Not the return value of the search, which counts a hit before the sink can refuse it.
    return FoundHits.count;
}

void ClearHitList() {
    free(FoundHits.hits);
    FoundHits = HitList{nullptr, 0, 0, -1, {0}, 0};
}

std::u16string HitRow(int index) {
    if (index < 0 || index >= FoundHits.count) return std::u16string();
    const SearchHit& h = FoundHits.hits[index];
    uint32_t length = 0;
    const uint8_t* text = CachedBookText(h.article, &length, nullptr);
    TextRecord r;
    if (!text || !ReadRecord(text, length, h.record, &r)) return std::u16string();
    // The verses of each article, read once (again when the kept text is
    // another one).
    static const uint8_t* versesOf[kArticleCount + 1];
    static std::vector<VerseRecord> versesIn[kArticleCount + 1];
    std::vector<VerseRecord>& verses = versesIn[h.article];
    if (versesOf[h.article] != text) {
        verses = ListVerses(text, length);
        versesOf[h.article] = text;
    }
    VerseRecord v;
    VerseReference ref{kBookNone, 0, 0};
    if (VerseAt(verses, h.record, &v) && v.offset == h.record)
        ref = VerseReference{v.verse.book, v.verse.chapter, v.verse.verse};
    std::u16string row = ref.book != kBookNone ? HebrewReference(ref)
                                               : u"#" + std::u16string(1, u'0' + h.article / 10) +
                                                     char16_t(u'0' + h.article % 10);
    row += u"  ";
    // The record's string in reading order, the hit's bytes marked: a
    // Hebrew record reads from its last stored byte down.
    const bool hebrew = (r.style & kStyleHebrew) != 0;
    const std::u16string reading = RecordReadingOrder(text, r);
    const int n = int(reading.size());
    const int lastAt = h.last - r.textOffset, firstAt = lastAt - h.length + 1;
    // A Hebrew record is reversed for reading, so its stored indexes are mirrored and the hit's
    // last byte comes first. With n 10, lastAt 6 and length 3, firstAt is 4 and the hit runs from
    // 3 to 5 in the row.
    const int from = hebrew ? n - 1 - lastAt : firstAt;
    const int to = hebrew ? n - 1 - firstAt : lastAt;
    // A long record starts a few words before the hit, so that the hit
    // shows in a narrow list.
    int start = 0;
    if (from > kContextBefore) {
        // With the hit at 50 the search for a space begins at 30; one found at 33 starts the row
        // at 34. When no space comes before the hit, the row keeps the whole text.
        const size_t space = reading.find(u' ', size_t(from - kContextBefore));
        if (space != std::u16string::npos && int(space) < from) {
            start = int(space) + 1;
            row += u'\u2026';
        }
    }
    for (int i = start; i < n; ++i) {
        if (i == from) row += u'\u00AB';
        row += reading[size_t(i)];
        if (i == to) row += u'\u00BB';
    }
    return row;
}

bool HitListInUse() {
    return FoundHits.count > 0 && ShownIndex() >= 0 &&
           memcmp(FoundHits.pattern, AppState.SearchString, sizeof AppState.SearchString) == 0 &&
           FoundHits.match == SearchOptions.Match;
}

int ShowListedHit(int index) {
    if (index < 0 || index >= FoundHits.count) return 0;
    const SearchHit& h = FoundHits.hits[index];
    // Set before the page is shown, because ShownIndex compares the view with the hit at this
    // index.
    FoundHits.current = index;
    return ShowHitInArticle(h.article, h.last, h.length);
}

int StepListedHit(int delta) {
    if (!HitListInUse()) return 0;
    const int n = FoundHits.count;
    // Adding n before the second remainder keeps a step back from going negative: with 5 hits,
    // index 0 and delta -1 give 4. n is above zero here because HitListInUse requires a hit.
    return ShowListedHit(((FoundHits.current + delta) % n + n) % n);
}
