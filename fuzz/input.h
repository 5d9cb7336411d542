// SPDX-License-Identifier: MIT
// Reading numbers out of a fuzz input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// The index-th int of the input (native byte order), 0 past its end.
inline int FuzzIntAt(const uint8_t* data, size_t size, size_t index) {
    int value = 0;
    if ((index + 1) * sizeof value <= size)
        std::memcpy(&value, data + index * sizeof value, sizeof value);
    return value;
}
