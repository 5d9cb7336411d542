// SPDX-License-Identifier: MIT
// Internal to the platform layer: an observer of what is drawn on surfaces.
// The accessibility bridge keeps a model of the text each window shows
// (where a line of text was drawn and what it says) from these reports,
// because the program draws its own pages and lists. Nothing is reported
// while no observer is set, and reports cost one test of a pointer then.
#pragma once
#include "platform/api/wintypes.h"

struct PlatSurface;

struct PlatDrawObserver {
    // Pixels of [x0, x1) x [y0, y1) on `surface` were filled with one colour.
    void (*filled)(const PlatSurface* surface, int x0, int y0, int x1, int y1);
    // `count` units of text were drawn in the cell [x0, x1) x [y0, y1) (the
    // part inside the clip box), in the order they appear from left to right.
    void (*text)(const PlatSurface* surface, int x0, int y0, int x1, int y1, const WCHAR* text,
                 int count);
    // A rounded frame was drawn around [x0, x1) x [y0, y1) (a link's frame
    // on a page is one), clipped to where the context may draw.
    void (*framed)(const PlatSurface* surface, int x0, int y0, int x1, int y1);
};

// Sets or (with null) clears the observer; the record must outlive its use.
void PlatSetDrawObserver(const PlatDrawObserver* observer);

namespace gdi {
extern const PlatDrawObserver* g_drawObserver;
}
