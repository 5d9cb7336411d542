// SPDX-License-Identifier: MIT
// libFuzzer target for the desktop window's size rule: work areas, stored
// sizes and scales as other programs and settings files may give them
// (any int), the Xft.dpi resource line and the scale's text. Every size
// must lie within the smallest screen and X's limit, with no overflow on
// the way (UBSan). Run: make fuzz (scripts/fuzz), or
//   build-fuzz/fuzz/fuzz_desktop_size fuzz/corpus/desktop_size
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/input.h"
#include "platform/backend/desktop_size.h"

namespace {

void Check(const FrameSize& s) {
    if (s.width < 16 || s.height < 16 || s.width > 32767 || s.height > 32767) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int workWidth = FuzzIntAt(data, size, 0), workHeight = FuzzIntAt(data, size, 1);
    const int width = FuzzIntAt(data, size, 2), height = FuzzIntAt(data, size, 3);
    const int scale = FuzzIntAt(data, size, 4);
    Check(FirstWindowSize(workWidth, workHeight, scale));
    Check(FitStoredSize(width, height, workWidth, workHeight, scale));

    const size_t numbers = 5 * sizeof(int);
    const std::string text =
        size > numbers ? std::string(reinterpret_cast<const char*>(data) + numbers, size - numbers)
                       : std::string();
    const double dpi = XftDpiFromResources(text.c_str());
    const double fromDpi = ScaleForDpi(dpi);
    const double fromText = ScaleFromText(text.c_str());
    if (!(fromDpi >= 1 && fromDpi <= 8) || !(fromText == 0 || (fromText >= 1 && fromText <= 8)))
        std::abort();

    BackendOptions options;
    options.scale = scale;
    options.desktopScale = (size & 1) != 0;
    options.desktopSize = true;
    options.lastWidth = width;
    options.lastHeight = height;
    DesktopQueries ask;
    ask.dpi = [dpi] { return dpi; };
    ask.workArea = [&](int* w, int* h) {
        *w = workWidth;
        *h = workHeight;
        return (size & 2) != 0;
    };
    const DesktopScreen screen = PlatFitToDesktop(options, ask);
    Check(screen.size);
    return 0;
}
