// SPDX-License-Identifier: MIT
// Message boxes and dialogs on the visible part of the screen, as arithmetic.
#include "platform/backend/visible_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Saturates at the limits of int, because 64-bit sums of a far-off position and a large size can
// leave its range.
int ToInt(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One axis of the box: centred on [start, start + length), then kept in
// [areaStart, areaStart + areaLength) as far as it fits.
int64_t PlaceOnAxis(int64_t start, int64_t length, int64_t size, int64_t areaStart,
                    int64_t areaLength) {
    const int64_t centred = start + (length - size) / 2;
    if (areaLength <= 0) return centred;
    // The outer max wins when the box does not fit: in an area from 0 to 100, a box of 140 is
    // first pulled to -40 or less, then put back at 0.
    return std::max(areaStart, std::min(centred, areaStart + areaLength - size));
}

// a / scale rounded towards minus and plus infinity (the scale positive).
int64_t DivideDown(int64_t a, double scale) {
    return static_cast<int64_t>(std::floor(static_cast<double>(a) / scale));
}
int64_t DivideUp(int64_t a, double scale) {
    return static_cast<int64_t>(std::ceil(static_cast<double>(a) / scale));
}

}  // namespace

BackendRect VisiblePart(const BackendRect& rect, const BackendRect& area) {
    const int64_t left = std::max<int64_t>(rect.x, area.x);
    const int64_t top = std::max<int64_t>(rect.y, area.y);
    // Widening before the addition keeps x + width from overflowing, and a negative size counts as
    // 0.
    const int64_t right = std::min(int64_t{rect.x} + std::max(rect.width, 0),
                                   int64_t{area.x} + std::max(area.width, 0));
    const int64_t bottom = std::min(int64_t{rect.y} + std::max(rect.height, 0),
                                    int64_t{area.y} + std::max(area.height, 0));
    // Edges that merely touch count as not meeting. The corner is still filled in, so callers test
    // the size, not the position.
    if (right <= left || bottom <= top) return {ToInt(left), ToInt(top), 0, 0};
    return {ToInt(left), ToInt(top), ToInt(right - left), ToInt(bottom - top)};
}

ScreenPoint PlaceOnVisibleArea(const BackendRect& owner, int width, int height,
                               const BackendRect& area) {
    const bool areaKnown = area.width > 0 && area.height > 0;
    BackendRect anchor = areaKnown ? VisiblePart(owner, area) : owner;
    if (areaKnown && (anchor.width == 0 || anchor.height == 0)) anchor = area;
    // An area empty on one axis is dropped on both: zero bounds make PlaceOnAxis return the
    // centred position unchanged.
    const BackendRect bounds = areaKnown ? area : BackendRect{};
    return {ToInt(PlaceOnAxis(anchor.x, std::max(anchor.width, 0), std::max(width, 0), bounds.x,
                              bounds.width)),
            ToInt(PlaceOnAxis(anchor.y, std::max(anchor.height, 0), std::max(height, 0), bounds.y,
                              bounds.height))};
}

BackendRect FrameVisibleArea(const BackendRect& window, const BackendRect& workArea, double scale,
                             int frameWidth, int frameHeight) {
    const BackendRect frame{0, 0, std::max(frameWidth, 0), std::max(frameHeight, 0)};
    if (workArea.width <= 0 || workArea.height <= 0) return frame;
    // A scale below 1, or not a number, becomes 1, which keeps the divisions below defined.
    const double s = scale >= 1 ? scale : 1;
    const BackendRect seen = VisiblePart(window, workArea);
    if (seen.width == 0 || seen.height == 0) return {0, 0, 0, 0};
    // Only frame pixels wholly on the work area count.
    const int64_t left = DivideUp(int64_t{seen.x} - window.x, s);
    const int64_t top = DivideUp(int64_t{seen.y} - window.y, s);
    // The near edges round up and the far edges down. At scale 1.5 with device pixels 10 to 100 of
    // the window showing, left is 7 (from 6.67) and right is 66 (from 66.67), a width of 59.
    const int64_t right = DivideDown(int64_t{seen.x} + seen.width - window.x, s);
    const int64_t bottom = DivideDown(int64_t{seen.y} + seen.height - window.y, s);
    // A sliver inside one frame pixel makes the edges cross: at scale 3, device pixels 1 to 2 give
    // left 1 and right 0, so the width is held at 0.
    const BackendRect inFrame{ToInt(left), ToInt(top), ToInt(std::max<int64_t>(0, right - left)),
                              ToInt(std::max<int64_t>(0, bottom - top))};
    const BackendRect result = VisiblePart(inFrame, frame);
    return result.width && result.height ? result : BackendRect{0, 0, 0, 0};
}
