// SPDX-License-Identifier: MIT
// libFuzzer target for the record walker: any bytes, walked with their
// length, and walked again through TextLength after the zero padding that
// UnCompress adds. Every record must lie inside the text and move the walk
// forward. Run: make fuzz (scripts/fuzz), or
//   build-fuzz/fuzz/fuzz_records fuzz/corpus/records
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/book.h"
#include "content/records.h"

namespace {

void Walk(const uint8_t* text, uint32_t length) {
    TextRecord r;
    uint32_t steps = 0;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        if (r.next <= at || r.next > length) std::abort();
        if (static_cast<uint32_t>(r.textOffset) + r.textLength > length) std::abort();
        if (r.offset != at) std::abort();
        if (++steps > length) std::abort();
    }
    FindHeading(text, length, &r);
    FindSubtitle(text, length, &r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) return 0;
    std::vector<uint8_t> exact(data, data + size);
    Walk(exact.data(), static_cast<uint32_t>(size));

    // As a block from UnCompress: the bytes, then the zero padding, in an
    // allocation of exactly that size.
    std::vector<uint8_t> block(size + kTextPadding, 0);
    if (size) std::memcpy(block.data(), data, size);
    const uint32_t length = TextLength(block.data());
    if (length > block.size()) std::abort();
    Walk(block.data(), length);
    return 0;
}
