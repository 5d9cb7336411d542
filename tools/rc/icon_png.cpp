// SPDX-License-Identifier: MIT
// velmora_icon: converts an XPM or PBM image source into an RGBA PNG, for
// the icon the desktop entry names.
//   velmora_icon IN.xpm OUT.png
#include <png.h>

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_icon IN.xpm OUT.png\n");
        return 2;
    }
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    std::string error;
    if (!rc::ImageToArgb(argv[1], &width, &height, &argb, &error)) {
        std::fprintf(stderr, "velmora_icon: %s\n", error.c_str());
        return 1;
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
