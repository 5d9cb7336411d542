// SPDX-License-Identifier: MIT
// Finding the volume's resources and decompressing them (see book.h).
#include "content/book.h"

#include <cstdlib>
#include <cstring>

#include "app/appstate.h"
#include "app/uistring.h"
#include "content/palmdoc.h"

namespace {

// The container header before the payload, and C and D before the stream.
constexpr unsigned kHeaderSize = 6;
constexpr unsigned kPayloadLengths = 4;

// Runs on failures only; a successful load leaves *code as the caller set it, so the returned
// block is what tells success.
void SetCode(int* code, int value) {
    if (code) *code = value;
}

// The bytes 03 F2 give 0x03F2 = 1010, whatever the byte order of the machine.
uint16_t BigEndian16(const BYTE* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void ReportBufferError() {
    MessageBoxW(nullptr, LoadUiString(IDS_UNCOMPRESS_ERROR, u"UnCompress() buffer error!").text,
                nullptr, MB_OK);
}

}  // namespace

BYTE* UnCompress(const CompressedSource* source, int* code) {
    if (!source || source->size == 0) {
        SetCode(code, kBookEmptyText);
        return nullptr;
    }
    const size_t size = source->size;
    // D is at most 65535, so adding the padding cannot overflow.
    BYTE* block = static_cast<BYTE*>(std::malloc(size + kTextPadding));
    if (!block) {
        SetCode(code, kBookUnloadable);
        return nullptr;
    }
    const BYTE* in = source->stream;
    // A missing stream counts as a malformed one: -1 never equals a size, so both take the same
    // failure path.
    const long written = in ? PalmDocDecode(in, source->length, block, size, nullptr) : -1;
    if (written != static_cast<long>(size)) {
        std::free(block);
        ReportBufferError();
        SetCode(code, kBookBufferError);
        return nullptr;
    }
    // Written after decoding, since malloc does not clear the block and TextLength relies on these
    // zeros to stop.
    std::memset(block + size, 0, kTextPadding);
    return block;
}

BYTE* ReadPayload(const BYTE* payload, uint16_t payloadLength, int* code) {
    if (!payload || payloadLength < 5) {
        SetCode(code, kBookBadPayload);
        return nullptr;
    }
    const uint16_t compressed = BigEndian16(payload);
    // P is at least 5 here, so the difference is at least 1; with P = 5 only C = 1 passes. Payload
    // bytes after the stream are not looked at.
    if (compressed == 0 || compressed > payloadLength - kPayloadLengths) {
        // A stream longer than the payload that holds it would be read
        // beyond the resource.
        SetCode(code, kBookBadPayload);
        return nullptr;
    }
    // A payload starting 00 05 00 08 has C = 5 and D = 8, with the stream at byte 4. The source
    // only points into the resource and is needed no longer than the call.
    CompressedSource source{payload + kPayloadLengths, compressed, BigEndian16(payload + 2)};
    return UnCompress(&source, code);
}

BYTE* LoadBookText(uint16_t number, int* code) {
    if (number == 0) return nullptr;
    const uint16_t id = static_cast<uint16_t>(number + 1000);
    HRSRC found = FindResourceW(AppState.instance, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!found) {
        SetCode(code, kBookNoResource);
        return nullptr;
    }
    const DWORD size = SizeofResource(AppState.instance, found);
    const BYTE* bytes =
        size ? static_cast<const BYTE*>(LoadResource(AppState.instance, found)) : nullptr;
    if (!bytes) {
        SetCode(code, kBookUnloadable);
        return nullptr;
    }
    const uint16_t payloadLength = size >= 2 ? BigEndian16(bytes) : 0;
    // The header size is tested first because the subtraction is unsigned: a 4-byte resource would
    // otherwise wrap to a huge number and pass. A resource longer than its header says is
    // accepted.
    if (size < kHeaderSize || size - kHeaderSize < payloadLength) {
        // The header promises more bytes than the resource holds.
        SetCode(code, kBookBadPayload);
        return nullptr;
    }
    return ReadPayload(bytes + kHeaderSize, payloadLength, code);
}
