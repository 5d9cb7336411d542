// SPDX-License-Identifier: MIT
// Internal to the backends: the frame a desktop backend presented last. A
// backend keeps a reference to it (the frame stays as it is until the next
// present) to draw it again when the window loses its pixels.
#pragma once
#include "platform/gdi/surface.h"

struct LastFrame {
    const PlatSurface* surface = nullptr;
    int width = 0, height = 0;

    // Keeps `frame` as the last one. True when it is another frame than
    // before, or the same one at another size: then nothing on the window
    // can be counted on, and the whole frame is put.
    bool Keep(const PlatSurface& frame) {
        const bool other = surface != &frame || width != frame.width || height != frame.height;
        surface = &frame;
        width = frame.width;
        height = frame.height;
        return other;
    }
};
