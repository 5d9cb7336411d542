// SPDX-License-Identifier: MIT
// velmora_icon: converts an XPM or PBM image source into an RGBA PNG, for
// the icon the desktop entry names, optionally scaled to SIZE x SIZE.
//   velmora_icon IN.xpm OUT.png [SIZE]
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/rc/rc.h"

namespace {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(width) * 4);
    bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t p = argb[static_cast<size_t>(y) * width + x];
                png_byte* out = &row[static_cast<size_t>(x) * 4];
                out[0] = static_cast<png_byte>(p >> 16);
                out[1] = static_cast<png_byte>(p >> 8);
                out[2] = static_cast<png_byte>(p);
                out[3] = static_cast<png_byte>(p >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

// Scales a square-or-not image to size x size by area: every output pixel is
// the coverage-weighted mean of the source pixels under it, in premultiplied
// alpha so transparent pixels add no colour. Whole multiples come out as
// plain blocks of the source pixels; other sizes get soft edges instead of
// uneven ones.
std::vector<uint32_t> ScaleByArea(int width, int height, const std::vector<uint32_t>& argb,
                                  int size) {
    std::vector<uint32_t> out(static_cast<size_t>(size) * size);
    // Coordinates in units of 1 / (size * source extent), so every edge is
    // a whole number.
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            double sum[4] = {0, 0, 0, 0};
            const long x0 = static_cast<long>(ox) * width, x1 = x0 + width;
            const long y0 = static_cast<long>(oy) * height, y1 = y0 + height;
            for (long sy = y0 / size; sy * size < y1; ++sy) {
                const long top = std::max(y0, sy * size), bottom = std::min(y1, (sy + 1) * size);
                for (long sx = x0 / size; sx * size < x1; ++sx) {
                    const long left = std::max(x0, sx * size),
                               right = std::min(x1, (sx + 1) * size);
                    const double w = static_cast<double>((bottom - top) * (right - left));
                    const uint32_t p = argb[static_cast<size_t>(sy) * width + sx];
                    const double a = (p >> 24) / 255.0;
                    sum[0] += w * (p >> 24);
                    sum[1] += w * a * ((p >> 16) & 0xFF);
                    sum[2] += w * a * ((p >> 8) & 0xFF);
                    sum[3] += w * a * (p & 0xFF);
                }
            }
            const double area = static_cast<double>(width) * height;
            const double alpha = sum[0] / area;
            uint32_t pixel = 0;
            if (alpha > 0) {
                auto channel = [&](double v) {
                    const long c = std::lround(v / area / (alpha / 255.0));
                    return static_cast<uint32_t>(std::clamp(c, 0L, 255L));
                };
                pixel = static_cast<uint32_t>(std::lround(alpha)) << 24 | channel(sum[1]) << 16 |
                        channel(sum[2]) << 8 | channel(sum[3]);
            }
            out[static_cast<size_t>(oy) * size + ox] = pixel;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: velmora_icon IN.xpm OUT.png [SIZE]\n");
        return 2;
    }
    long size = 0;
    if (argc == 4) {
        char* end = nullptr;
        size = std::strtol(argv[3], &end, 10);
        if (*end != 0 || size < 1 || size > 1024) {
            std::fprintf(stderr, "velmora_icon: SIZE must be 1 to 1024, not '%s'\n", argv[3]);
            return 2;
        }
    }
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    std::string error;
    if (!rc::ImageToArgb(argv[1], &width, &height, &argb, &error)) {
        std::fprintf(stderr, "velmora_icon: %s\n", error.c_str());
        return 1;
    }
    if (size > 0) {
        argb = ScaleByArea(width, height, argb, static_cast<int>(size));
        width = height = static_cast<int>(size);
    }
    // Written beside the target and renamed, so a failed run leaves no
    // half-written icon for the build to take as done.
    const std::string temp = std::string(argv[2]) + ".tmp";
    if (!WritePng(temp, width, height, argb) || std::rename(temp.c_str(), argv[2]) != 0) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "velmora_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
