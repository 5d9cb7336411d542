// SPDX-License-Identifier: MIT
// Saving a surface as an 8-bit RGB PNG with libpng.
//
// Screenshots are flat interface colours, which deflate well even at the
// fastest level; a single fixed row filter (none) skips libpng's per-row
// search over all five filters, which costs more than the deflate itself.
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "platform/gdi/surface.h"

bool PlatWritePng(const PlatSurface& surface, const char* path) {
    if (!path || surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() < static_cast<size_t>(surface.width) * surface.height)
        return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Declared before setjmp so that a libpng error leaves them intact.
    std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3);
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width),
                     static_cast<png_uint_32>(surface.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < surface.height; ++y) {
            const uint32_t* src = &surface.pixels[static_cast<size_t>(y) * surface.width];
            for (int x = 0; x < surface.width; ++x) {
                row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::remove(path);
    return ok;
}
