// SPDX-License-Identifier: MIT
// Optimal-parse PalmDoc compressor (see compress.h).
#include "tools/bookc/compress.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

// These limits follow from the two-byte match token: 11 bits of distance and 3 bits of length less
// 3.
constexpr size_t kMaxDistance = 2047;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 10;
constexpr size_t kMaxRun = 8;

// A byte that can stand alone as a literal token.
bool PlainLiteral(uint8_t b) { return b == 0 || (b >= 0x09 && b <= 0x7F); }

enum class Step : uint8_t { Literal, SpacePair, Match, Run };

// The best token found for one text position; cost counts the output bytes from there to the end
// of the text.
struct Choice {
    uint32_t cost = std::numeric_limits<uint32_t>::max();
    Step step = Step::Literal;
    uint8_t length = 0;     // Match: 3..10; Run: 1..8
    uint16_t distance = 0;  // Match only
};

}  // namespace

// Works backwards, so the cost of every suffix is final before an earlier position uses it, then
// walks forwards through the chosen steps to write the stream.
std::vector<uint8_t> PalmDocCompress(const std::vector<uint8_t>& text) {
    const size_t n = text.size();
    std::vector<Choice> best(n + 1);
    best[n].cost = 0;
    for (size_t i = n; i-- > 0;) {
        Choice& c = best[i];
        auto offer = [&](uint32_t cost, Step step, size_t length, size_t distance) {
            // Strictly less: on equal cost the token offered first stays, which keeps the output
            // deterministic.
            if (cost < c.cost) {
                c.cost = cost;
                c.step = step;
                c.length = static_cast<uint8_t>(length);
                c.distance = static_cast<uint16_t>(distance);
            }
        };
        if (PlainLiteral(text[i])) offer(1 + best[i + 1].cost, Step::Literal, 1, 0);
        // The range makes the flipped byte fall in 0xC0..0xFF; a space and "a" (0x61) become the
        // single byte 0xE1.
        if (text[i] == ' ' && i + 1 < n && text[i + 1] >= 0x40 && text[i + 1] <= 0x7F)
            offer(1 + best[i + 2].cost, Step::SpacePair, 2, 0);
        // Longest match within the window; every shorter length is
        // available at the same distance.
        const size_t limit = std::min(kMaxMatch, n - i);
        size_t longest = 0, where = 0;
        if (limit >= kMinMatch) {
            // Limiting the distance to i keeps the search from reading before the text. A match
            // may overlap its own output, as in a repeated byte at distance 1.
            const size_t far = std::min(kMaxDistance, i);
            for (size_t d = 1; d <= far && longest < limit; ++d) {
                const uint8_t* a = &text[i];
                const uint8_t* b = &text[i - d];
                if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) continue;
                size_t k = 3;
                while (k < limit && a[k] == b[k]) ++k;
                if (k > longest) {
                    longest = k;
                    where = d;
                }
            }
        }
        for (size_t len = kMinMatch; len <= longest; ++len)
            offer(2 + best[i + len].cost, Step::Match, len, where);
        // Runs accept any byte value, so every position has at least one choice; a lone 0x80 costs
        // two bytes.
        for (size_t k = 1; k <= kMaxRun && i + k <= n; ++k)
            offer(static_cast<uint32_t>(1 + k) + best[i + k].cost, Step::Run, k, 0);
    }

    std::vector<uint8_t> out;
    out.reserve(best[0].cost);
    for (size_t i = 0; i < n;) {
        const Choice& c = best[i];
        switch (c.step) {
        case Step::Literal:
            out.push_back(text[i]);
            i += 1;
            break;
        case Step::SpacePair:
            out.push_back(static_cast<uint8_t>(text[i + 1] ^ 0x80));
            i += 2;
            break;
        case Step::Match: {
            // Distance 300 and length 6 give 300 * 8 + 3 = 0x963, written as 0x89 0x63.
            const unsigned v = static_cast<unsigned>(c.distance) << 3 | (c.length - kMinMatch);
            out.push_back(static_cast<uint8_t>(0x80 | (v >> 8)));
            out.push_back(static_cast<uint8_t>(v & 0xFF));
            i += c.length;
            break;
        }
        case Step::Run:
            out.push_back(c.length);
            out.insert(out.end(), text.begin() + i, text.begin() + i + c.length);
            i += c.length;
            break;
        }
    }
    return out;
}
