// SPDX-License-Identifier: MIT
// Decoded articles kept for searching: a Search Again that finds nothing
// reads every article, and decoding them each time was most of its cost.
//
// The cache holds decoded blocks (as LoadBookText makes them) up to a byte
// bound, dropping the least recently used first; the whole volume (about
// 126 KB decoded) fits well under the bound. An entry is kept with the
// resource bytes it was decoded from, so a resource that was replaced
// (another table registered over it) is decoded afresh.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/api/windows.h"

// Article n (or kIndexNumber) decoded, owned by the cache: valid until the
// next call of these functions. None (with *code as LoadBookText sets it)
// when it cannot be loaded; failures are not kept.
const BYTE* CachedBookText(uint16_t number, uint32_t* length, int* code);

// The byte bound (default 4 MiB); a smaller one drops entries at once.
void SetTextCacheLimit(size_t bytes);

struct TextCacheStats {
    size_t entries;
    size_t bytes;
    unsigned long decodes;  // LoadBookText calls made by the cache so far
};
TextCacheStats GetTextCacheStats();

// Drops every entry and sets the default bound (between runs and tests).
void ResetTextCache();
