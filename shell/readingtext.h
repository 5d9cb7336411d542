// SPDX-License-Identifier: MIT
// The reading page as one text for assistive technologies: the whole
// article in reading order (as `velmora --print` writes it), the top of
// the page as the reading position in it, and moving the position turns
// the page there (WM_GETREADINGTEXT, WM_GETREADINGPOS, WM_SETREADINGPOS).
#pragma once
#include <string>

#include "platform/api/windows.h"
#include "view/textview.h"

// The plain-text offset of the verse (record) that holds the top line.
uint32_t ReadingPosition(const TextView* view);
// Scrolls so that the verse holding the plain-text offset is at the top;
// false when the view has no text.
bool ShowReadingPosition(TextView* view, uint32_t plain);
// The whole text of the view's article.
const std::u16string& ReadingText(const TextView* view);

// Answers the three messages for the main window; false for others.
bool AnswerReadingText(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
