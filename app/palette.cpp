// SPDX-License-Identifier: MIT
// The day and night colours of the reading page and the index.
#include "app/palette.h"

#include "app/comfort.h"

// Picks the day or night colours by Comfort.NightPage on each call, so a changed setting shows at
// the next request. The brushes and the pen are made on first use and cached in two slots, 0 for
// day and 1 for night. Callers share these handles and must not delete them.
const PagePalette kDayPalette = {
    RGB(255, 255, 255), RGB(0, 0, 0),     RGB(0, 0, 255),     RGB(0, 0, 128),
    RGB(0, 0, 255),     RGB(255, 255, 0), RGB(255, 255, 255), RGB(48, 140, 198),
};

const PagePalette kNightPalette = {
    RGB(18, 18, 20), RGB(224, 224, 224), RGB(138, 180, 248), RGB(150, 185, 255),
    RGB(18, 18, 20), RGB(255, 214, 0),   RGB(255, 255, 255), RGB(33, 93, 156),
};

const PagePalette& CurrentPalette() { return Comfort.NightPage ? kNightPalette : kDayPalette; }

HBRUSH PageBrush() {
    static HBRUSH brushes[2];
    const int which = Comfort.NightPage ? 1 : 0;
    // A failed creation leaves the slot null, so the next call tries again.
    if (!brushes[which]) brushes[which] = CreateSolidBrush(CurrentPalette().page);
    return brushes[which];
}

HBRUSH TextBrush() {
    static HBRUSH brushes[2];
    const int which = Comfort.NightPage ? 1 : 0;
    if (!brushes[which]) brushes[which] = CreateSolidBrush(CurrentPalette().text);
    return brushes[which];
}

HPEN TextPen() {
    static HPEN pens[2];
    const int which = Comfort.NightPage ? 1 : 0;
    if (!pens[which]) pens[which] = CreatePen(PS_SOLID, 1, CurrentPalette().text);
    return pens[which];
}
