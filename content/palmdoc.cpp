// SPDX-License-Identifier: MIT
// The PalmDoc decoder (see palmdoc.h).
#include "content/palmdoc.h"

#include <bit>
#include <cstring>

// The fast loop counts literal bytes within a word from its lowest byte.
static_assert(std::endian::native == std::endian::little);

long PalmDocDecode(const uint8_t* in, size_t inLength, uint8_t* out, size_t outSize,
                   size_t* consumed) {
    const uint8_t* const inStart = in;
    const uint8_t* const inEnd = in + inLength;
    uint8_t* const start = out;
    uint8_t* const outEnd = out + outSize;
    long result = -1;
    // Fast loop, while no token can reach either end (kSlack bytes of room
    // on both sides). Literals come in short runs between the other tokens,
    // so each step first copies the whole run of plain literals (bytes 0x09
    // to 0x7F) that starts the next eight stream bytes, found without a
    // branch, and then decodes the one token that ended it.
    constexpr ptrdiff_t kSlack = 24;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kNine = 0x7777777777777777ull;  // b + 0x77 has bit 7 iff b >= 9
    while (outEnd - out >= kSlack && inEnd - in >= kSlack) {
        uint64_t w;
        std::memcpy(&w, in, 8);
        // `plain` has bit 7 of each byte set when that byte is 0x09..0x7F.
        // A carry out of a byte >= 0x89 only disturbs the bytes after it,
        // which lie past the run being counted.
        const uint64_t plain = (w + kNine) & ~w & kHigh;
        const uint64_t other = ~plain & kHigh;
        const size_t n = other ? static_cast<size_t>(__builtin_ctzll(other) >> 3) : 8;
        std::memcpy(out, &w, 8);
        out += n;
        if (n == 8) {
            in += 8;
            continue;
        }
        // The token that ended the run is already in w.
        const unsigned b = static_cast<unsigned>(w >> (8 * n)) & 0xFF;
        in += n + 1;
        if (b >= 0xC0) {
            out[0] = ' ';
            out[1] = static_cast<uint8_t>(b ^ 0x80);
            out += 2;
        } else if (b >= 0x80) {
            const unsigned v = b << 8 | *in++;
            const size_t distance = (v >> 3) & 0x7FF;
            const size_t length = (v & 7) + 3;
            if (distance == 0 || distance > static_cast<size_t>(out - start)) goto malformed;
            const uint8_t* from = out - distance;
            if (distance >= 8) {
                // Two word copies; the second reads only bytes already
                // final, since the first wrote out[0, 8) and distance >= 8.
                std::memcpy(out, from, 8);
                std::memcpy(out + 8, from + 8, 8);
            } else {
                // A short distance repeats the bytes just written.
                for (size_t i = 0; i < length; ++i) out[i] = from[i];
            }
            out += length;
        } else if (b == 0) {
            *out++ = 0;
        } else {
            std::memcpy(out, in, 8);
            out += b;
            in += b;
        }
    }
    // Near either end: every token checked against both bounds.
    while (out < outEnd && in < inEnd) {
        const unsigned b = *in++;
        if (b >= 0xC0) {
            // Space pair; its second byte is dropped when the space fills
            // the block.
            *out++ = ' ';
            if (out == outEnd) break;
            *out++ = static_cast<uint8_t>(b ^ 0x80);
        } else if (b >= 0x80) {
            if (in == inEnd) goto malformed;
            const unsigned v = b << 8 | *in++;
            const size_t distance = (v >> 3) & 0x7FF;
            size_t length = (v & 7) + 3;
            if (distance == 0 || distance > static_cast<size_t>(out - start)) goto malformed;
            const size_t room = static_cast<size_t>(outEnd - out);
            const uint8_t* from = out - distance;
            if (length > room) length = room;
            // Byte by byte: an overlapping copy repeats what it wrote.
            for (size_t i = 0; i < length; ++i) out[i] = from[i];
            out += length;
        } else if (b >= 1 && b <= 8) {
            const size_t room = static_cast<size_t>(outEnd - out);
            const size_t n = b < room ? b : room;  // fewer only when the block fills
            const size_t left = static_cast<size_t>(inEnd - in);
            if (n > left) goto malformed;
            std::memcpy(out, in, n);
            out += n;
            in += n;
        } else {
            *out++ = static_cast<uint8_t>(b);
        }
    }
    result = static_cast<long>(out - start);
malformed:
    if (consumed) *consumed = static_cast<size_t>(in - inStart);
    return result;
}
