// SPDX-License-Identifier: MIT
// Verse bookmarks: single verses the reader marked, each with an optional
// short note, in the order they were added. They live beside the article
// bookmarks (which keep their list and their "Bookmarks" setting) and are
// kept between runs in the "VerseBookmarks" setting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/reference.h"

// Longest note, in characters (UTF-16 units).
constexpr size_t kVerseNoteLimit = 200;

struct VerseBookmark {
    VerseRef verse;
    std::u16string note;
};

extern std::vector<VerseBookmark> VerseBookmarks;

// What CleanVerseNote did to a note the reader typed.
enum class NoteCleaning : uint8_t {
    kKept,             // taken as typed
    kControlsDropped,  // control characters (tabs, line breaks ...) left out
    kCut,              // longer than kVerseNoteLimit: its end left out
};

// The note as it is kept: control characters (below U+0020, U+007F to
// U+009F, and the line and paragraph separators) left out, spaces at
// either end dropped, at most kVerseNoteLimit characters (a surrogate pair
// is never split). *cleaning, when given, says what was changed; a cut
// wins over dropped controls.
std::u16string CleanVerseNote(std::u16string_view typed, NoteCleaning* cleaning = nullptr);

// Adds `verse` at the end unless it is marked already. True when it was
// added, false when it was there.
bool AddVerseBookmark(const VerseRef& verse);

// Index of `verse` in VerseBookmarks, or -1.
int FindVerseBookmark(const VerseRef& verse);

// Drops the bookmark at `index`; false when there is none.
bool RemoveVerseBookmark(size_t index);

// Gives the bookmark at `index` the cleaned `note`; false when there is
// none.
bool RenameVerseBookmark(size_t index, std::u16string_view note, NoteCleaning* cleaning = nullptr);

// The setting's text: one bookmark a line, "B.C.V" (book 1 Exodus, 2
// Esther, 3 Ruth, 4 Song of Songs; chapter; verse), then, when it has a
// note, one space and the note. Notes hold no control characters, so a
// line break always ends a bookmark.
std::u16string VerseBookmarksToText();

// Replaces the bookmarks with those of `text`. A line that cannot be read
// (bad numbers, a verse the volume does not have, a repeated verse) is
// left out and the rest kept; a note is cleaned as CleanVerseNote does.
// Returns how many lines were left out.
int VerseBookmarksFromText(std::u16string_view text);
