// SPDX-License-Identifier: MIT
// The volume's resources: finding an article or the index among the
// program's resources and decompressing it into a new heap block.
//
// Every resource of the volume (RT_RCDATA 1001..1056 for the articles,
// 32767 for the index) is a small big-endian container:
//
//   offset 0  2 bytes  payload length P (bytes after this 6-byte header)
//   offset 2  2 bytes  first record number  (not read)
//   offset 4  2 bytes  second record number (not read)
//   offset 6  P bytes  payload: C (2), D (2), C bytes of PalmDoc stream,
//                      four zero bytes
//
// A successful call returns a malloc'd block holding the D decompressed
// bytes followed by zero bytes (at least one; see UnCompress). The caller
// owns it and releases it with free().
#pragma once
#include <cstdint>

#include "app/volume.h"
#include "platform/api/windows.h"

// LoadBookText's number for the index: 31767 + 1000 = resource 32767.
constexpr uint16_t kIndexNumber = 31767;

// Result codes written to the optional code location.
enum BookCode : int {
    kBookOk = 0,
    kBookNoResource = 1,   // no resource with that identifier
    kBookUnloadable = 2,   // empty resource, LoadResource failed, or no memory
    kBookBadPayload = 3,   // payload shorter than 5 bytes, C is 0, or the
                           // resource is shorter than its header says
    kBookEmptyText = 4,    // D is 0
    kBookBufferError = 5,  // the stream did not give exactly D bytes, or it
                           // is malformed (message box shown)
};

// What UnCompress decodes: `length` (C) bytes of PalmDoc stream at `stream`
// that must produce exactly `size` (D) bytes.
struct CompressedSource {
    const BYTE* stream;
    uint16_t length;  // C
    uint16_t size;    // D
};

// Article n (1..56) or the index (kIndexNumber) as a new block, or none.
// Number 0 gives none and leaves *code untouched. `code` may be null.
BYTE* LoadBookText(uint16_t number, int* code);

// The payload of a container (after its 6-byte header), P bytes long.
BYTE* ReadPayload(const BYTE* payload, uint16_t payloadLength, int* code);

// Decompresses the stream into a new block of D bytes and its trailing
// zeros. A stream that gives more than D bytes stops at D and succeeds (its
// unread rest is ignored). A stream that runs out first, or that is
// malformed (a literal run or a back reference's second byte past the C
// bytes, a back-reference distance of 0 or one reaching before the start of
// the output), shows "UnCompress() buffer error!" and gives none with code 5.
// Nothing is read outside the C stream bytes or written outside the block.
BYTE* UnCompress(const CompressedSource* source, int* code);

// Bytes of trailing zeros that UnCompress puts after the D bytes of text:
// the block is D + kTextPadding bytes. Three zeros let a reader that knows
// only the pointer walk the records of any decompressed text without
// leaving the block (see TextLength in content/records.h).
constexpr unsigned kTextPadding = 3;
