// SPDX-License-Identifier: MIT
// The reader's selection on the page: characters within one verse, or
// whole verses, begun at a verse (or by the mouse) and extended verse by verse or a page at a time
// (Shift with the arrows and Page keys), drawn as the view's highlighted range in the selection
// colours, cleared by Escape. It follows reflow, since it is held as text
// offsets.
#pragma once
#include <cstdint>

struct TextView;

// Selects the verse records from `anchor` to `active` (record offsets, in
// either order) and everything between them.
void SelectVerseRecords(TextView* view, uint16_t anchor, uint16_t active);

// Drops the selection; false when there was none.
bool ClearSelection(TextView* view);

// Moves the selection's active end by `verses` verses (negative: toward
// the article's start), or, without a selection, selects the first verse
// that starts on the page. The active end's first line is kept on the
// page. False when the article has no verses.
bool ExtendSelection(TextView* view, int verses);

// The verses from the active end to the one whose first line is a page
// further on (`pages` negative: back), as ExtendSelection.
bool ExtendSelectionByPages(TextView* view, int pages);

// Selects the verse shown on display line `line` (counted from the
// article's first line); false when that line is no verse's.
bool SelectVerseAtLine(TextView* view, uint32_t line);

// Selects the verses drawn at page y `fromY` through the one at `toY`
// (either order), as the page is painted now; false when either point is
// on no verse's line.
bool SelectVersesAtPoints(TextView* view, int32_t fromY, int32_t toY);

// A drag from page point (fromX, fromY) to (toX, toY), as the page is
// painted now: within one verse the characters between the two points
// (nothing when they meet), across verses the whole verses from the one to
// the other, as Copy takes them. False when either point is on no verse's
// line, or on a link.
bool SelectDraggedText(TextView* view, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);

// Selects the word drawn at page x, y (the bytes between spaces or maqafs
// on its line), inside its verse; false when no verse's word is there.
bool SelectWordAtPoint(TextView* view, int32_t x, int32_t y);

// The display line on which the bytes at `offset` are shown first.
uint32_t LineOfOffset(const TextView* view, uint32_t offset);
