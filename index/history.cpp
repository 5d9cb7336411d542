// SPDX-License-Identifier: MIT
// The reader's history of places (see history.h).
#include "index/history.h"

#include <algorithm>

#include "app/appstate.h"
#include "app/volume.h"
#include "index/navigation.h"
#include "view/textview.h"

// Keeps the places behind and ahead of the reader as two stacks, each with its top at the end of
// its array. A jump pushes onto back and empties forward; GoBack and GoForward share Step, which
// pops one stack and pushes the present place on the other. OpenPlace raises the paused count
// while it opens a place, so that a step is not noted as a jump. The text functions write both
// stacks out and fill them again in the same order.
HistoryRecord History;

namespace {

// Appends to a list of at most kHistoryPlaces, dropping its oldest place.
void Push(HistoryPlace* list, int* count, HistoryPlace place) {
    // A full list moves its 49 newer places down by one; std::copy allows this overlap because the
    // target starts before the source.
    if (*count == kHistoryPlaces) {
        std::copy(list + 1, list + kHistoryPlaces, list);
        --*count;
    }
    list[(*count)++] = place;
}

HistoryPlace Here() {
    return {AppState.Lesson, AppState.view ? AppState.view->topLine : uint16_t{0}};
}

// Opens `place` without noting a jump, then points the back link at the
// history's last place.
int OpenPlace(HWND window, HistoryPlace place) {
    // Without this, a NoteJumpFrom call during the opening would push onto back and empty forward,
    // ending the way Forward could take.
    ++History.paused;
    const int result = OpenArticle(window, place.article, place.topLine, History.backCount > 0);
    --History.paused;
    if (result != 0) return result;
    if (History.backCount > 0) {
        AppState.PreviousLesson = History.back[History.backCount - 1].article;
        AppState.PreviousPosition = History.back[History.backCount - 1].topLine;
    }
    UpdateScrollBar(window);
    return 0;
}

// One step from `from` to `to` (Back: back to forward; Forward: the other
// way round).
int Step(HWND window, HistoryPlace* from, int* fromCount, HistoryPlace* to, int* toCount) {
    if (*fromCount == 0 || !AppState.view) return 1;
    const HistoryPlace target = from[*fromCount - 1];
    const HistoryPlace here = Here();
    // Both stacks change before the opening because OpenPlace takes the back link from the top of
    // back. With A, B behind and the reader at C, Back leaves A behind and C ahead, opens B and
    // links back to A.
    --*fromCount;
    Push(to, toCount, here);
    if (OpenPlace(window, target) != 0) {
        --*toCount;
        from[(*fromCount)++] = target;
        return 1;
    }
    return 0;
}

// Reads a whole decimal number; false for anything else.
bool ReadNumber(const std::u16string& text, size_t* at, uint32_t* value) {
    const size_t start = *at;
    uint32_t v = 0;
    // Six digits at most keep the value at 999999 or less, so it cannot overflow; a seventh stays
    // unread and fails the caller's check for what follows.
    while (*at < text.size() && text[*at] >= u'0' && text[*at] <= u'9' && *at - start < 6)
        v = v * 10 + (text[(*at)++] - u'0');
    *value = v;
    return *at > start;
}

}  // namespace

void NoteJumpFrom(HistoryPlace place) {
    if (History.paused || place.article < kFirstArticle || place.article > kArticleCount) return;
    Push(History.back, &History.backCount, place);
    History.forwardCount = 0;
}

int GoBack(HWND window) {
    return Step(window, History.back, &History.backCount, History.forward, &History.forwardCount);
}

int GoForward(HWND window) {
    return Step(window, History.forward, &History.forwardCount, History.back, &History.backCount);
}

// Back places 12:40 and 3:0 with forward place 7:3 give "b12:40 b3:0 f7:3"; an empty history gives
// an empty string.
std::u16string HistoryToText() {
    std::u16string out;
    auto put = [&out](char16_t way, const HistoryPlace& p) {
        if (!out.empty()) out += u' ';
        out += way;
        for (char c : std::to_string(p.article)) out += char16_t(c);
        out += u':';
        for (char c : std::to_string(p.topLine)) out += char16_t(c);
    };
    for (int i = 0; i < History.backCount; ++i) put(u'b', History.back[i]);
    for (int i = 0; i < History.forwardCount; ++i) put(u'f', History.forward[i]);
    return out;
}

int HistoryFromText(const std::u16string& text) {
    History.backCount = History.forwardCount = 0;
    int dropped = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == u' ') {
            ++at;
            continue;
        }
        // The last place has no space after it; min turns find's npos into the text's length.
        const size_t end = std::min(text.find(u' ', at), text.size());
        const char16_t way = text[at];
        size_t k = at + 1;
        uint32_t article = 0, top = 0;
        const bool read = (way == u'b' || way == u'f') && ReadNumber(text, &k, &article) &&
                          k < end && text[k++] == u':' && ReadNumber(text, &k, &top) && k == end;
        // The ranges are checked on the 32-bit values, since a top line of 65536 would become 0 in
        // the cast below.
        if (read && article >= kFirstArticle && article <= kArticleCount && top <= 0xFFFF) {
            const HistoryPlace p{static_cast<uint16_t>(article), static_cast<uint16_t>(top)};
            // Going through Push keeps the newest 50 when the text holds more; the places pushed
            // out are not counted as dropped.
            if (way == u'b')
                Push(History.back, &History.backCount, p);
            else
                Push(History.forward, &History.forwardCount, p);
        } else {
            ++dropped;
        }
        at = end;
    }
    return dropped;
}
