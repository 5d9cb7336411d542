// SPDX-License-Identifier: MIT
// The index: the volume's table of contents as a foldable list of
// right-aligned, indented lines, with the bookmarks as a group at its top.
//
// The index text is a sequence of records laid end to end:
//
//   offset 0  2 bytes  entry code, little-endian: bit 15 heading of a group,
//                      bit 14 article entry, bits 0-13 the article number
//                      (or, for a heading, a key that names its group)
//   offset 2  1 byte   style: bit 7 shown at first, bit 6 unfolded (heading),
//                      bits 0-4 font key (bit 2 large, bit 1 small, bit 3
//                      bold; bits 2 and 3 together: blue)
//   offset 3  1 byte   level, 1 for the top level
//   offset 4  n + 1    text in the letter code, in display order, and a 0
//
// ended by a record whose style is 0 (five zero bytes). The view lays the
// records out for a width, keeps which lines are shown, paints the shown
// ones from its top row down and turns taps into articles or folds.
#pragma once
#include <cstdint>

#include "app/appstate.h"
#include "platform/api/windows.h"

// A decompressed index: `size` bytes at `bytes`. Both blocks are malloc'ed
// and belong to whoever holds the IndexText (FreeIndexText releases them).
struct IndexText {
    uint8_t* bytes;
    uint32_t size;
};

// One laid-out line: offset and length name its bytes in the index text.
struct IndexLine {
    uint16_t offset;
    uint16_t length;
    uint16_t x;       // left edge of the text, pixels
    uint16_t width;   // width of the text, pixels
    uint16_t height;  // text height of the record's font
    uint16_t code;    // the record's entry code; equal on all its lines
    uint8_t flags;    // the record's style; bits 7 and 6 change as the reader folds
};

struct IndexFontNode {
    IndexFontNode* next;
    HFONT font;
    uint8_t key;  // style & 0x1F
};

struct IndexView {
    IndexLine* lines;             // lineCount entries and an all-zero entry
    HDC dc;                       // not owned; all measuring and painting goes through it
    IndexText* text;              // owned, or none
    int32_t rowsPainted;          // rows drawn by the last PaintIndex (the page size)
    FontSettings font;            // copy; the view's fonts are made from it
    IndexFontNode* fonts;         // newest first
    int32_t x, y, width, height;  // the list rectangle
    uint16_t topRow;              // shown lines above the first painted one
    uint16_t shownRows;           // lines whose shown bit is set
    uint16_t lineCount;
    uint16_t capacity;       // lines the table holds besides the end entry
    uint16_t largestTopRow;  // top row at which the last shown line is at the bottom
};

// What SaveIndexState keeps of a record: ended by a code of 0.
struct IndexStateEntry {
    uint16_t code;
    uint8_t unfolded;
};

// Entry code and style bits.
enum : uint16_t {
    kIndexHeading = 0x8000,
    kIndexArticle = 0x4000,
    kIndexNumberMask = 0x3FFF,
};
enum : uint8_t {
    kIndexShown = 0x80,
    kIndexUnfolded = 0x40,
    kIndexFontKeyMask = 0x1F,
};

// Geometry of the rows: a level's indent, the icon and the tap slack right
// of the text (gap + icon).
enum : int32_t {
    kIndexIndentStep = 13,
    kIndexIconSize = 9,
    kIndexIconGap = 4,
    kIndexTapSlack = 13,
};

// An article entry's number from kIndexVerseMark on names the verse
// bookmark VerseBookmarks[number - kIndexVerseMark] instead of an article;
// a tap or Enter on it gives that number.
enum : uint16_t { kIndexVerseMark = 0x1000 };

// The verse bookmark a line's record names (its index in VerseBookmarks),
// or -1 for any other line.
int32_t VerseMarkOfLine(const IndexLine& line);

// The code of the bookmark group's heading.
enum : uint16_t { kBookmarkHeadingCode = 0x8877 };

// TapIndex's result for a tap below the last painted row.
constexpr int32_t kIndexTapBelowRows = INT32_MIN;

// LayoutIndex's results.
enum : int32_t {
    kIndexOk = 0,
    kIndexNoText = 2,
    kIndexRefused = -4,
    kIndexNoMemory = -2,
    kIndexNoView = -1,
};

// --- index text ---
// Wraps a malloc'ed block of `size` bytes; none (and the block released)
// when memory is lacking or `bytes` is none.
IndexText* MakeIndexText(uint8_t* bytes, uint32_t size);
void FreeIndexText(IndexText* text);
// The volume's index, decompressed; none when it cannot be loaded.
IndexText* LoadIndexText();
// Puts the bookmark group (AppState's list, then the verse bookmarks) in
// front of `text` and returns
// the joined text; `text` (which may be none) is released. Without
// bookmarks, or without memory, `text` comes back unchanged.
IndexText* AddBookmarkSection(IndexText* text);

// --- the model ---
// None when there is no drawing context.
IndexView* CreateIndexView(HDC dc, const RECT* rect, const FontSettings* font, uint16_t capacity);
// Lays `text` out for the view's width. With `releaseOld`, the text the view
// held is released. On 0 and -2 the view owns `text`; on -4 and 2 the
// caller still does (and the list is empty).
int32_t LayoutIndex(IndexView* view, IndexText* text, int releaseOld);
int32_t ComputeLargestTopRow(IndexView* view);
// Sets the shown bit on the lines of `line`'s record, walking by `step`
// (+1 or -1) from it.
void ShowRecordLines(IndexView* view, uint16_t line, int step);
// Shows the article's entry, the record after it and the headings above it.
void RevealArticle(IndexView* view, uint16_t article);
// Distance of a line's text from the right edge of the list.
int32_t IndexLineIndent(const IndexView* view, const IndexLine* line);

// --- painting and interaction ---
HFONT CreateStyleFont(IndexView* view, uint8_t key);
HFONT SelectStyleFont(IndexView* view, uint8_t style, int setColour);
int32_t PaintIndex(IndexView* view, int clearFirst);
// An article number (> 0), a negative value after a fold or unfold, 0 for
// nothing, kIndexTapBelowRows below the last painted row.
int32_t TapIndex(IndexView* view, int32_t x, int32_t y);
// The first line of the shown record painted at page y `y`, or -1 when no
// row is there.
int32_t IndexRecordAt(IndexView* view, int32_t y);
int32_t ToggleGroup(IndexView* view, uint16_t line);
int32_t ScrollIndex(IndexView* view, int32_t rows, int repaint, int clamp);
int32_t ResizeIndexView(IndexView* view, int32_t width, int32_t height);
// Owned (free()) list of the shown records and their unfolded bits, or none.
IndexStateEntry* SaveIndexState(IndexView* view);
int32_t RestoreIndexState(IndexView* view, const IndexStateEntry* state);
void DestroyIndexView(IndexView* view, int releaseRecord);
