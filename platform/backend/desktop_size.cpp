// SPDX-License-Identifier: MIT
// A desktop window's scale and first size, as arithmetic.
#include "platform/backend/desktop_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMinimum = 16;  // the smallest screen the window manager takes
constexpr int kMaxScale = 8;
constexpr int64_t kMaxSide = 32767;  // X's limit of a window's side, in device pixels

}  // namespace

double XftDpiFromResources(const char* resources) {
    if (!resources) return 0;
    const char* key = "Xft.dpi:";
    for (const char* line = resources; *line;) {
        if (!std::strncmp(line, key, std::strlen(key))) {
            char* end = nullptr;
            const double dpi = std::strtod(line + std::strlen(key), &end);
            return end != line + std::strlen(key) && dpi > 0 && dpi < 10000 ? dpi : 0;
        }
        const char* next = std::strchr(line, '\n');
        if (!next) break;
        line = next + 1;
    }
    return 0;
}

int ScaleForDpi(double dpi) {
    if (!(dpi > 0)) return 1;
    const long scale = std::lround(dpi / 96.0);
    return static_cast<int>(std::clamp<long>(scale, 1, kMaxScale));
}

int ScaleFromText(const char* text) {
    if (!text || *text < '1' || *text > '9' || text[1] != 0) return 0;
    const int scale = *text - '0';
    return scale <= kMaxScale ? scale : 0;
}

FrameSize FirstWindowSize(int workWidth, int workHeight, int scale, int readingWidth) {
    scale = std::clamp(scale, 1, kMaxScale);
    // The work area comes from other programs: in 64 bits and within X's
    // limits, whatever it says.
    const int64_t areaWidth = std::clamp<int64_t>(workWidth, 0, kMaxSide);
    const int64_t areaHeight = std::clamp<int64_t>(workHeight, 0, kMaxSide);
    int64_t height = areaHeight * 2 / 3;
    if (readingWidth > 0) {
        // A line of the reading face, as wide as the work area at most.
        const int64_t width = std::min<int64_t>(int64_t{readingWidth} * scale, areaWidth);
        return {std::max(kMinimum, static_cast<int>(width / scale)),
                std::max(kMinimum, static_cast<int>(height / scale))};
    }
    int64_t width = height * 3 / 4;
    if (width > areaWidth) {
        width = areaWidth;
        height = width * 4 / 3;
    }
    return {std::max(kMinimum, static_cast<int>(width / scale)),
            std::max(kMinimum, static_cast<int>(height / scale))};
}

FrameSize FitStoredSize(int width, int height, int workWidth, int workHeight, int scale) {
    scale = std::clamp(scale, 1, kMaxScale);
    if (width <= 0 || height <= 0) return FirstWindowSize(workWidth, workHeight, scale);
    const int side = static_cast<int>(kMaxSide) / scale;
    width = std::min(width, side);
    height = std::min(height, side);
    if (workWidth > 0) width = std::min(width, workWidth / scale);
    if (workHeight > 0) height = std::min(height, workHeight / scale);
    return {std::max(kMinimum, width), std::max(kMinimum, height)};
}

ScreenPoint PlaceOnScreen(const BackendPlacement& last, int width, int height, int screenWidth,
                          int screenHeight) {
    // Room left beside the window; none when it is as large as the screen.
    const int64_t roomX = std::max<int64_t>(0, int64_t{screenWidth} - width);
    const int64_t roomY = std::max<int64_t>(0, int64_t{screenHeight} - height);
    if (!last.known) return {static_cast<int>(roomX / 2), static_cast<int>(roomY / 2)};
    return {static_cast<int>(std::clamp<int64_t>(last.x, 0, roomX)),
            static_cast<int>(std::clamp<int64_t>(last.y, 0, roomY))};
}

DesktopScreen PlatFitToDesktop(const BackendOptions& options, const DesktopQueries& ask) {
    DesktopScreen screen{std::clamp(options.scale, 1, kMaxScale), {options.width, options.height}};
    if (options.desktopScale) screen.scale = ScaleForDpi(ask.dpi());
    if (!options.desktopSize) return screen;
    int workWidth = 0, workHeight = 0;
    if (!ask.workArea(&workWidth, &workHeight) || workWidth <= 0 || workHeight <= 0) {
        workWidth = 480 * screen.scale;
        workHeight = 640 * screen.scale * 3 / 2;
    } else if ((options.lastWidth <= 0 || options.lastHeight <= 0) && options.readingWidth) {
        screen.size = FirstWindowSize(workWidth, workHeight, screen.scale, options.readingWidth());
        return screen;
    }
    screen.size =
        FitStoredSize(options.lastWidth, options.lastHeight, workWidth, workHeight, screen.scale);
    return screen;
}

namespace {

int FloorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

}  // namespace

BackendRect WorkAreaInFrame(const BackendRect& work, int frameLeft, int frameTop, int scale) {
    const int s = std::max(scale, 1);
    BackendRect area;
    area.x = -FloorDiv(frameLeft - work.x, s);
    area.y = -FloorDiv(frameTop - work.y, s);
    area.width = FloorDiv(work.x + work.width - frameLeft, s) - area.x;
    area.height = FloorDiv(work.y + work.height - frameTop, s) - area.y;
    return area;
}
