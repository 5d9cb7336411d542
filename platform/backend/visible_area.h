// SPDX-License-Identifier: MIT
// Internal to the platform layer: where a message box or a dialog goes so
// that the reader sees it, whatever another client did to the window it
// belongs to (moved partly off the screen, made larger than the screen).
// Plain arithmetic in 64 bits, tested without a display; the desktop
// backends feed it the window's place and the work area, and a dialog in a
// window of its own takes the same rule.
#pragma once
#include "platform/backend/backend.h"
#include "platform/backend/desktop_size.h"

// The part of `rect` that lies in `area`; width and height 0 where the two
// do not meet.
BackendRect VisiblePart(const BackendRect& rect, const BackendRect& area);

// The top-left corner of a box of width x height that belongs to `owner`:
// centred on the part of the owner that lies in `area` (the work area: the
// screen without its panels), or on the area when none of the owner does,
// then moved just far enough to lie in the area. A box larger than the area
// starts at the area's left or top edge, where its caption and its first
// line are. Owner, area and the result share one set of coordinates (the
// desktop's device pixels for a window of its own, the frame's pixels for a
// box drawn in the frame). An empty area leaves the box centred on the owner.
ScreenPoint PlaceOnVisibleArea(const BackendRect& owner, int width, int height,
                               const BackendRect& area);

// The part of a desktop window that shows, in the frame's own pixels: the
// window lies at `window` and the work area at `workArea` (both device
// pixels of the desktop), one frame pixel takes `scale` device pixels; the
// result starts at the frame's top-left corner and counts only whole frame
// pixels. The whole frame (frameWidth x frameHeight) when the work area is
// empty (unknown); width 0 when the window lies wholly off it.
BackendRect FrameVisibleArea(const BackendRect& window, const BackendRect& workArea, double scale,
                             int frameWidth, int frameHeight);
