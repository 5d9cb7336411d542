// SPDX-License-Identifier: MIT
// The PalmDoc stream decoder that UnCompress runs, kept free of the
// platform so that the book compiler checks its output with the very same
// code. Tokens, by their first byte b:
//
//   0x00, 0x09..0x7F  literal b
//   0x01..0x08        literal run: the next b bytes, unchanged
//   0x80..0xBF        back reference (b, b2): v = b << 8 | b2, distance
//                     (v >> 3) & 0x7FF, length (v & 7) + 3
//   0xC0..0xFF        space pair: ' ' then b ^ 0x80
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes in[0, inLength) into out[0, outSize), stopping when either runs
// out. Returns the bytes written, or -1 for a malformed stream (a literal
// run or a back reference's second byte past the input, a distance of 0 or
// one reaching before out). *consumed (when given) gets the input bytes
// read. Bytes of out beyond the returned count may have been scribbled on.
long PalmDocDecode(const uint8_t* in, size_t inLength, uint8_t* out, size_t outSize,
                   size_t* consumed);
