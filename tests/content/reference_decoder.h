// SPDX-License-Identifier: MIT
// A plain, byte-at-a-time PalmDoc decoder written straight from the token
// table, used as the oracle for the fast decoder (tests and fuzzing).
#pragma once
#include <cstddef>
#include <cstdint>

// Same contract as PalmDocDecode: bytes written, or -1 when malformed.
inline long ReferenceDecode(const uint8_t* in, size_t inLength, uint8_t* out, size_t outSize,
                            size_t* consumed) {
    size_t i = 0, o = 0;
    long result = -1;
    while (o < outSize && i < inLength) {
        const unsigned b = in[i++];
        if (b >= 1 && b <= 8) {
            for (unsigned k = 0; k < b && o < outSize; ++k) {
                if (i == inLength) goto done;
                out[o++] = in[i++];
            }
        } else if (b < 0x80) {
            out[o++] = static_cast<uint8_t>(b);
        } else if (b >= 0xC0) {
            out[o++] = ' ';
            if (o < outSize) out[o++] = static_cast<uint8_t>(b ^ 0x80);
        } else {
            if (i == inLength) goto done;
            const unsigned v = b << 8 | in[i++];
            const size_t distance = (v >> 3) & 0x7FF, length = (v & 7) + 3;
            if (distance == 0 || distance > o) goto done;
            for (size_t k = 0; k < length && o < outSize; ++k, ++o) out[o] = out[o - distance];
        }
    }
    result = static_cast<long>(o);
done:
    if (consumed) *consumed = i;
    return result;
}
