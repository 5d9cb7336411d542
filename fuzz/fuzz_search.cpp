// SPDX-License-Identifier: MIT
// libFuzzer target for the search: the first input byte gives the pattern
// length (up to 33), then come the pattern and an article text, which is
// searched from every record's start and from a start offset the input
// chooses, as a block from UnCompress (zero padding after the bytes). A
// match must lie inside one record's text bytes and hold the pattern's
// last byte (before any stars that end it) at its end. Run: make fuzz (scripts/fuzz), or
//   build-fuzz/fuzz/fuzz_search fuzz/corpus/search
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "content/book.h"
#include "content/records.h"
#include "search/search.h"

namespace {

// True when [first, last] lies within the text bytes of one record.
bool InsideOneRecord(const uint8_t* text, uint32_t length, uint32_t first, uint32_t last) {
    TextRecord r;
    for (uint32_t at = 0; ReadRecord(text, length, at, &r); at = r.next) {
        const uint32_t begin = r.offset + 2u, end = uint32_t(r.textOffset) + r.textLength;
        if (first >= begin && last < end) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 0x8000) return 0;
    const size_t n = data[0] % (kSearchStringMax + 1);
    if (size < 3 + n) return 0;
    memset(AppState.SearchString, 0, sizeof AppState.SearchString);
    memcpy(AppState.SearchString, data + 3, n);
    const uint8_t* pattern = AppState.SearchString;
    const size_t patternLength = strlen(reinterpret_cast<const char*>(pattern));

    std::vector<uint8_t> block(size - 3 - n + kTextPadding, 0);
    if (size > 3 + n) memcpy(block.data(), data + 3 + n, size - 3 - n);
    const uint32_t length = TextLength(block.data());
    const uint16_t start = static_cast<uint16_t>(data[1] | data[2] << 8);
    for (uint16_t from : {uint16_t(0), start}) {
        int32_t matched = 0;
        const uint16_t r = FindInText(block.data(), from, &matched);
        if (r == 0) continue;
        if (patternLength == 0 || matched < 1 || matched > r) std::abort();
        // Stars at the pattern's end match an empty run: the hit ends on the
        // byte before them, which a '?' lets be any byte.
        size_t last = patternLength;
        while (last > 0 && pattern[last - 1] == '*') --last;
        if (last > 0 && pattern[last - 1] != '?' && block[r] != pattern[last - 1]) std::abort();
        if (!InsideOneRecord(block.data(), length, uint32_t(r - matched + 1), r)) std::abort();
    }
    // The typed-text conversion never overruns the search string.
    std::vector<WCHAR> typed(size / 2 + 1, 0);
    memcpy(typed.data(), data, size / 2 * 2);
    ConvertSearchText(typed.data());
    if (strlen(reinterpret_cast<const char*>(AppState.SearchString)) > size_t(kSearchStringMax))
        std::abort();
    return 0;
}
