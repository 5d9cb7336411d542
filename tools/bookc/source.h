// SPDX-License-Identifier: MIT
// Reading the volume's sources: the markup of docs/book-format.md turned
// into article texts and the index text, with every string in the letter
// code and Hebrew runs in screen order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A refusal, already worded as "file:line: what is wrong".
struct SourceError {
    std::string message;
};

// A compiled text and, for checking links once every article is known,
// the links it holds with the source line of each.
struct LinkUse {
    uint16_t target;
    int line;
};

struct CompiledText {
    std::string file;
    std::vector<uint8_t> bytes;
    std::vector<LinkUse> links;
};

// Compiles one article source. False with *error set on a refusal.
bool CompileArticle(const std::string& path, CompiledText* out, SourceError* error);

// Compiles the marked text of an article (marked/NNN.txt): the text of
// each "verse LABEL | text" line as UTF-8 in reading order, each ended by
// a zero byte, then one more zero. False with *error set on a refusal.
bool CompileMarked(const std::string& path, CompiledText* out, SourceError* error);

// Compiles the index source. False with *error set on a refusal.
bool CompileIndex(const std::string& path, CompiledText* out, SourceError* error);

// A Hebrew string (UTF-8, logical order) in the letter code and screen
// order. False with *what set when it holds a character the letter code
// cannot carry.
bool HebrewToScreen(const std::string& utf8, std::string* out, std::string* what);
