// SPDX-License-Identifier: MIT
// Bookmarks: whole articles, kept in the order in which they were added.
// The list lives in AppState (bookmarks, bookmarkCount): an owned array of
// article numbers; after TakeStoredBookmarks, AddBookmark or RemoveBookmark
// it always holds bookmarkCount entries followed by a 0 entry, so it can be
// stored as (bookmarkCount + 1) * 2 bytes.
#pragma once
#include <cstdint>

// Takes over a block read from the settings store (malloc'ed, or null) as
// the bookmark list, releasing any list held before. The entries are the
// block's 16-bit little-endian numbers up to its first 0 entry; a block
// without a 0 entry keeps all its entries and gets a terminating 0 (never
// read past the block). Numbers outside 1..56 are kept and saved back, but
// the index shows nothing for them.
void TakeStoredBookmarks(void* block, uint32_t size);

// Releases the list and forgets it (count 0).
void FreeBookmarks();

// 1 when the current article (AppState.Lesson) is in the list, else 0.
int IsBookmarked();

// Appends the current article unless it is there already. Nonzero when it
// is (or already was) in the list; 0 when memory was lacking (nothing
// changes).
int AddBookmark();

// Drops every entry equal to the current article.
void RemoveBookmark();

// The Bookmark command: adds the current article when `bookmarked` is 0,
// otherwise removes it after asking (unless the reader answered Cancel
// earlier in this run, which stops the asking).
void ToggleBookmark(int bookmarked);

// Bit of AppState.bookmarkPromptFlags: don't ask again before removing.
enum : uint16_t { kBookmarkDontAsk = 0x0001 };
