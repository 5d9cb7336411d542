// SPDX-License-Identifier: MIT
// libFuzzer target for the X11 window's pixel copies: a frame rectangle
// of any coordinates copied at any scale into an image of any size, and
// the part outside the frame filled. Every read stays in the frame and
// every write in the image (ASan), and the rectangle written is inside
// the image. Run: make fuzz (scripts/fuzz), or
//   build-fuzz/fuzz/fuzz_pixels fuzz/corpus/pixels
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/input.h"
#include "platform/backend/x11/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small blocks, so that each run is quick; the rectangle and the scale
    // take any value.
    const int frameWidth = 1 + (FuzzIntAt(data, size, 0) & 63),
              frameHeight = 1 + (FuzzIntAt(data, size, 1) & 63);
    const int imageWidth = FuzzIntAt(data, size, 2) & 255,
              imageHeight = FuzzIntAt(data, size, 3) & 255;
    const int pitch = imageWidth + (FuzzIntAt(data, size, 4) & 7);
    BackendRect rect{FuzzIntAt(data, size, 5), FuzzIntAt(data, size, 6), FuzzIntAt(data, size, 7),
                     FuzzIntAt(data, size, 8)};
    const int scale = FuzzIntAt(data, size, 9);
    std::vector<uint32_t> frame(static_cast<size_t>(frameWidth) * frameHeight, 0x00123456);
    std::vector<uint32_t> image(static_cast<size_t>(pitch) * imageHeight + 1, 0);
    const PixelBlock block{image.data(), imageWidth, imageHeight, pitch};
    const BackendRect written =
        X11CopyScaled(frame.data(), frameWidth, frameHeight, rect, scale, block);
    if (written.width > 0 && written.height > 0 &&
        (written.x < 0 || written.y < 0 || written.x + written.width > imageWidth ||
         written.y + written.height > imageHeight))
        std::abort();
    X11FillOutside(block, FuzzIntAt(data, size, 10), FuzzIntAt(data, size, 11), 0x00FFFFFF);
    return 0;
}
