// SPDX-License-Identifier: MIT
// `velmora --print N` and `--print all`: articles as plain UTF-8 text in
// reading order.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "content/reference.h"

// The article text as plain UTF-8 text with Linux line ends
// (ArticleToPlainText without the back links): Hebrew in reading order,
// links as their text, rules as a short line, a blank line after
// paragraphs that have one. The plain text of a copy is the same.
std::string ArticleToUtf8(const uint8_t* text, uint32_t length);

// The article's heading (its first line), or "" when it cannot be loaded;
// the same in UTF-8.
std::u16string ArticleTitle(uint16_t number);
std::string ArticleTitleUtf8(uint16_t number);

// Writes article `number` to `out` without its back links (which only
// serve moving between articles) and the rules that set them apart, its
// verses with the marks of Marks.display (an article without a marked
// text is written as it is, saying so on `err` when it has verses); 0,
// or 1 with a message on `err` when the article cannot be loaded or
// written.
int PrintArticle(uint16_t number, FILE* out, FILE* err);

// Writes every article from the first to the last, each after a blank line
// but the first (each begins with its heading); 0, or 1 with a message on
// `err` when one cannot be loaded or written.
int PrintAllArticles(FILE* out, FILE* err);

// The verses of `range` in reading order, each as its article shows it
// (label first) with the marks of Marks.display, then the citation line "(שמות כ, ב–ג)".
std::u16string VersesToPlainText(const ReferenceRange& range);

// Writes VersesToPlainText to `out`; 0, or 1 with a message on `err`.
int PrintVerses(const ReferenceRange& range, FILE* out, FILE* err);
