// SPDX-License-Identifier: MIT
// Saving a surface as an 8-bit RGB PNG with libpng.
//
// Screenshots are flat interface colours, which deflate well even at the
// fastest level; a single fixed row filter (none) skips libpng's per-row
// search over all five filters, which costs more than the deflate itself.
//
// The picture is written to a new file beside the target and renamed over
// it only when complete: a failed write (a full disk) leaves an older
// picture as it was, and nothing but our own temporary file is ever
// removed. A target that exists and is not a regular file (a folder, a
// device, a FIFO) is refused before anything is opened.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace {

bool Fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// The file the picture ends up in: the path itself, or where a symbolic
// link at it points. Empty (with the reason) when that is not a regular
// file or a name still free.
std::string TargetOf(const char* path, std::string* why) {
    std::string target = path;
    struct stat st {};
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!::realpath(path, real)) {
            Fail(why, std::strerror(errno));
            return "";
        }
        target = real;
    }
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Fail(why, "not a regular file");
        return "";
    }
    return target;
}

// Writes the PNG data to `file`; false on any libpng or write error.
bool WriteRows(const PlatSurface& surface, FILE* file) {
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
    return ok && std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace

bool PlatWritePng(const PlatSurface& surface, const char* path, std::string* why) {
    if (!path || !*path) return Fail(why, "no file name");
    if (surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() < static_cast<size_t>(surface.width) * surface.height)
        return Fail(why, "no picture");
    std::string target = TargetOf(path, why);
    if (target.empty()) return false;
    std::string temp = target + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail(why, std::strerror(errno));
    // mkstemp makes the file private; a picture is as readable as any new file.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(why, std::strerror(errno));
    }
    errno = 0;
    bool ok = WriteRows(surface, file);
    int error = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(why, error ? std::strerror(error) : "write error");
    }
    return true;
}
