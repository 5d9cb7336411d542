// SPDX-License-Identifier: MIT
// What the tests that hold a matcher against a simpler rule on random
// inputs share: the inputs' alphabet and a repeatable stream of numbers.
#pragma once
#include <cstdint>
#include <string>

// Three letters and both wildcards: partial matches, wildcards standing in
// the text itself and stars all come often.
constexpr char kRandomAlphabet[] = "abc?*";

// Numbers below a bound from a linear congruential generator: the same
// seed gives the same rounds, so a failing round can be run again.
class RandomNumbers {
public:
    explicit RandomNumbers(uint32_t start) : seed(start) {}
    uint32_t Below(uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    }

private:
    uint32_t seed;
};

inline const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.c_str());
}
