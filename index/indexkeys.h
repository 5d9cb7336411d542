// SPDX-License-Identifier: MIT
// The index from the keyboard: a marked row that the arrows move, Page Up
// and Page Down a page of rows, Home and End the first and last row, Enter
// opening the marked article or folding the marked group, a letter key the
// next row that starts with a letter of that key (Latin or Hebrew, by
// VkKeyScanW). The mark is the index of the first line of a shown record.
#pragma once
#include <cstdint>

#include "platform/api/windows.h"

struct IndexView;

// No row is marked.
constexpr uint16_t kIndexNoMark = 0xFFFF;

// Marks the first shown entry of `article` (or the first row when it has
// none shown) and scrolls it into view, without painting.
uint16_t MarkIndexArticle(IndexView* view, uint16_t article);

// After the view was laid out again: the first shown record with `code`,
// or the first row.
uint16_t RemarkIndexRecord(IndexView* view, uint16_t code);

// A key in the index. Returns an article to open (> 0), kIndexKeyHandled
// when the key moved the mark, scrolled or folded (the list is painted
// again with its mark), or 0 for a key that is not the index's.
constexpr int32_t kIndexKeyHandled = -1;
int32_t IndexKey(IndexView* view, uint16_t* mark, WPARAM key);

// Whether `key` is one of the index's keys (also when the list is empty).
bool IsIndexKey(WPARAM key);

// Frames the marked row where it is painted.
void DrawIndexMark(const IndexView* view, uint16_t mark);
// Where the marked row is painted (all the lines of its record); false
// when it is not on the page.
bool IndexMarkFrame(const IndexView* view, uint16_t mark, RECT* frame);
