// Finding the volume's resources and decompressing them (see book.h).
#include "content/book.h"

#include <cstdlib>
#include <cstring>

#include "shell/appstate.h"

#ifndef MB_OK
// Until the window layer declares the message box in platform/api/user.h.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
#define MB_OK 0x00000000u
#endif

namespace {

// The container header before the payload, and C and D before the stream.
constexpr unsigned kHeaderSize = 6;
constexpr unsigned kPayloadLengths = 4;

void SetCode(int* code, int value) {
    if (code) *code = value;
}

uint16_t BigEndian16(const BYTE* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void ReportBufferError() {
    MessageBoxW(nullptr, u"UnCompress() buffer error!", nullptr, MB_OK);
}

// Decodes the stream into out[0, size). Returns the number of bytes written,
// or -1 when the stream is malformed. Every read of the stream and every
// back reference is checked against its bounds.
long Decode(const BYTE* in, const BYTE* inEnd, BYTE* out, size_t size) {
    BYTE* const start = out;
    BYTE* const outEnd = out + size;
    while (out < outEnd && in < inEnd) {
        const unsigned b = *in++;
        if (b >= 0xC0) {
            // Space pair: a space, then b ^ 0x80 unless the space filled
            // the block.
            *out++ = ' ';
            if (out == outEnd) break;
            *out++ = static_cast<BYTE>(b ^ 0x80);
        } else if (b >= 0x80) {
            if (in == inEnd) return -1;
            const unsigned v = b << 8 | *in++;
            const size_t distance = (v >> 3) & 0x7FF;
            size_t length = (v & 7) + 3;
            if (distance == 0 || distance > static_cast<size_t>(out - start)) return -1;
            const size_t room = static_cast<size_t>(outEnd - out);
            const BYTE* from = out - distance;
            if (room >= 16 && distance >= 16) {
                // Whole-word copy; the bytes beyond `length` lie inside the
                // block and are overwritten by what follows.
                std::memcpy(out, from, 16);
                out += length;
                continue;
            }
            if (length > room) length = room;
            // Byte by byte: an overlapping copy repeats what it just wrote.
            for (size_t i = 0; i < length; ++i) out[i] = from[i];
            out += length;
        } else if (b >= 1 && b <= 8) {
            size_t n = b;
            const size_t room = static_cast<size_t>(outEnd - out);
            if (n > room) n = room;
            if (n > static_cast<size_t>(inEnd - in)) return -1;
            if (room >= 8 && inEnd - in >= 8) {
                std::memcpy(out, in, 8);
            } else {
                std::memcpy(out, in, n);
            }
            out += n;
            in += n;  // n < b only when the block is full and decoding ends
        } else {
            *out++ = static_cast<BYTE>(b);
        }
    }
    return static_cast<long>(out - start);
}

}  // namespace

BYTE* UnCompress(const CompressedSource* source, int* code) {
    if (!source || source->size == 0) {
        SetCode(code, kBookEmptyText);
        return nullptr;
    }
    const size_t size = source->size;
    BYTE* block = static_cast<BYTE*>(std::malloc(size + kTextPadding));
    if (!block) {
        SetCode(code, kBookUnloadable);
        return nullptr;
    }
    const BYTE* in = source->stream;
    long written = in ? Decode(in, in + source->length, block, size) : -1;
    if (written != static_cast<long>(size)) {
        std::free(block);
        ReportBufferError();
        SetCode(code, kBookBufferError);
        return nullptr;
    }
    std::memset(block + size, 0, kTextPadding);
    return block;
}

BYTE* ReadPayload(const BYTE* payload, uint16_t payloadLength, int* code) {
    if (!payload || payloadLength < 5) {
        SetCode(code, kBookBadPayload);
        return nullptr;
    }
    const uint16_t compressed = BigEndian16(payload);
    if (compressed == 0 || compressed > payloadLength - kPayloadLengths) {
        // A stream longer than the payload that holds it would be read
        // beyond the resource.
        SetCode(code, kBookBadPayload);
        return nullptr;
    }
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
    const BYTE* bytes = size ? static_cast<const BYTE*>(LoadResource(AppState.instance, found)) : nullptr;
    if (!bytes) {
        SetCode(code, kBookUnloadable);
        return nullptr;
    }
    const uint16_t payloadLength = size >= 2 ? BigEndian16(bytes) : 0;
    if (size < kHeaderSize || size - kHeaderSize < payloadLength) {
        // The header promises more bytes than the resource holds.
        SetCode(code, kBookBadPayload);
        return nullptr;
    }
    return ReadPayload(bytes + kHeaderSize, payloadLength, code);
}
