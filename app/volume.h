// SPDX-License-Identifier: MIT
// The shape of the volume every layer counts on: its articles are numbered
// 1 to kArticleCount.
#pragma once
#include <cstdint>

constexpr uint16_t kFirstArticle = 1;
constexpr uint16_t kArticleCount = 56;

// Article n's marked text (vowel points and accents) is a resource of its
// own beside the article: LoadBookText(kMarkedNumber + n), resource 2000 + n.
constexpr uint16_t kMarkedNumber = 1000;
