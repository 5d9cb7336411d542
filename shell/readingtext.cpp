// SPDX-License-Identifier: MIT
// The reading page as one text (see readingtext.h).
#include "shell/readingtext.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "clipboard/plaintext.h"
#include "content/records.h"
#include "index/navigation.h"

namespace {

// The converted text of the article last asked for, kept until the view
// holds another article or block. The back links are left out, as
// --print leaves them: they only move between articles, and the page
// offers them as links of its own.
struct Converted {
    const uint8_t* text = nullptr;
    uint32_t length = 0;
    uint16_t lesson = 0;
    std::u16string plain;
    std::vector<PlainPlace> places;
};
Converted g_converted;

const Converted& ConvertedOf(const TextView* view) {
    const uint8_t* text = view ? view->text : nullptr;
    const uint32_t length = view ? view->textLength : 0;
    if (text != g_converted.text || length != g_converted.length ||
        AppState.Lesson != g_converted.lesson) {
        g_converted = Converted{text, length, AppState.Lesson, {}, {}};
        if (text)
            g_converted.plain = ArticleToPlainText(text, kPlainWithoutBackLink, nullptr,
                                                   static_cast<MarksMode>(0), &g_converted.places);
    }
    return g_converted;
}

// The stored offset of the line at the top of the page.
uint16_t TopOffset(const TextView* view) {
    if (!view || !view->lines) return 0;
    return view->lines[TopLineEntry(view)].offset;
}

// Whether the record at the stored offset is one with words (not a rule
// or an empty line).
bool HasWords(const TextView* view, uint16_t stored) {
    TextRecord record;
    return ReadRecord(view->text, view->textLength, stored, &record) &&
           record.kind != kRecordRule && record.kind != kRecordEmpty;
}

}  // namespace

const std::u16string& ReadingText(const TextView* view) { return ConvertedOf(view).plain; }

uint32_t ReadingPosition(const TextView* view) {
    const Converted& c = ConvertedOf(view);
    if (c.places.empty()) return 0;
    const uint16_t top = TopOffset(view);
    size_t at = 0;
    while (at + 1 < c.places.size() && c.places[at + 1].stored <= top) ++at;
    // A rule or an empty line at the top has nothing to say: the reading
    // position is the record after it, so that a page turn speaks words.
    while (at + 1 < c.places.size() && !HasWords(view, c.places[at].stored)) ++at;
    return c.places[at].plain;
}

bool ShowReadingPosition(TextView* view, uint32_t plain) {
    const Converted& c = ConvertedOf(view);
    if (c.places.empty()) return false;
    uint16_t stored = c.places.front().stored;
    for (const PlainPlace& p : c.places) {
        if (p.plain > plain) break;
        stored = p.stored;
    }
    return ScrollToOffset(view, stored) == 1;
}

bool AnswerReadingText(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    TextView* view = AppState.view;
    switch (message) {
    case WM_GETREADINGTEXT: {
        const std::u16string& text = ReadingText(view);
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        if (buffer && wParam > 0)
            std::memcpy(buffer, text.data(),
                        std::min<size_t>(wParam, text.size()) * sizeof(char16_t));
        *result = static_cast<LRESULT>(text.size());
        return true;
    }
    case WM_GETREADINGPOS:
        *result = static_cast<LRESULT>(ReadingPosition(view));
        return true;
    case WM_SETREADINGPOS:
        *result = 0;
        if (ShowReadingPosition(view, static_cast<uint32_t>(wParam))) {
            RepaintView(window, kPaintAll);
            *result = 1;
        }
        return true;
    default:
        return false;
    }
}
