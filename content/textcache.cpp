// SPDX-License-Identifier: MIT
// The cache of decoded articles (see textcache.h).
#include "content/textcache.h"

#include <cstdlib>
#include <list>

#include "app/appstate.h"
#include "content/book.h"
#include "content/records.h"

namespace {

constexpr size_t kDefaultLimit = size_t{4} << 20;

struct Entry {
    uint16_t number;
    const void* source;  // the resource bytes it was decoded from
    DWORD sourceSize;
    BYTE* text;  // malloc'd by LoadBookText
    uint32_t length;
    size_t bytes;
};

struct Cache {
    std::list<Entry> entries;  // most recently used first
    size_t bytes = 0;
    size_t limit = kDefaultLimit;
    unsigned long decodes = 0;

    // The texts are malloc'd by LoadBookText: give them back at exit, so a
    // leak checker sees only what is really lost.
    ~Cache() {
        for (Entry& e : entries) std::free(e.text);
    }
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

void Drop(Cache& c, std::list<Entry>::iterator it) {
    c.bytes -= it->bytes;
    std::free(it->text);
    c.entries.erase(it);
}

void Trim(Cache& c) {
    while (c.bytes > c.limit && !c.entries.empty()) Drop(c, std::prev(c.entries.end()));
}

// The resource bytes of an article, to tell a replaced resource.
const void* SourceOf(uint16_t number, DWORD* size) {
    const uint16_t id = static_cast<uint16_t>(number + 1000);
    HRSRC found = FindResourceW(AppState.instance, MAKEINTRESOURCEW(id), RT_RCDATA);
    *size = found ? SizeofResource(AppState.instance, found) : 0;
    return found ? LoadResource(AppState.instance, found) : nullptr;
}

}  // namespace

const BYTE* CachedBookText(uint16_t number, uint32_t* length, int* code) {
    Cache& c = TheCache();
    DWORD sourceSize = 0;
    const void* source = SourceOf(number, &sourceSize);
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
        if (it->number != number) continue;
        if (it->source == source && it->sourceSize == sourceSize) {
            c.entries.splice(c.entries.begin(), c.entries, it);
            if (length) *length = it->length;
            return it->text;
        }
        Drop(c, it);
        break;
    }
    ++c.decodes;
    BYTE* text = LoadBookText(number, code);
    if (!text) return nullptr;
    const uint32_t n = TextLength(text);
    c.entries.push_front(Entry{number, source, sourceSize, text, n, n + size_t{kTextPadding}});
    c.bytes += c.entries.front().bytes;
    if (length) *length = n;
    // The newest entry stays even when it alone is over the bound: the
    // caller holds it until the next call.
    while (c.bytes > c.limit && c.entries.size() > 1) Drop(c, std::prev(c.entries.end()));
    return text;
}

void SetTextCacheLimit(size_t bytes) {
    Cache& c = TheCache();
    c.limit = bytes;
    Trim(c);
}

TextCacheStats GetTextCacheStats() {
    const Cache& c = TheCache();
    return TextCacheStats{c.entries.size(), c.bytes, c.decodes};
}

void ResetTextCache() {
    Cache& c = TheCache();
    while (!c.entries.empty()) Drop(c, c.entries.begin());
    c.limit = kDefaultLimit;
    c.decodes = 0;
}
