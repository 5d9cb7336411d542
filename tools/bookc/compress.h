// SPDX-License-Identifier: MIT
// PalmDoc compression for the book compiler.
#pragma once
#include <cstdint>
#include <vector>

// The shortest PalmDoc stream for `text` that the token set allows: an
// exact minimum-cost parse over literals, space pairs, literal runs and
// back references (distance 1..2047, length 3..10).
std::vector<uint8_t> PalmDocCompress(const std::vector<uint8_t>& text);
