// The PalmDoc decoder (see palmdoc.h).
#include "content/palmdoc.h"

#include <cstring>

long PalmDocDecode(const uint8_t* in, size_t inLength, uint8_t* out, size_t outSize,
                   size_t* consumed) {
    const uint8_t* const inStart = in;
    const uint8_t* const inEnd = in + inLength;
    uint8_t* const start = out;
    uint8_t* const outEnd = out + outSize;
    long result = -1;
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
            if (room >= 16 && distance >= 16) {
                // One wide copy that cannot overlap; the bytes past
                // `length` stay inside the block and are written over next.
                std::memcpy(out, from, 16);
            } else {
                if (length > room) length = room;
                // Byte by byte: an overlapping copy repeats what it wrote.
                for (size_t i = 0; i < length; ++i) out[i] = from[i];
            }
            out += length;
        } else if (b >= 1 && b <= 8) {
            const size_t room = static_cast<size_t>(outEnd - out);
            const size_t n = b < room ? b : room;  // fewer only when the block fills
            const size_t left = static_cast<size_t>(inEnd - in);
            if (n > left) goto malformed;
            if (room >= 8 && left >= 8)
                std::memcpy(out, in, 8);
            else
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
