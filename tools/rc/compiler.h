// SPDX-License-Identifier: MIT
// Internal to the resource compiler: what its stages share. Scripts pass
// through the lexer (lexer.h), the preprocessor's token source
// (preprocessor.h) and the parser (parser.cpp), which builds the binary
// layouts with the writer (writer.h).
#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "platform/api/wintypes.h"

namespace rc {

// Resource types, as numbers.
inline uint16_t TypeNumber(LPCWSTR type) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(type));
}
inline const uint16_t kBitmap = TypeNumber(RT_BITMAP), kIcon = TypeNumber(RT_ICON),
                      kMenu = TypeNumber(RT_MENU), kDialog = TypeNumber(RT_DIALOG),
                      kString = TypeNumber(RT_STRING), kRcData = TypeNumber(RT_RCDATA);

struct Failure {
    std::string message;  // "file:line: text"
};

[[noreturn]] inline void Fail(const std::string& where, const std::string& what) {
    throw Failure{where + ": " + what};
}

inline std::string DirOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

inline bool FileExists(const std::string& path) {
    std::ifstream in(path);
    return static_cast<bool>(in);
}

enum class Tok { End, Ident, Number, String, Punct };

struct Token {
    Tok kind = Tok::End;
    std::string text;    // identifier, punctuation, or the number's spelling
    std::u16string str;  // string value (UTF-16)
    std::string bytes;   // string value as UTF-8 bytes (RCDATA "...")
    bool wide = false;   // L"..." or a number with an L suffix
    int64_t value = 0;
    std::string where;  // file:line
};

// Names a script may use without defining them: window, dialog and control
// styles and the common dialog ids, as the platform's API defines them.
const std::map<std::string, int64_t>& Builtins();

}  // namespace rc
