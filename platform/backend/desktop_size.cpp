// SPDX-License-Identifier: MIT
// A desktop window's scale and first size, as arithmetic.
#include "platform/backend/desktop_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// This floor is applied after every other limit, so it wins over them: a work area of 0 x 0 still
// gives a 16 x 16 window.
constexpr int kMinimum = 16;  // the smallest screen the window manager takes
constexpr int kMaxScale = 8;
constexpr int64_t kMaxSide = 32767;  // X's limit of a window's side, in device pixels

}  // namespace

double XftDpiFromResources(const char* resources) {
    if (!resources) return 0;
    const char* key = "Xft.dpi:";
    for (const char* line = resources; *line;) {
        // The key counts only at the very start of a line, and the first line that has it decides,
        // even when its value turns out bad.
        if (!std::strncmp(line, key, std::strlen(key))) {
            char* end = nullptr;
            const double dpi = std::strtod(line + std::strlen(key), &end);
            // An unmoved end means no number was read. The range test also turns away NaN and
            // infinity, which strtod accepts as words.
            return end != line + std::strlen(key) && dpi > 0 && dpi < 10000 ? dpi : 0;
        }
        const char* next = std::strchr(line, '\n');
        if (!next) break;
        line = next + 1;
    }
    return 0;
}

double ScaleForDpi(double dpi) {
    // Written as a negation so that NaN takes this way out too; dpi <= 0 would let it through.
    if (!(dpi > 0)) return 1;
    // A quarter of scale is 24 DPI: 110 / 24 = 4.58 rounds to 5 quarters, 1.25. At 80 DPI the 3
    // quarters are raised to 1 by the clamp below.
    const double quarters = std::round(std::min(dpi, 96.0 * kMaxScale) / 24.0);
    return std::clamp(quarters / 4, 1.0, static_cast<double>(kMaxScale));
}

double ScaleFromText(const char* text) {
    if (!text || *text < '0' || *text > '9') return 0;
    // Digits, then at most two decimals after a point; nothing else.
    int whole = 0, hundredths = 0, decimals = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        whole = whole * 10 + (*p - '0');
        // Checked at each digit, so a long row of digits returns before whole can overflow.
        if (whole > kMaxScale) return 0;
    }
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            if (++decimals > 2) return 0;
            hundredths = hundredths * 10 + (*p - '0');
        }
        if (decimals == 0) return 0;
        // A single decimal stands for tenths: "1.5" gives 50 hundredths, while "1.05" gives 5.
        if (decimals == 1) hundredths *= 10;
    }
    if (*p) return 0;
    const int total = whole * 100 + hundredths;
    // Whole hundredths keep the limits exact: "8.01" is 801 and refused, "0.99" is 99 and refused.
    return total >= 100 && total <= kMaxScale * 100 ? total / 100.0 : 0;
}

int DeviceSide(int screenPixels, double scale) {
    // Going to device pixels and back through FrameSide can lose a pixel: 5 at 1.25 is 6.25, so 6,
    // and 6 / 1.25 = 4.8 comes back as 4.
    return static_cast<int>(std::lround(screenPixels * scale));
}

int FrameSide(int devicePixels, double scale) {
    // The floor matters below zero: -3 at scale 2 gives -2, where a plain cast would give -1.
    return scale == 1 ? devicePixels : static_cast<int>(std::floor(devicePixels / scale));
}

FrameSize FirstWindowSize(int workWidth, int workHeight, double scale, int readingWidth) {
    scale = std::clamp(scale, 1.0, static_cast<double>(kMaxScale));
    // The work area comes from other programs: in 64 bits and within X's
    // limits, whatever it says.
    const int64_t areaWidth = std::clamp<int64_t>(workWidth, 0, kMaxSide);
    const int64_t areaHeight = std::clamp<int64_t>(workHeight, 0, kMaxSide);
    // A work area of 1920 x 1080 at scale 1.5 gives 720 high and 540 wide in device pixels,
    // returned as 480 high and 360 wide.
    int64_t height = areaHeight * 2 / 3;
    if (readingWidth > 0) {
        // A line of the reading face, as wide as the work area at most.
        const int64_t width =
            std::min<int64_t>(static_cast<int64_t>(std::llround(readingWidth * scale)), areaWidth);
        return {std::max(kMinimum, FrameSide(static_cast<int>(width), scale)),
                std::max(kMinimum, FrameSide(static_cast<int>(height), scale))};
    }
    int64_t width = height * 3 / 4;
    // On a narrow area the width leads instead: 480 x 1200 would want 600 x 800 and gets 480 x
    // 640. The height only shrinks here, so it still fits.
    if (width > areaWidth) {
        width = areaWidth;
        height = width * 4 / 3;
    }
    return {std::max(kMinimum, FrameSide(static_cast<int>(width), scale)),
            std::max(kMinimum, FrameSide(static_cast<int>(height), scale))};
}

