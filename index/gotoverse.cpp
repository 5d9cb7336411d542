// SPDX-License-Identifier: MIT
// Opening the volume at a verse (see gotoverse.h).
#include "index/gotoverse.h"

#include "app/appstate.h"
#include "content/verses.h"
#include "index/navigation.h"
#include "view/selection.h"
#include "view/textview.h"

// Brings a verse range onto the page. OpenVerses finds the article of the range's first verse,
// opens it and scrolls to that verse; SelectVerses then marks the range, before the repaint that
// shows both. SelectVerses walks the article's verse records and passes on the offsets of the
// first and last match, so verses the article does not hold drop out.
bool SelectVerses(TextView* view, const ReferenceRange& range) {
    if (!view || !view->text) return false;
    uint16_t first = 0, last = 0;
    for (const VerseRecord& v : ListVerses(view->text, view->textLength)) {
        if (v.verse < range.first || range.last < v.verse) continue;
        if (first == 0) first = v.offset;
        last = v.offset;
    }
    if (first == 0) return false;
    SelectVerseRecords(view, first, last);
    return true;
}

int OpenVerses(HWND window, const ReferenceRange& range) {
    VersePlace place{};
    // Looked up before anything is opened, so an unknown verse leaves the reader's article in
    // place.
    if (!FindVerse(range.first, &place) || !AppState.view) return 1;
    if (OpenArticle(window, place.article, 0, kRecordHistory) != 0) return 1;
    TextView* view = AppState.view;
    for (const VerseRecord& v : ListVerses(view->text, view->textLength)) {
        if (v.offset != place.offset) continue;
        ScrollToRecord(view, v.offset, v.next);
        break;
    }
    SelectVerses(view, range);
    RepaintView(window, kPaintAll);
    UpdateScrollBar(window);
    return 0;
}
