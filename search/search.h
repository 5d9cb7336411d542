// SPDX-License-Identifier: MIT
// Search over the whole volume and its dialog.
//
// The search string (AppState.SearchString) is held in the stored letter
// code of the articles: Hebrew letters are the bytes 0x61 to 0x7B, every
// other byte stands for itself, '?' matches any one byte and '*' any run of
// bytes. Matching works on the stored bytes, one record at a time, scanning
// from the record's end (or the start point) towards its first text byte and
// comparing the pattern from its last byte backwards; a match never crosses
// the end of a record.
#pragma once
#include <cstdint>

#include "app/letters.h"
#include "app/resource_ids.h"
#include "platform/api/windows.h"
#include "search/query.h"
#include "view/textview.h"

// Bytes of the search string besides its terminating 0.
constexpr int kSearchStringMax = 33;

// Dialog template and edit box of the search dialog.
constexpr int kSearchDialogId = IDD_SEARCH;
constexpr int kSearchEditId = IDC_SEARCH_EDIT;

// The keyboard pictures: four rows of square keys of kKeyCell pixels (at
// least 28, so that a finger hits them), each row given by its cells from
// left to right: a letter code, '?' or '*' for the wildcard keys, '<' for
// the delete key, '_' for a cell of the space bar, ' ' for no key. The letters in the order of the
// alphabet run from right to left as Hebrew is read, each final after its
// letter; the Israeli layout is the desktop keyboard's.
constexpr int kKeyCell = 28;
constexpr int kKeyRows = 4;
struct KeyboardPicture {
    int bitmapId;
    int pictureId;  // the dialog's static control that shows it
    int columns;
    const char* rows[kKeyRows];
};
// Indexed by KeyboardLayout (options.h).
extern const KeyboardPicture kKeyboardPictures[2];
// The picture of SearchOptions.KeyboardLayout.
const KeyboardPicture& CurrentKeyboard();
// Key number n of a picture, row by row from the left (the space bar's
// cells make one key): its cell in the picture's pixels and its position
// (as KeyPositionIn gives); false past the last key.
bool NthKeyOf(const KeyboardPicture& picture, int n, RECT* cell, int* position);
// Which keys a dialog's picture offers to assistive technologies.
enum class WildcardKeys { kOffered, kLeftOut };
// Key number n of a picture for assistive technologies (WM_GETPICTUREKEY),
// counted as NthKeyOf counts them without the wildcard keys when they are
// left out: its cell, and its name, the letter it types (in Unicode), "?"
// and "*", or the space bar's and the delete key's names. False past the
// last key.
bool NameNthKey(const KeyboardPicture& picture, int n, WildcardKeys wildcards, PICTUREKEY* key);
// The wildcard keys' positions (after the 27 letters), and the delete
// key's.
constexpr int kQuestionKeyPosition = 28;
constexpr int kStarKeyPosition = 29;
constexpr int kDeleteKeyPosition = 30;
// The picture's top-left corner in dialog units.
constexpr int kKeyboardLeftDlu = 7;
constexpr int kKeyboardTopDlu = 75;

// The letter code of each key position 1 to 27 (position k takes byte
// k - 1); position 0 is the space bar.
extern const char KeyLetterCodes[kLetterCount + 1];

// One record of an article text: its style byte and the 0 byte that ends
// its string. The first text byte is start + 2.
struct ParagraphSpan {
    ParagraphSpan* next;
    const uint8_t* start;
    const uint8_t* end;
};

// Replaces SearchString with the typed text: letters of the display font
// (FontAsciiBase up to 27 further) and the Unicode Hebrew letters become
// letter codes, a run of spaces becomes one space, anything else keeps its
// low 8 bits. At most 33 bytes are stored, whatever the text's length; a
// missing text gives the empty string.
// Points and accents are left out; the maqaf and the sof pasuq become the
// bytes the text stores for them ('-' and ':').
void ConvertSearchText(const WCHAR* typed);

// The script of a typed text: Hebrew when it has letters of the display
// font's Hebrew (or Unicode Hebrew letters) and no Latin ones, Latin for the
// other way round, any for both, neither, or a font whose letter base is
// the Latin small letters themselves.
QueryScript ScriptOfTyped(const WCHAR* typed);

// The conversion of ConvertSearchText into `out`: at most `room` bytes and
// a 0; returns the bytes stored.
int ConvertTypedText(const WCHAR* typed, uint8_t* out, int room);

// Looks for the 0-terminated pattern ending at `position` or below, not
// before `begin`. Returns the position of the match's last byte and its
// length in *length (when given), or none.
const uint8_t* MatchBackward(const uint8_t* begin, const uint8_t* pattern, const uint8_t* position,
                             int32_t* length);

// Searches the text for SearchString: the record that holds `start` from
// there back to its first text byte, every later record whole. Returns the
// offset of the match's last byte (its length in *length), or 0.
uint16_t FindInText(const ArticleText* text, uint16_t start, int32_t* length);

// Where Search Again begins in the view's article: just before the shown
// hit while it is on the top line, else the top line's last byte.
uint16_t SearchStartOffset(const TextView* view);

// Repeats the search for AppState.SearchString from the reading position:
// the rest of the current article, the following articles (56 wraps to 1)
// and the current article from its start. A hit becomes current, is
// scrolled to the top, highlighted and named by the heading banner.
// 1 = a hit is shown; 0 = the search string is empty or nothing was found
// ("Not Found!" owned by `owner` in that case).
int SearchAgain(HWND owner);

// Shows the match that ends at `last` (length `length`) in `article` as
// Search Again shows a hit: another article becomes current first. 1 when
// shown, 0 when the article cannot be read.
int ShowHitInArticle(uint16_t article, uint16_t last, int32_t length);

// The dialog's parameter that opens it with Find All's list filled for the
// search string in force (Ctrl+Shift+F).
constexpr LPARAM kSearchOpenWithList = 1;

// Procedure of the search dialog (dialog 115).
BOOL SearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Types the key under the dialog client point (x, y): 0 when the point was
// on a key, 1 otherwise.
int KeyboardHitTest(HWND dialog, uint16_t x, uint16_t y);

// The key position (0 to 30) under the point (dx, dy) of the keyboard
// picture in use, or -1 when the point is on no key.
int KeyPositionAt(int dx, int dy);
// The same on a given picture.
int KeyPositionIn(const KeyboardPicture& picture, int dx, int dy);

// Puts the letter of key `position` (0 = space, 1 to 27, or one of the
// wildcard keys 28 and 29) into the edit box
// before the caret, replacing the selection, and leaves the caret before it.
// The delete key (30) does what Backspace does there.
void InsertKeyLetter(HWND dialog, int position);

// The delete key's press in an edit box: Backspace as the desktop's
// keyboard sends it (the key, then its character), so that the box and
// its dialog treat it as they treat Backspace.
void PressBackspace(HWND edit);
