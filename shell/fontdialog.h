// SPDX-License-Identifier: MIT
// The Choose Font dialog (dialog 105): the installed font families, a list
// of sizes, the letter base and a sample in the chosen font. Its parameter
// is the FontSettings record to edit; it ends with 1 (OK) or 2 (Cancel),
// and the record changes only on OK (apart from a letter base of 0, which
// becomes 0x5D0 as soon as the dialog opens).
#pragma once
#include <cstdint>

#include "app/appstate.h"
#include "app/letters.h"
#include "app/resource_ids.h"
#include "platform/api/windows.h"

// Controls of dialog 105. The template holds no 1003 (letter base 0x61):
// every operation on it does nothing, so a base of 0x61 shows with no radio
// button checked and is kept on OK.
enum : int {
    kFontFamilyList = IDC_FONT_FAMILY_LIST,
    kFontSample = IDC_FONT_SAMPLE,
    kFontBase61 = IDC_FONT_BASE_61,
    kFontBaseE0 = IDC_FONT_BASE_E0,
    kFontBase5D0 = IDC_FONT_BASE_5D0,
    kFontSizeList = IDC_FONT_SIZE_LIST,
};

// Modes of ApplyFontSelection.
enum : int { kApplyCommit = 1, kApplyCheckCharset = 2 };

// One installed family. Entries come from zero-filled blocks of
// kFontFamilyBlock; the first entry of a block carries blockStart so that
// FreeFontList releases each block once.
struct FontFamilyEntry {
    FontFamilyEntry* next;
    WCHAR faceName[32];  // at most 31 characters and a 0
    uint8_t charSet;     // HEBREW_CHARSET (177) for a family with the Hebrew letters
    uint8_t marks;       // nonzero: it has the vowel points and accents too
    uint8_t blockStart;
};
enum : int { kFontFamilyBlock = 25 };

// The families in the order the system lists them.
struct FontFamilyListRecord {
    FontFamilyEntry* head;
    FontFamilyEntry** tail;  // where the next entry is linked in
    FontFamilyEntry* block;  // the block entries are taken from, or none
    int used;                // entries taken from it
};
extern FontFamilyListRecord FontFamilyList;

// The dialog's state, cleared each time it opens.
struct FontDialogState {
    HFONT sampleFont;      // the sample box's font, or none
    LOGFONTW sample;       // zero except lfHeight (chosen size) and lfFaceName (chosen face)
    FontSettings* record;  // the caller's record
};
extern FontDialogState FontDialogRecord;

// The sample: the 27 letter positions from the last to the first, and a 0.
extern WCHAR SampleText[kLetterCount + 1];

BOOL FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void InitFontDialog(HWND dialog, FontSettings* record);
void ApplyFontSelection(HWND dialog, int mode);
void SetSampleText(HWND dialog, int32_t base);
// Appends one family (face name cut to 31 characters); 1 = go on, 0 = no
// memory (the enumeration ends with the families found so far).
int AddFontFamily(const LOGFONTW* logFont, const TEXTMETRICW* metrics);
void FreeFontList();

// The size after `size` in the dialog's list (direction > 0) or before it
// (direction < 0); `size` itself at either end of the list. A size between
// two listed ones goes to the nearer listed one that way; 0 counts as 16.
int32_t NextListedFontSize(int32_t size, int direction);
