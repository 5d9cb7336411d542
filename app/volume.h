// SPDX-License-Identifier: MIT
// The shape of the volume every layer counts on: its articles are numbered
// 1 to kArticleCount.
#pragma once
#include <cstdint>

constexpr uint16_t kFirstArticle = 1;
constexpr uint16_t kArticleCount = 56;
