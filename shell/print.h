// SPDX-License-Identifier: MIT
// `velmora --print N`: an article as plain UTF-8 text in reading order.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The article text as the plain text a copy gives, with Linux line ends:
// rules and links as runs of '-', Latin paragraphs after their indentation,
// Hebrew paragraphs turned from screen order into reading order (letters
// as U+05D0.., brackets mirrored) before their indentation, a blank line
// after paragraphs that have one.
std::string ArticleToUtf8(const uint8_t* text, uint32_t length);

// Writes article `number` to `out`; 0, or 1 with a message on `err` when
// the article cannot be loaded or written.
int PrintArticle(uint16_t number, FILE* out, FILE* err);
