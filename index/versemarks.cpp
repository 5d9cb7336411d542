// SPDX-License-Identifier: MIT
// Verse bookmarks (see versemarks.h).
#include "index/versemarks.h"

#include <algorithm>

// Holds the reader's marked verses in one global vector and turns it into the setting's text and
// back. Adding and loading both look a verse up first, so neither puts it in the list twice.
// Callers address a bookmark by its index, which a removal shifts for those behind it. Renaming
// and loading pass the note through CleanVerseNote, which keeps line breaks out and so lets the
// text form give each bookmark one line.
std::vector<VerseBookmark> VerseBookmarks;

namespace {

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Reads a decimal number of at most three digits at *at; false for none.
bool ReadSmallNumber(std::u16string_view text, size_t* at, int* value) {
    const size_t start = *at;
    int v = 0;
    while (*at < text.size() && *at - start < 3 && text[*at] >= u'0' && text[*at] <= u'9')
        v = v * 10 + (text[(*at)++] - u'0');
    *value = v;
    // A fourth digit makes the read fail instead of being left over: "1234" stops at 123 with the
    // 4 next, and the result is false.
    return *at > start && (*at == text.size() || text[*at] < u'0' || text[*at] > u'9');
}

bool ReadLine(std::u16string_view line, VerseBookmark* mark) {
    size_t at = 0;
    int book = 0, chapter = 0, verse = 0;
    // The order of the tests matters: line[at++] is reached only while `at` lies inside the line,
    // and it also steps past the dot.
    if (!ReadSmallNumber(line, &at, &book) || at >= line.size() || line[at++] != u'.') return false;
    if (!ReadSmallNumber(line, &at, &chapter) || at >= line.size() || line[at++] != u'.')
        return false;
    if (!ReadSmallNumber(line, &at, &verse)) return false;
    // "1.2.3" may end here with an empty note, but "1.2.3x" is refused.
    if (at < line.size() && line[at++] != u' ') return false;
    if (book < 1 || book > kVolumeBookCount) return false;
    const VolumeBook b = static_cast<VolumeBook>(book);
    // The chapter is tested first, so VerseCount is asked only about a chapter the book has.
    if (chapter < 1 || chapter > ChapterCount(b) || verse < 1 || verse > VerseCount(b, chapter))
        return false;
    mark->verse = {b, static_cast<uint8_t>(chapter), static_cast<uint8_t>(verse)};
    mark->note = CleanVerseNote(line.substr(at));
    return true;
}

void PutNumber(std::u16string* out, int n) {
    for (char c : std::to_string(n)) *out += static_cast<char16_t>(c);
}

}  // namespace

std::u16string CleanVerseNote(std::u16string_view typed, NoteCleaning* cleaning) {
    std::u16string note;
    bool dropped = false;
    for (char16_t c : typed) {
        if (IsControl(c))
            dropped = true;
        else
            note += c;
    }
    const auto space = [](char16_t c) { return c == u' ' || c == 0x00A0; };
    while (!note.empty() && space(note.back())) note.pop_back();
    // A note of spaces alone is already empty by now. Trimming comes before the length test, so
    // outer spaces do not use up the limit.
    size_t lead = 0;
    while (lead < note.size() && space(note[lead])) ++lead;
    note.erase(0, lead);
    bool cut = false;
    if (note.size() > kVerseNoteLimit) {
        size_t keep = kVerseNoteLimit;
        // A high surrogate left without its low half would be a broken character.
        if (note[keep - 1] >= 0xD800 && note[keep - 1] <= 0xDBFF) --keep;
        note.resize(keep);
        cut = true;
    }
    if (cleaning)
        *cleaning = cut       ? NoteCleaning::kCut
                    : dropped ? NoteCleaning::kControlsDropped
                              : NoteCleaning::kKept;
    return note;
}

int FindVerseBookmark(const VerseRef& verse) {
    for (size_t i = 0; i < VerseBookmarks.size(); ++i)
        if (VerseBookmarks[i].verse == verse) return static_cast<int>(i);
    return -1;
}

bool AddVerseBookmark(const VerseRef& verse) {
    if (FindVerseBookmark(verse) >= 0) return false;
    VerseBookmarks.push_back({verse, {}});
    return true;
}

bool RemoveVerseBookmark(size_t index) {
    if (index >= VerseBookmarks.size()) return false;
    VerseBookmarks.erase(VerseBookmarks.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool RenameVerseBookmark(size_t index, std::u16string_view note, NoteCleaning* cleaning) {
    if (index >= VerseBookmarks.size()) return false;
    VerseBookmarks[index].note = CleanVerseNote(note, cleaning);
    return true;
}

std::u16string VerseBookmarksToText() {
    std::u16string out;
    for (const VerseBookmark& mark : VerseBookmarks) {
        // The break goes before each bookmark but the first, so the text has none at its end.
        if (!out.empty()) out += u'\n';
        PutNumber(&out, mark.verse.book);
        out += u'.';
        PutNumber(&out, mark.verse.chapter);
        out += u'.';
        PutNumber(&out, mark.verse.verse);
        if (!mark.note.empty()) {
            out += u' ';
            out += mark.note;
        }
    }
    return out;
}

int VerseBookmarksFromText(std::u16string_view text) {
    // Cleared first, so the search below sees only verses from this text, and of a repeated verse
    // the first line wins.
    VerseBookmarks.clear();
    int dropped = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(u'\n', at);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        // On a last line without a break this passes the end of the text, which ends the loop.
        at = end + 1;
        if (line.empty()) continue;
        VerseBookmark mark;
        if (ReadLine(line, &mark) && FindVerseBookmark(mark.verse) < 0)
            VerseBookmarks.push_back(std::move(mark));
        else
            ++dropped;
    }
    return dropped;
}
