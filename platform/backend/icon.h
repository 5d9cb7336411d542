// SPDX-License-Identifier: MIT
// Internal to the platform layer: the program's icon for a desktop
// window's title bar and task switcher, from the icon resource 101.
#pragma once
#include <cstdint>
#include <vector>

struct ProgramIcon {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // rows top-down, 0xAARRGGBB
};

// The icon resource 101 (a 32-bit DIB: rows bottom-up, blue, green, red,
// alpha) as ARGB rows; false when it is missing or not such a bitmap.
bool PlatProgramIcon(ProgramIcon* icon);

// `icon` at size x size pixels: each new pixel the average of the part of
// the old image it covers (its colours weighted by their alpha), so a
// whole multiple repeats pixels and stays sharp and other sizes blend
// smoothly, without dark fringes at transparent edges.
ProgramIcon PlatScaleIcon(const ProgramIcon& icon, int size);

// The program's icon at the sizes desktops show (16, 32, 48, 64 and 128
// px), scaled from the icon resource; empty when it is missing.
std::vector<ProgramIcon> PlatProgramIcons();
