// SPDX-License-Identifier: MIT
// The book compiler's compressor: its streams decode to the text exactly
// and are never longer than a greedy longest-match parse.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "content/palmdoc.h"
#include "tools/bookc/compress.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Size of the greedy parse: at each position the longest match (3..10
// bytes within 2047), else a space pair, else a literal or a one-byte run.
size_t GreedySize(const Bytes& t) {
    size_t size = 0;
    for (size_t i = 0; i < t.size();) {
        size_t best = 0;
        for (size_t d = 1; d <= 2047 && d <= i; ++d) {
            size_t k = 0;
            while (k < 10 && i + k < t.size() && t[i + k] == t[i + k - d]) ++k;
            if (k > best) best = k;
        }
        if (best >= 3) {
            size += 2;
            i += best;
        } else if (t[i] == ' ' && i + 1 < t.size() && t[i + 1] >= 0x40 && t[i + 1] <= 0x7F) {
            size += 1;
            i += 2;
        } else {
            const bool plain = t[i] == 0 || (t[i] >= 0x09 && t[i] <= 0x7F);
            size += plain ? 1 : 2;
            i += 1;
        }
    }
    return size;
}

void ExpectRoundTrip(const Bytes& text, const std::string& name) {
    const Bytes stream = PalmDocCompress(text);
    Bytes back(text.size());
    size_t consumed = 0;
    ASSERT_EQ(PalmDocDecode(stream.data(), stream.size(), back.data(), back.size(), &consumed),
              static_cast<long>(text.size()))
        << name;
    EXPECT_EQ(consumed, stream.size()) << name;
    EXPECT_EQ(back, text) << name;
    EXPECT_LE(stream.size(), GreedySize(text)) << name;
}

TEST(Compress, RoundTripsAndBeatsGreedy) {
    const std::string verse = "ab cd-ef gh: ab cd ij gh: ";
    std::string repeated;
    for (int i = 0; i < 40; ++i) repeated += verse;
    struct Case {
        std::string name;
        Bytes text;
    } cases[] = {
        {"empty", {}},
        {"one byte", {'x'}},
        {"bytes that need runs", {0x01, 0x08, 0x80, 0xFF, 0xB1, 0x40, 0x00, 0xDC}},
        {"long run of one byte", Bytes(300, 'a')},
        {"space pairs", Bytes{' ', 'a', ' ', 0x7F, ' ', 0x3F, ' ', ' '}},
        {"repeated verses", Bytes(repeated.begin(), repeated.end())},
    };
    for (const Case& c : cases) ExpectRoundTrip(c.text, c.name);

    std::mt19937 random(99);
    for (int round = 0; round < 60; ++round) {
        Bytes text(1 + random() % 2000);
        // A small alphabet makes matches common, with a few high bytes.
        for (uint8_t& b : text)
            b = random() % 16 == 0 ? static_cast<uint8_t>(random()) : "ab c-d\0"[random() % 7];
        ExpectRoundTrip(text, "random " + std::to_string(round));
    }
}

}  // namespace
