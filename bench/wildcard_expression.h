// SPDX-License-Identifier: MIT
// The regular expression that matches what a search pattern in the stored
// letter code matches, for the benchmarks that run a regular-expression
// library beside the matcher: '?' any byte, '*' a run of any bytes (written
// as `star`: ".*" for POSIX, ".*?" for the shortest run), every other byte
// itself, the expression's own special characters escaped.
#pragma once
#include <cstring>
#include <string>

inline std::string WildcardExpression(const char* pattern, const char* star) {
    std::string out;
    for (const char* c = pattern; *c; ++c) {
        if (*c == '?')
            out += ".";
        else if (*c == '*')
            out += star;
        else if (strchr("\\^$.[]|()+{}", *c))
            out += std::string("\\") + *c;
        else
            out += *c;
    }
    return out;
}
