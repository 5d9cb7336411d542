// SPDX-License-Identifier: MIT
// Internal to the X11 backend: moving the composed frame into the window's
// image, enlarged by whole pixels, one changed rectangle at a time. Plain
// memory, tested without a display.
#pragma once
#include <cstdint>

#include "platform/backend/backend.h"

// A block of 32-bit pixels, `pitch` pixels from one row to the next.
struct PixelBlock {
    uint32_t* pixels;
    int width, height, pitch;
};

// The part of the image that `rect` of the frame covers at `scale`, cut to
// the image; empty (width or height 0) when nothing of it is inside.
BackendRect X11ScaledRect(const BackendRect& rect, int scale, int imageWidth, int imageHeight);

// Copies `rect` of `frame` (a frame rectangle, cut to the frame) into
// `image`, each pixel as a scale x scale square; returns the image
// rectangle it wrote (X11ScaledRect of the cut rectangle).
BackendRect X11CopyScaled(const uint32_t* frame, int frameWidth, int frameHeight,
                          const BackendRect& rect, int scale, const PixelBlock& image);

// Paints what lies outside the frame's scaled area (a window larger than
// the frame while it is being resized) in `colour`.
void X11FillOutside(const PixelBlock& image, int coveredWidth, int coveredHeight, uint32_t colour);
