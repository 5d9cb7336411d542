// SPDX-License-Identifier: MIT
// Finding the group of another program's Rich Text that an Append builds on.
#include "clipboard/rtfgroup.h"

#include <cstring>

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsPadding(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0; }

// Reads the control word or symbol after the backslash at data[at]: the
// index after it, or 0 when it is cut off or malformed.
size_t SkipControl(const char* data, size_t length, size_t at) {
    size_t i = at + 1;
    if (i >= length) return 0;  // a lone backslash at the end
    if (!IsLetter(data[i])) {
        if (data[i] != '\'') return i + 1;  // a control symbol: \{ \} \\ \~ ...
        if (i + 2 >= length || !IsHex(data[i + 1]) || !IsHex(data[i + 2])) return 0;
        return i + 3;
    }
    const size_t word = i;
    while (i < length && IsLetter(data[i])) ++i;
    if (i - word > 32) return 0;  // longer than any control word a reader knows
    const bool binary = i - word == 3 && memcmp(data + word, "bin", 3) == 0;
    const size_t digits = i + (i < length && data[i] == '-' ? 1 : 0);
    size_t end = digits;
    unsigned long long count = 0;
    while (end < length && IsDigit(data[end]) && end - digits < 10)
        count = count * 10 + static_cast<unsigned>(data[end++] - '0');
    if (end < length && IsDigit(data[end])) return 0;  // a parameter past ten digits
    const bool counted = end > digits;
    if (end < length && data[end] == ' ') ++end;  // the delimiting space belongs to the word
    if (!binary) return end;
    // \binN: N raw bytes follow; a negative or missing count is malformed.
    if (!counted || data[i] == '-' || count > length - end) return 0;
    return end + static_cast<size_t>(count);
}

}  // namespace

bool IsOneRichTextGroup(const char* data, size_t length) {
    if (!data || length < 6 || memcmp(data, "{\\rtf", 5) != 0) return false;
    size_t depth = 0;
    size_t i = 0;
    while (i < length) {
        const char c = data[i];
        if (c == '\\') {
            i = SkipControl(data, length, i);
            if (i == 0) return false;
            continue;
        }
        ++i;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) break;  // the document's group has ended
        } else if (c == 0) {
            return false;  // a 0 byte inside the document
        }
    }
    if (depth != 0) return false;
    for (; i < length; ++i)
        if (!IsPadding(data[i])) return false;
    return true;
}
