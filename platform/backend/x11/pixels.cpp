// SPDX-License-Identifier: MIT
// Whole-pixel enlargement of frame rectangles into the window's image.
#include "platform/backend/x11/pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A rectangle given in 64 bits (so that no edge overflows) cut to
// width x height.
BackendRect Cut(int64_t x, int64_t y, int64_t w, int64_t h, int width, int height) {
    const int64_t left = std::clamp<int64_t>(x, 0, width), top = std::clamp<int64_t>(y, 0, height);
    const int64_t right = std::min<int64_t>(x + w, width),
                  bottom = std::min<int64_t>(y + h, height);
    // A rectangle wholly past an edge ends here: its start is clamped to that edge and its end
    // does not lie beyond it.
    if (right <= left || bottom <= top)
        return BackendRect{static_cast<int>(left), static_cast<int>(top), 0, 0};
    return BackendRect{static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

void FillRows(const PixelBlock& image, int left, int top, int right, int bottom, uint32_t colour) {
    for (int y = top; y < bottom; ++y)
        std::fill(image.pixels + static_cast<size_t>(y) * image.pitch + left,
                  image.pixels + static_cast<size_t>(y) * image.pitch + right, colour);
}

}  // namespace

BackendRect X11ScaledRect(const BackendRect& rect, int scale, int imageWidth, int imageHeight) {
    const int64_t s = std::max(scale, 1);
    // The 64-bit s makes each product 64 bits wide before Cut adds position and size.
    return Cut(rect.x * s, rect.y * s, rect.width * s, rect.height * s, imageWidth, imageHeight);
}

BackendRect X11CopyScaled(const uint32_t* frame, int frameWidth, int frameHeight,
                          const BackendRect& rect, int scale, const PixelBlock& image) {
    scale = std::max(scale, 1);
    // Cutting to the frame first bounds the reads; scaling that result and cutting it to the image
    // bounds the writes.
    const BackendRect from = Cut(rect.x, rect.y, rect.width, rect.height, frameWidth, frameHeight);
    const BackendRect to = X11ScaledRect(from, scale, image.width, image.height);
    if (!to.width || !to.height) return to;
    for (int y = to.y; y < to.y + to.height; ++y) {
        // Image rows map back by whole division: at scale 3, rows 6, 7 and 8 all read frame row 2.
        const uint32_t* src = frame + static_cast<size_t>(y / scale) * frameWidth;
        uint32_t* dst = image.pixels + static_cast<size_t>(y) * image.pitch;
        if (scale == 1) {
            // At scale 1 both sides share coordinates, so to.x indexes the source too.
            std::memcpy(dst + to.x, src + to.x, static_cast<size_t>(to.width) * 4);
            continue;
        }
        // A row that repeats the one above is copied from it.
        if (y > to.y && y % scale) {
            // At scale 3, row 6 is expanded pixel by pixel, then 7 and 8 each copy the row before.
            // The step back is the pitch, which may exceed the width.
            std::memcpy(dst + to.x, dst - image.pitch + to.x, static_cast<size_t>(to.width) * 4);
            continue;
        }
        for (int x = to.x; x < to.x + to.width; ++x) dst[x] = src[x / scale];
    }
    return to;
}

void X11FillOutside(const PixelBlock& image, int coveredWidth, int coveredHeight, uint32_t colour) {
    // Clamping makes a strip empty when the frame covers the image on that axis.
    const int right = std::clamp(coveredWidth, 0, image.width);
    const int bottom = std::clamp(coveredHeight, 0, image.height);
    // This strip stops at bottom and the next spans the full width, so the corner is painted once.
    // With 90 x 60 of a 100 x 80 image covered, columns 90 to 99 are filled in rows 0 to 59, then
    // rows 60 to 79 whole.
    FillRows(image, right, 0, image.width, bottom, colour);
    FillRows(image, 0, bottom, image.width, image.height, colour);
}