FrameSize FitStoredSize(int width, int height, int workWidth, int workHeight, double scale) {
    scale = std::clamp(scale, 1.0, static_cast<double>(kMaxScale));
    if (width <= 0 || height <= 0) return FirstWindowSize(workWidth, workHeight, scale);
    const int side = FrameSide(static_cast<int>(kMaxSide), scale);
    width = std::min(width, side);
    height = std::min(height, side);
    // A work side of 0 or less sets no limit. Each side is cut by itself, so a stored window may
    // change its proportions.
    if (workWidth > 0) width = std::min(width, FrameSide(workWidth, scale));
    if (workHeight > 0) height = std::min(height, FrameSide(workHeight, scale));
    return {std::max(kMinimum, width), std::max(kMinimum, height)};
}

ScreenPoint PlaceOnScreen(const BackendPlacement& last, int width, int height, int screenWidth,
                          int screenHeight) {
    // Room left beside the window; none when it is as large as the screen.
    const int64_t roomX = std::max<int64_t>(0, int64_t{screenWidth} - width);
    const int64_t roomY = std::max<int64_t>(0, int64_t{screenHeight} - height);
    if (!last.known) return {static_cast<int>(roomX / 2), static_cast<int>(roomY / 2)};
    // With 1120 pixels of room, a stored x of 1500 becomes 1120 and -50 becomes 0. A window larger
    // than the screen has no room and starts at 0.
    return {static_cast<int>(std::clamp<int64_t>(last.x, 0, roomX)),
            static_cast<int>(std::clamp<int64_t>(last.y, 0, roomY))};
}

DesktopScreen PlatFitToDesktop(const BackendOptions& options, const DesktopQueries& ask) {
    DesktopScreen screen{std::clamp(options.scale, 1.0, static_cast<double>(kMaxScale)),
                         {options.width, options.height}};
    if (options.desktopScale) screen.scale = ScaleForDpi(ask.dpi());
    if (!options.desktopSize) return screen;
    int workWidth = 0, workHeight = 0;
    if (!ask.workArea(&workWidth, &workHeight) || workWidth <= 0 || workHeight <= 0) {
        workWidth = DeviceSide(480, screen.scale);
        workHeight = DeviceSide(960, screen.scale);
    } else if ((options.lastWidth <= 0 || options.lastHeight <= 0) && options.readingWidth) {
        // The only place that calls readingWidth, since measuring is wanted only with no stored
        // size and a known work area. A result of 0 falls back to 3 : 4.
        screen.size = FirstWindowSize(workWidth, workHeight, screen.scale, options.readingWidth());
        return screen;
    }
    screen.size =
        FitStoredSize(options.lastWidth, options.lastHeight, workWidth, workHeight, screen.scale);
    return screen;
}

BackendRect WorkAreaInFrame(const BackendRect& work, int frameLeft, int frameTop, double scale) {
    const double s = scale >= 1 ? scale : 1;
    BackendRect area;
    // Negating the floor rounds this edge up, into the work area, while the far edge rounds down.
    // With work.x 0, frameLeft 101 and scale 2, x is -50; a work width of 1920 puts the right edge
    // at 909, so the width is 959.
    area.x = -FrameSide(frameLeft - work.x, s);
    area.y = -FrameSide(frameTop - work.y, s);
    area.width = FrameSide(work.x + work.width - frameLeft, s) - area.x;
    area.height = FrameSide(work.y + work.height - frameTop, s) - area.y;
    return area;
}
