// SPDX-License-Identifier: MIT
// Copy and Append of what the reader selected: the selected verses (whole
// verses when the selection crosses from one verse into another, the exact
// text within one verse) followed by their citation line, "(רות ג, ג)".
// Rich Text marks the paragraphs Hebrew and right to left.
#pragma once
#include <string>

struct TextView;

// The selection as plain text with LF line ends: each whole verse as the
// article shows it (label first, a blank line after), or the exact text
// selected within one verse on a line of its own; then the citation line.
// A selection outside the verses gives its records' text without a
// citation. Empty when the view has no selection.
// Whether the citation line follows the selected text.
enum SelectionCitation : uint8_t { kWithCitation, kWithoutCitation };
// Whether the verses carry the marks the page shows (Marks.display), as a
// copy of the whole article does, or only their consonants.
enum SelectionMarks : uint8_t { kSelectionConsonants, kSelectionAsShown };

std::u16string SelectionToPlainText(const TextView* view,
                                    SelectionCitation citation = kWithCitation,
                                    SelectionMarks marks = kSelectionConsonants);

// Copies (or with `append` appends) the selection, with the marks the page
// shows unless `marks` asks for the consonants; false when the view has
// none, and nothing is done.
bool CopySelection(TextView* view, int append, SelectionCitation citation = kWithCitation,
                   SelectionMarks marks = kSelectionAsShown);

// The first word of the selection in reading order (a whole verse's label
// passed over), without punctuation; empty without a selection.
std::u16string SelectionFirstWord(const TextView* view);
