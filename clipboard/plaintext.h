// SPDX-License-Identifier: MIT
// The plain text of an article, in reading order: what `velmora --print`
// writes and what other programs on the desktop get as the text form of a
// Rich Text copy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/records.h"

// Whether the plain text keeps the back links, which only serve moving
// between articles, and the rule that sets each one apart.
enum PlainBackLink : uint8_t { kPlainWithBackLink, kPlainWithoutBackLink };

// The article's records as lines ended by LF: a paragraph after (Latin) or
// before (Hebrew) its indentation as spaces, Hebrew turned from screen
// order into reading order with the Unicode letters U+05D0 to U+05EA; a
// link as its text; a rule as a short line of hyphens; an empty record as
// an empty line; a blank line after records that have one. Independent of
// the font's letter base and the Reverse setting. Without back links,
// each back link goes with the rule right before it (or else right after
// it); other rules stay.
//
// With a marked text and a mode other than kNone, each verse is written
// after its label from the marked text as the mode shows it (VerseForMode);
// without one, the consonantal verse.
//
// With `places`, the place of every record kept is appended to it, in
// order: `stored` is the record's text offset in the article, `plain` the
// UTF-16 offset of its line in the result.
struct MarkedText;
enum class MarksMode : int32_t;
struct PlainPlace {
    uint16_t stored;
    uint32_t plain;
};
std::u16string ArticleToPlainText(const uint8_t* text, PlainBackLink backLink = kPlainWithBackLink,
                                  const MarkedText* marked = nullptr,
                                  MarksMode mode = static_cast<MarksMode>(0),
                                  std::vector<PlainPlace>* places = nullptr);

// One record of `text` as ArticleToPlainText writes it, appended to *out;
// a verse record with `markedVerse` is written with that text after its
// label instead of its own.
void AppendRecordPlainText(std::u16string* out, const uint8_t* text, const TextRecord& record,
                           const std::u16string* markedVerse = nullptr);

// The string of the record at `record` (the offset of its style byte) in
// reading order as ArticleToPlainText writes it, without indentation or
// line end; empty for a rule or an empty record.
std::u16string RecordToPlainText(const uint8_t* text, uint32_t length, uint16_t record);

// `text` as UTF-8 with LF line ends (CR units are dropped).
std::string PlainTextToUtf8(const std::u16string& text);

// The line a rule becomes.
extern const char16_t kPlainRule[];
