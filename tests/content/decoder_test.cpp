// SPDX-License-Identifier: MIT
// The fast decoder against the plain reference decoder on long random
// streams, well formed and not, so that its word-at-a-time paths and the
// switch to the careful loop near both ends are all exercised.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "content/palmdoc.h"
#include "tests/content/reference_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A random stream biased towards tokens that decode: mostly literals,
// space pairs and back references within what has been written.
Bytes RandomStream(std::mt19937& random, size_t tokens, bool wellFormed) {
    Bytes s;
    size_t written = 0;
    for (size_t t = 0; t < tokens; ++t) {
        const unsigned kind = random() % 10;
        if (kind < 4) {
            s.push_back(static_cast<uint8_t>(0x09 + random() % 0x77));
            written += 1;
        } else if (kind < 6) {
            s.push_back(static_cast<uint8_t>(0xC0 + random() % 0x40));
            written += 2;
        } else if (kind < 9 && written > 0) {
            const size_t limit = written < 2047 ? written : 2047;
            size_t distance = 1 + random() % limit;
            if (random() % 3 == 0) distance = 1 + random() % (limit < 9 ? limit : 9);
            if (!wellFormed && random() % 50 == 0) distance = random() % 2048;
            const unsigned v = static_cast<unsigned>(distance) << 3 | (random() % 8);
            s.push_back(static_cast<uint8_t>(0x80 | v >> 8));
            s.push_back(static_cast<uint8_t>(v));
            written += (v & 7) + 3;
        } else {
            const unsigned n = 1 + random() % 8;
            s.push_back(static_cast<uint8_t>(n));
            for (unsigned k = 0; k < n; ++k) s.push_back(static_cast<uint8_t>(random()));
            written += n;
        }
    }
    if (!wellFormed) {
        // Cut it anywhere, or end it inside a token.
        s.resize(s.size() - random() % (s.size() < 3 ? s.size() : 3));
    }
    return s;
}

TEST(Decoder, AgreesWithTheReferenceDecoder) {
    std::mt19937 random(1234);
    for (int round = 0; round < 4000; ++round) {
        const bool wellFormed = round % 2 == 0;
        const Bytes stream = RandomStream(random, 1 + random() % 200, wellFormed);
        // Output sizes below, at and above what the stream gives.
        const size_t size = 1 + random() % 1200;
        Bytes want(size + 32, 0xEE), got(size + 32, 0xEE);
        size_t wantRead = 0, gotRead = 0;
        const long w = ReferenceDecode(stream.data(), stream.size(), want.data(), size, &wantRead);
        const long g = PalmDocDecode(stream.data(), stream.size(), got.data(), size, &gotRead);
        ASSERT_EQ(g, w) << "round " << round;
        if (w < 0) continue;
        ASSERT_EQ(gotRead, wantRead) << "round " << round;
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + w, got.begin())) << "round " << round;
        // Nothing is ever written past the output size.
        for (size_t i = size; i < got.size(); ++i) ASSERT_EQ(got[i], 0xEE) << "round " << round;
    }
}

}  // namespace
