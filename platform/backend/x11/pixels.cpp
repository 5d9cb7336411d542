// SPDX-License-Identifier: MIT
// Whole-pixel enlargement of frame rectangles into the window's image.
#include "platform/backend/x11/pixels.h"

#include <algorithm>
#include <cstring>

namespace {

BackendRect Cut(const BackendRect& r, int width, int height) {
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, width), bottom = std::min(r.y + r.height, height);
    if (right <= left || bottom <= top) return BackendRect{left, top, 0, 0};
    return BackendRect{left, top, right - left, bottom - top};
}

void FillRows(const PixelBlock& image, int left, int top, int right, int bottom, uint32_t colour) {
    for (int y = top; y < bottom; ++y)
        std::fill(image.pixels + static_cast<size_t>(y) * image.pitch + left,
                  image.pixels + static_cast<size_t>(y) * image.pitch + right, colour);
}

}  // namespace

BackendRect X11ScaledRect(const BackendRect& rect, int scale, int imageWidth, int imageHeight) {
    const BackendRect scaled{rect.x * scale, rect.y * scale, rect.width * scale,
                             rect.height * scale};
    return Cut(scaled, imageWidth, imageHeight);
}

BackendRect X11CopyScaled(const uint32_t* frame, int frameWidth, int frameHeight,
                          const BackendRect& rect, int scale, const PixelBlock& image) {
    const BackendRect from = Cut(rect, frameWidth, frameHeight);
    const BackendRect to = X11ScaledRect(from, scale, image.width, image.height);
    if (!to.width || !to.height) return to;
    for (int y = to.y; y < to.y + to.height; ++y) {
        const uint32_t* src = frame + static_cast<size_t>(y / scale) * frameWidth;
        uint32_t* dst = image.pixels + static_cast<size_t>(y) * image.pitch;
        if (scale == 1) {
            std::memcpy(dst + to.x, src + to.x, static_cast<size_t>(to.width) * 4);
            continue;
        }
        // A row that repeats the one above is copied from it.
        if (y > to.y && y % scale) {
            std::memcpy(dst + to.x, dst - image.pitch + to.x, static_cast<size_t>(to.width) * 4);
            continue;
        }
        for (int x = to.x; x < to.x + to.width; ++x) dst[x] = src[x / scale];
    }
    return to;
}

void X11FillOutside(const PixelBlock& image, int coveredWidth, int coveredHeight, uint32_t colour) {
    const int right = std::min(coveredWidth, image.width);
    const int bottom = std::min(coveredHeight, image.height);
    FillRows(image, right, 0, image.width, bottom, colour);
    FillRows(image, 0, bottom, image.width, image.height, colour);
}
