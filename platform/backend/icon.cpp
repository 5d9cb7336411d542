// SPDX-License-Identifier: MIT
// The program's icon resource as ARGB pixels for the desktop backends.
#include "platform/backend/icon.h"

#include "platform/api/windows.h"

bool PlatProgramIcon(ProgramIcon* icon) {
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_ICON);
    if (!res) return false;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, res)));
    const DWORD size = SizeofResource(nullptr, res);
    if (!bytes || size < 40) return false;
    auto i32 = [&](size_t at) {
        return static_cast<int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                    (static_cast<uint32_t>(bytes[at + 3]) << 24));
    };
    const int headerSize = i32(0), w = i32(4), h = i32(8);
    const int bits = bytes[14] | (bytes[15] << 8);
    if (bits != 32 || w <= 0 || h <= 0 || w > 256 || h > 256 || headerSize < 40) return false;
    if (static_cast<size_t>(headerSize) + static_cast<size_t>(w) * h * 4 > size) return false;
    icon->width = w;
    icon->height = h;
    icon->argb.clear();
    icon->argb.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = bytes + headerSize + static_cast<size_t>(h - 1 - y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + x * 4;
            icon->argb.push_back((static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) |
                                 p[0]);
        }
    }
    return true;
}
