// SPDX-License-Identifier: MIT
// libFuzzer target for UnCompress: the first two bytes are D (big-endian),
// the rest is the stream. The fast decoder must agree with the plain
// reference decoder, and UnCompress must never touch memory outside its
// input and its block (ASan). Run: make fuzz (scripts/fuzz), or
//   build-fuzz/fuzz/fuzz_uncompress fuzz/corpus/uncompress
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/book.h"
#include "content/palmdoc.h"
#include "platform/user/hooks.h"
#include "tests/content/reference_decoder.h"

namespace {
int Quiet(HWND, LPCWSTR, LPCWSTR, UINT) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    PlatSetMessageBoxHook(&Quiet);
    const uint16_t d = static_cast<uint16_t>(data[0] << 8 | data[1]);
    // The stream in a block of its own exact size, so that any read past
    // its end is caught.
    const size_t c = size - 2 > 0xFFFF ? 0xFFFF : size - 2;
    std::vector<uint8_t> stream(data + 2, data + 2 + c);

    CompressedSource source{stream.data(), static_cast<uint16_t>(c), d};
    BYTE* block = UnCompress(&source, nullptr);

    std::vector<uint8_t> want(d), got(d);
    size_t wantRead = 0, gotRead = 0;
    const long w = ReferenceDecode(stream.data(), c, want.data(), d, &wantRead);
    const long g = PalmDocDecode(stream.data(), c, got.data(), d, &gotRead);
    if (w != g) std::abort();
    if (w > 0 &&
        (wantRead != gotRead || std::memcmp(want.data(), got.data(), static_cast<size_t>(w)) != 0))
        std::abort();
    // UnCompress succeeds exactly when the stream fills D bytes.
    if ((block != nullptr) != (d != 0 && w == d)) std::abort();
    if (block && (std::memcmp(block, want.data(), d) != 0 || block[d] != 0)) std::abort();
    std::free(block);
    return 0;
}
