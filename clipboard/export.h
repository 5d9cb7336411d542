// SPDX-License-Identifier: MIT
// Copy and Append to ClipBoard: the current article on the clipboard, as
// Rich Text (a Hebrew font table, right-to-left paragraphs, \u escapes)
// when the display font has Unicode Hebrew letters (letter base above 256),
// and as plain UTF-16 text (CF_UNICODETEXT) with the older letter bases.
// The clipboard holds one of the two forms; beside Rich Text, other
// programs on the desktop also get the article's plain text
// (SetClipboardDesktopText, clipboard/plaintext.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/windows.h"

struct TextView;

// Result codes of ArticleToWideText.
enum : int {
    kWideTextOk = 0,
    kWideTextTooSmall = 1,  // did not fit the buffer (the message was shown)
    kWideTextNoMemory = 2,  // the display conversion found no memory
};

// Copies the view's selection (CopySelection) or, without one, the view's
// whole article to the clipboard, or appends it to what
// the clipboard already holds in the same form when `append` is nonzero.
// Rich Text has the Hebrew in reading order whatever the Reverse setting.
// An Append of Rich Text onto plain text that another program copied
// starts a new document with that text.
// Does nothing without a view or a text. AppState.Flags is the same
// afterwards as before.
// The verses go with the marks the page shows (Marks.display) unless
// `marks` is kCopyWithoutMarks, which copies the consonants.
enum CopyMarks : uint8_t { kCopyAsShown, kCopyWithoutMarks };
void CopyArticle(TextView* view, int append, CopyMarks marks = kCopyAsShown);

// The size in UTF-16 units (terminating 0 included) that the wide text of
// `text` can take at most: rules and links as hyphen runs, paragraph
// indentation as spaces, CR LF after each record and a second one after
// records with a blank line.
size_t WideTextUnits(const uint8_t* text);

// The article as UTF-16 lines: each record gives one line ended by CR LF
// (two for records with the space-after bit). Rules and links become runs
// of '-'; a paragraph is converted by ConvertForDisplay, Hebrew ones with
// the font's letter base (and in reading order when Flags has the Reverse
// bit),
// Latin ones byte for byte, and its indentation becomes spaces (before a
// Latin text, after a Hebrew one). Ends with a 0 unit. When the result
// would not fit `sizeBytes` it shows "(obuf > (start + size))" and returns
// kWideTextTooSmall; the buffer's content is then undefined.
// With `verses` (one for each verse record, in order), each verse record
// is written as its label and that text instead of its own; the buffer
// must then have room for their units beyond WideTextUnits.
// With `paragraphs`, each record's Rich Text paragraph format is added to
// it, at the unit where the record's line starts.
struct RtfParagraph {
    size_t at;            // the unit of the wide text where the paragraph starts
    std::string control;  // its control words, ending in a space
};
int ArticleToWideText(const uint8_t* text, WCHAR* buffer, size_t sizeBytes,
                      const std::vector<std::u16string>* verses = nullptr,
                      std::vector<RtfParagraph>* paragraphs = nullptr);

// The Rich Text paragraph format of a record with style byte `style`, as
// the page shows it: its direction and language, its alignment (headings
// centred), bold or not and its size.
std::string RtfParagraphControl(uint8_t style);

// Puts the 0-terminated `text` on the clipboard: as Rich Text when the
// letter base is above 256 (PutRtfOnClipboard), else as CF_UNICODETEXT,
// after the clipboard's existing text when `append` is nonzero.
void PutTextOnClipboard(const WCHAR* text, int append);

// As PutTextOnClipboard, and beside Rich Text other programs get `plain`;
// `paragraphFormat` (Rich Text control words) opens the Rich Text body.
void PutTextWithPlainOnClipboard(const WCHAR* text, const std::u16string& plain,
                                 const char* paragraphFormat, int append);

// Puts `text` on the clipboard as a Rich Text document; with `append` it
// follows the document already there after a centred line of stars.
void PutRtfOnClipboard(const WCHAR* text, int append);

// The Rich Text body of `text`. Without `output`: an upper bound of the
// body's length in bytes (the terminating 0 not counted). With `output`
// (at least that bound + 1 bytes): writes the body and a 0 and returns the
// bytes written before the 0.
// With `paragraphs` (in the order of their units), each paragraph's
// control words are written before its first character.
size_t WideTextToRtf(const WCHAR* text, char* output,
                     const std::vector<RtfParagraph>* paragraphs = nullptr);

// A malloc'd copy of the clipboard's data in `format` without its
// terminator (the caller frees it), its length in bytes in *length; none
// (and *length 0) when the clipboard cannot be opened or has no such data.
// CF_UNICODETEXT data is measured in whole units up to its 0 unit, any
// other format up to its 0 byte, never beyond the data's block.
void* ReadClipboardCopy(UINT format, size_t* length);

// The fixed pieces of the Rich Text document (without their terminators).
extern const char kRtfHeader[];     // 180 bytes, ends with CR LF
extern const char kRtfSeparator[];  // 52 bytes, ends with CR LF
extern const char kRtfTrailer[];    // "}" CR LF
