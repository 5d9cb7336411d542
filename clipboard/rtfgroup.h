// SPDX-License-Identifier: MIT
// Whether Rich Text that another program copied can be built on: an
// Append keeps such a document and puts the article inside its group.
#pragma once
#include <cstddef>

// True when `data` is exactly one balanced group that starts "{\rtf",
// followed by nothing but white space and 0 bytes. Escaped braces and
// backslashes (\{ \} \\), hex escapes (\'hh) and binary runs (\binN and
// its N bytes) are read as text, so a brace inside them does not count;
// a group left open, closed too often, or followed by more data is refused.
bool IsOneRichTextGroup(const char* data, size_t length);
