// SPDX-License-Identifier: MIT
// Reading a bitmap between its pixels: a picture drawn at another scale
// than its own (a tool icon of 16 pixels on a surface of two device pixels
// a unit) is sampled bilinearly, so its edges come out smooth instead of in
// square blocks.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

Sample SampleSmooth(const PlatSurface& from, const uint8_t* opaque, const uint32_t* key,
                    const Box& limit, double fx, double fy) {
    // Pixel centres lie at half a pixel.
    fx -= 0.5;
    fy -= 0.5;
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    const double ax = fx - x0, ay = fy - y0;
    const auto at = [](double v, int64_t lo, int64_t hi) {
        return std::clamp(static_cast<int64_t>(v), lo, hi - 1);
    };
    const int64_t xs[2] = {at(x0, limit.x0, limit.x1), at(x0 + 1, limit.x0, limit.x1)};
    const int64_t ys[2] = {at(y0, limit.y0, limit.y1), at(y0 + 1, limit.y0, limit.y1)};
    const double wx[2] = {1 - ax, ax}, wy[2] = {1 - ay, ay};
    double r = 0, g = 0, b = 0, a = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const size_t k = static_cast<size_t>(ys[j]) * from.width + static_cast<size_t>(xs[i]);
            const uint32_t p = from.pixels[k];
            const bool clear = (opaque && !opaque[k]) || (key && (p & 0xFFFFFF) == *key);
            const double w = clear ? 0 : wx[i] * wy[j];
            r += w * ((p >> 16) & 0xFF);
            g += w * ((p >> 8) & 0xFF);
            b += w * (p & 0xFF);
            a += w;
        }
    if (a <= 0) return Sample{0, 0};
    const auto channel = [a](double v) {
        return static_cast<uint32_t>(std::clamp(std::lround(v / a), 0L, 255L));
    };
    return Sample{(channel(r) << 16) | (channel(g) << 8) | channel(b),
                  static_cast<unsigned>(std::clamp(std::lround(a * 255), 0L, 255L))};
}

}  // namespace gdi
