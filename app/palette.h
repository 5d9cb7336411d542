// SPDX-License-Identifier: MIT
// The colours of the reading page and the index: the day page (the book's
// black on white) and the night page (light text on a near-black page,
// headings and links in lighter tones of the same blue). Body text keeps a
// contrast of at least 7:1 against the page in both.
#pragma once
#include "platform/api/windows.h"

struct PagePalette {
    COLORREF page;           // the page's background
    COLORREF text;           // body text, rules and link frames
    COLORREF heading;        // headings (the large bold styles)
    COLORREF link;           // link lines
    COLORREF highlightText;  // the search hit
    COLORREF highlightBack;
    COLORREF selectionText;  // the selection, in the desktop's selection colours
    COLORREF selectionBack;
};

extern const PagePalette kDayPalette;
extern const PagePalette kNightPalette;

// The palette the NightPage setting chooses.
const PagePalette& CurrentPalette();

// A brush of the current page colour, made once per palette and kept for
// the life of the program.
HBRUSH PageBrush();
// A brush and a pen of the current text colour (rules and link frames).
HBRUSH TextBrush();
HPEN TextPen();
