// SPDX-License-Identifier: MIT
// Every hit of a query, not only the next one: the hits of one article
// text, and of the articles of a scope, in volume order.
#pragma once
#include <cstdint>

#include "search/query.h"

struct SearchHit {
    uint16_t article;  // 1 to 56
    uint16_t record;   // offset of the style byte of the record that holds it
    uint16_t last;     // offset of its last byte
    uint16_t length;   // its bytes
};

// Called for each hit; return false to stop the search.
using SearchHitSink = bool (*)(const SearchHit& hit, void* context);

// Reports every hit of `query` in the `length`-byte text of `article`:
// records in text order, and within a record from its last stored byte
// down (reading order in a Hebrew record), hits never overlapping.
// Returns the number reported.
int FindAllInText(const SearchQuery& query, uint16_t article, const uint8_t* text, uint32_t length,
                  SearchHitSink sink, void* context);

// FindAllInText over the kept decoded articles from `first` to `last`;
// articles that cannot be read are skipped.
int FindAllInArticles(const SearchQuery& query, uint16_t first, uint16_t last, SearchHitSink sink,
                      void* context);
