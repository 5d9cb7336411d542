// SPDX-License-Identifier: MIT
// The program's icon resource as ARGB pixels for the desktop backends.
#include "platform/backend/icon.h"

#include <algorithm>

#include "platform/api/windows.h"

// Every check comes before the first write to *icon, so a failure leaves it as it was.
bool PlatProgramIcon(ProgramIcon* icon) {
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_ICON);
    if (!res) return false;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, res)));
    const DWORD size = SizeofResource(nullptr, res);
    // 40 bytes is the size of the basic bitmap header; with that many present, the fixed offsets
    // read below are inside the resource.
    if (!bytes || size < 40) return false;
    // Puts a little-endian number together byte by byte, so the data needs no alignment.
    auto i32 = [&](size_t at) {
        return static_cast<int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                    (static_cast<uint32_t>(bytes[at + 3]) << 24));
    };
    const int headerSize = i32(0), w = i32(4), h = i32(8);
    const int bits = bytes[14] | (bytes[15] << 8);
    // A negative height, which marks a top-down bitmap, is refused, because the loop below relies
    // on bottom-up rows.
    if (bits != 32 || w <= 0 || h <= 0 || w > 256 || h > 256 || headerSize < 40) return false;
    // The header and all pixels must fit in the resource: 32 x 32 after a 40-byte header needs
    // 4136 bytes.
    if (static_cast<size_t>(headerSize) + static_cast<size_t>(w) * h * 4 > size) return false;
    icon->width = w;
    icon->height = h;
    icon->argb.clear();
    icon->argb.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // The last stored row is the top one, so y = 0 reads row h - 1.
        const unsigned char* row = bytes + headerSize + static_cast<size_t>(h - 1 - y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + x * 4;
            icon->argb.push_back((static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) |
                                 p[0]);
        }
    }
    return true;
}

// An empty source or a size of 0 or less gives an empty icon.
ProgramIcon PlatScaleIcon(const ProgramIcon& icon, int size) {
    ProgramIcon out;
    if (icon.width <= 0 || icon.height <= 0 || size <= 0) return out;
    out.width = out.height = size;
    out.argb.resize(static_cast<size_t>(size) * size);
    // The source span [a, b) of target pixel i, in source pixels.
    const double sx = static_cast<double>(icon.width) / size;
    const double sy = static_cast<double>(icon.height) / size;
    for (int ty = 0; ty < size; ++ty) {
        const double y0 = ty * sy, y1 = (ty + 1) * sy;
        for (int tx = 0; tx < size; ++tx) {
            const double x0 = tx * sx, x1 = (tx + 1) * sx;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (int y = static_cast<int>(y0); y < icon.height && y < y1; ++y) {
                const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
                // Visits each source column the span touches, weighted by the overlap. From 128 to
                // 48 pixels, target 1 spans 2.67 to 5.33: a third of column 2, all of 3 and 4, and
                // a third of 5.
                for (int x = static_cast<int>(x0); x < icon.width && x < x1; ++x) {
                    const double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
                    const uint32_t p = icon.argb[static_cast<size_t>(y) * icon.width + x];
                    const double alpha = (p >> 24) / 255.0;
                    sum[0] += w * (p >> 24);
                    sum[1] += w * alpha * ((p >> 16) & 0xFF);
                    sum[2] += w * alpha * ((p >> 8) & 0xFF);
                    sum[3] += w * alpha * (p & 0xFF);
                    area += w;
                }
            }
            // The mean alpha, still on the scale of 0 to 255.
            const double alpha = area > 0 ? sum[0] / area : 0;
            // Divides the alpha weight out again. Half opaque red and half transparent gives alpha
            // 127.5 and a weighted red of 127.5, which returns to 255. Zero alpha gives 0 and
            // avoids a division by zero.
            auto channel = [&](double v) {
                return alpha > 0 ? static_cast<uint32_t>(
                                       std::clamp(v / area / (alpha / 255.0) + 0.5, 0.0, 255.0))
                                 : 0u;
            };
            out.argb[static_cast<size_t>(ty) * size + tx] =
                (static_cast<uint32_t>(alpha + 0.5) << 24) | (channel(sum[1]) << 16) |
                (channel(sum[2]) << 8) | channel(sum[3]);
        }
    }
    return out;
}

std::vector<ProgramIcon> PlatProgramIcons() {
    std::vector<ProgramIcon> icons;
    ProgramIcon source;
    if (!PlatProgramIcon(&source)) return icons;
    // A size equal to the source is copied unscaled.
    for (const int size : {16, 32, 48, 64, 128})
        icons.push_back(
            size == source.width && size == source.height ? source : PlatScaleIcon(source, size));
    return icons;
}
