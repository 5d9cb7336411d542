// SPDX-License-Identifier: MIT
// The Choose Font dialog: families, sizes, the letter base and a sample.
#include "shell/fontdialog.h"

#include <cstdlib>
#include <cstring>

#include "app/frame.h"
#include "app/letters.h"
#include "shell/familylist.h"
#include "shell/mainwnd.h"
#include "view/fontsize.h"

FontFamilyListRecord FontFamilyList = {nullptr, &FontFamilyList.head, nullptr, 0};
FontDialogState FontDialogRecord;
WCHAR SampleText[kLetterCount + 1];

namespace {

// The sizes offered, in this order (the list is not sorted).
constexpr int32_t kSizes[] = {10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 52, 72};

constexpr int kFaceChars = 31;  // a face name holds 31 characters and a 0

// Copies at most 31 characters of `from` (which need not end within
// `limit` units) into a 32-unit face name and ends it with a 0.
void CopyFaceName(WCHAR* to, const WCHAR* from, size_t limit) {
    size_t n = 0;
    while (n < kFaceChars && n < limit && from[n] != 0) {
        to[n] = from[n];
        ++n;
    }
    to[n] = 0;
}

bool SameText(const WCHAR* a, const WCHAR* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

int EnumFamily(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD, LPARAM) {
    return AddFontFamily(logFont, metrics);
}

// "%d" of a number, into a buffer of at least 12 units.
void DecimalText(int32_t value, WCHAR* out) {
    WCHAR digits[12];
    int n = 0;
    int64_t v = value;
    const bool negative = v < 0;
    if (negative) v = -v;
    do {
        digits[n++] = static_cast<WCHAR>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    int k = 0;
    if (negative) out[k++] = u'-';
    while (n > 0) out[k++] = digits[--n];
    out[k] = 0;
}

// Reads the selected entry of a list box into a malloc'd text; none when
// nothing is selected or no memory can be had.
WCHAR* SelectedText(HWND dialog, int list) {
    const LRESULT selected = SendDlgItemMessageW(dialog, list, LB_GETCURSEL, 0, 0);
    if (selected < 0) return nullptr;
    const LRESULT length =
        SendDlgItemMessageW(dialog, list, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length < 0) return nullptr;
    WCHAR* text = static_cast<WCHAR*>(calloc(static_cast<size_t>(length) + 1, sizeof(WCHAR)));
    if (!text) return nullptr;
    SendDlgItemMessageW(dialog, list, LB_GETTEXT, static_cast<WPARAM>(selected),
                        reinterpret_cast<LPARAM>(text));
    text[length] = 0;
    return text;
}

void DeleteSampleFont(HWND dialog) {
    FontDialogState& s = FontDialogRecord;
    if (!s.sampleFont) return;
    // The box goes back to its own font before the handle it holds dies.
    SendDlgItemMessageW(dialog, kFontSample, WM_SETFONT, 0, 0);
    DeleteObject(s.sampleFont);
    s.sampleFont = nullptr;
}

void CheckBase(HWND dialog, int32_t base) {
    switch (base) {
    case kLetterBaseAscii:
        CheckDlgButton(dialog, kFontBase61, BST_CHECKED);
        break;
    case kLetterBaseLatin1:
        CheckDlgButton(dialog, kFontBaseE0, BST_CHECKED);
        break;
    case kLetterBaseHebrew:
        CheckDlgButton(dialog, kFontBase5D0, BST_CHECKED);
        break;
    default:
        break;
    }
}

// Moves the controls for a client area of width x height pixels: the
// families top left, the radio column and the sizes to their right, the
// sample across the bottom third.
void LayOutFontDialog(HWND dialog, LPARAM size) {
    const int cw = LOWORD(size) - 14, ch = HIWORD(size) - 14;
    const int x1 = (2 * cw) / 3, y1 = (2 * ch) / 3;
    struct Place {
        int id, x, y, width, height;
    };
    // Cancel sits under the sizes, its foot level with the families'.
    const int buttonHeight = 18, buttonTop = y1 - buttonHeight - 4;
    const Place places[] = {
        {kFontFamilyList, 7, 7, x1 - 7, y1 - 7},
        {kFontSizeList, x1 + 7, 59, cw - x1, buttonTop - 4 - 59},
        {IDCANCEL, x1 + 7, buttonTop, cw - x1, buttonHeight},
        {kFontSample, 7, y1, cw, ch - y1},
        {kFontBase61, x1 + 7, 7, cw - x1, 10},
        {kFontBaseE0, x1 + 7, 24, cw - x1, 10},
        {kFontBase5D0, x1 + 7, 41, cw - x1, 10},
    };
    for (const Place& p : places) {
        HWND control = GetDlgItem(dialog, p.id);
        if (control) MoveWindow(control, p.x, p.y, p.width, p.height, TRUE);
    }
}

}  // namespace

int AddFontFamily(const LOGFONTW* logFont, const TEXTMETRICW* metrics) {
    FontFamilyListRecord& list = FontFamilyList;
    if (!list.block || list.used == kFontFamilyBlock) {
        FontFamilyEntry* block =
            static_cast<FontFamilyEntry*>(calloc(kFontFamilyBlock, sizeof(FontFamilyEntry)));
        if (!block) return 0;
        block[0].blockStart = 1;
        list.block = block;
        list.used = 0;
    }
    FontFamilyEntry* entry = &list.block[list.used++];
    CopyFaceName(entry->faceName, logFont->lfFaceName, LF_FACESIZE);
    entry->charSet = metrics->tmCharSet;
    // The enumeration's metrics are the family's NEWTEXTMETRICW.
    entry->marks = (static_cast<const NEWTEXTMETRICW*>(metrics)->ntmFlags & NTM_HEBREW_MARKS) != 0;
    if (!list.tail) list.tail = &list.head;
    *list.tail = entry;
    list.tail = &entry->next;
    return 1;
}

void FreeFontList() {
    FontFamilyListRecord& list = FontFamilyList;
    FontFamilyEntry* entry = list.head;
    while (entry) {
        // The entries of one block follow each other in the list: step past
        // them while the block still lives, then release it once.
        FontFamilyEntry* block = entry;
        do {
            entry = entry->next;
        } while (entry && !entry->blockStart);
        free(block);
    }
    list.head = nullptr;
    list.tail = &list.head;
    list.block = nullptr;
    list.used = 0;
}

// The letters' offsets from the base in alphabetical order, each final form
// after its base letter (the codes put the final first).
constexpr uint8_t kAlphabetOrder[kLetterCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,
                                                  9,  11, 10, 12, 14, 13, 16, 15, 17,
                                                  18, 20, 19, 22, 21, 23, 24, 25, 26};

// The sample is stored as it is shown, from left to right: the alphabet
// reversed.
void SetSampleText(HWND dialog, int32_t base) {
    for (int i = 0; i < kLetterCount; ++i)
        SampleText[i] = static_cast<WCHAR>(base + kAlphabetOrder[kLetterCount - 1 - i]);
    SampleText[kLetterCount] = 0;
    SetDlgItemTextW(dialog, kFontSample, SampleText);
}

void InitFontDialog(HWND dialog, FontSettings* record) {
    FontDialogState& s = FontDialogRecord;
    HWND parent = GetParent(dialog);
    HDC dc = GetDC(parent);
    FrameDialog(dialog, kFullScreenDialogFrame);

    FreeFontList();
    memset(&s, 0, sizeof s);
    s.record = record;
    if (record->FontAsciiBase == 0) record->FontAsciiBase = kLetterBaseHebrew;
    SetSampleText(dialog, record->FontAsciiBase);
    CheckBase(dialog, record->FontAsciiBase);

    EnumFontFamiliesW(dc, nullptr, EnumFamily, 0);
    if (dc) ReleaseDC(parent, dc);

    FillFamilyList(dialog);
    if (record->FontName[0] != 0) {
        SendDlgItemMessageW(dialog, kFontFamilyList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(record->FontName));
    } else {
        SelectDefaultHebrewFamily(dialog);
    }

    WCHAR text[12];
    SendDlgItemMessageW(dialog, kFontSizeList, LB_RESETCONTENT, 0, 0);
    if (record->FontSize != 0 && record->FontSize < kSizes[0]) {
        DecimalText(record->FontSize, text);
        SendDlgItemMessageW(dialog, kFontSizeList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    for (int32_t size : kSizes) {
        DecimalText(size, text);
        SendDlgItemMessageW(dialog, kFontSizeList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // A record without a size is drawn at the default one: that is marked,
    // and OK stores it.
    DecimalText(record->FontSize != 0 ? record->FontSize : kDefaultFontSize, text);
    SendDlgItemMessageW(dialog, kFontSizeList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text));

    // The list's focus notification makes the first sample font.
    SetFocus(GetDlgItem(dialog, kFontFamilyList));
}

void ApplyFontSelection(HWND dialog, int mode) {
    FontDialogState& s = FontDialogRecord;
    if (WCHAR* face = SelectedText(dialog, kFontFamilyList)) {
        CopyFaceName(s.sample.lfFaceName, face, FamilyNameLength(face));
        free(face);
    }
    if (WCHAR* size = SelectedText(dialog, kFontSizeList)) {
        // Decimal digits up to the first other character; a number too
        // large for the record leaves the chosen size as it was.
        int64_t value = 0;
        const WCHAR* p = size;
        for (; *p >= u'0' && *p <= u'9' && value <= INT32_MAX; ++p)
            value = value * 10 + (*p - u'0');
        if (value <= INT32_MAX) s.sample.lfHeight = static_cast<LONG>(value);
        free(size);
    }
    DeleteSampleFont(dialog);

    if ((mode & kApplyCheckCharset) && s.sample.lfFaceName[0] != 0 && FontFamilyList.head) {
        const FontFamilyEntry* e = FontFamilyList.head;
        while (e && !SameText(e->faceName, s.sample.lfFaceName)) e = e->next;
        if (e && e->charSet == HEBREW_CHARSET &&
            IsDlgButtonChecked(dialog, kFontBase5D0) != BST_CHECKED) {
            CheckDlgButton(dialog, kFontBaseE0, BST_UNCHECKED);
            CheckDlgButton(dialog, kFontBase61, BST_UNCHECKED);
            CheckDlgButton(dialog, kFontBase5D0, BST_CHECKED);
            if (!(mode & kApplyCommit)) SetSampleText(dialog, kLetterBaseHebrew);
        }
    }

    if (mode & kApplyCommit) {
        FontSettings* record = s.record;
        if (!record) return;
        if (s.sample.lfHeight != 0) record->FontSize = s.sample.lfHeight;
        if (IsDlgButtonChecked(dialog, kFontBaseE0) == BST_CHECKED)
            record->FontAsciiBase = kLetterBaseLatin1;
        else if (IsDlgButtonChecked(dialog, kFontBase61) == BST_CHECKED)
            record->FontAsciiBase = kLetterBaseAscii;
        else if (IsDlgButtonChecked(dialog, kFontBase5D0) == BST_CHECKED)
            record->FontAsciiBase = kLetterBaseHebrew;
        if (s.sample.lfFaceName[0] != 0)
            CopyFaceName(record->FontName, s.sample.lfFaceName, LF_FACESIZE);
        return;
    }
    // A font that cannot be made leaves the box with its own font.
    s.sampleFont = CreateFontIndirectW(&s.sample);
    if (s.sampleFont)
        SendDlgItemMessageW(dialog, kFontSample, WM_SETFONT, reinterpret_cast<WPARAM>(s.sampleFont),
                            TRUE);
}

BOOL FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitFontDialog(dialog, reinterpret_cast<FontSettings*>(lParam));
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            ApplyFontSelection(dialog, kApplyCommit);
            FreeFontList();
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            FreeFontList();
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kFontFamilyList:
        case kFontSizeList:
            // Every notification counts, the focus ones as well.
            ApplyFontSelection(dialog, kApplyCheckCharset);
            return FALSE;
        case kFontBase61:
            SetSampleText(dialog, kLetterBaseAscii);
            ApplyFontSelection(dialog, 0);
            return FALSE;
        case kFontBaseE0:
            SetSampleText(dialog, kLetterBaseLatin1);
            ApplyFontSelection(dialog, 0);
            return FALSE;
        case kFontBase5D0:
            SetSampleText(dialog, kLetterBaseHebrew);
            ApplyFontSelection(dialog, 0);
            return FALSE;
        default:
            return FALSE;
        }
    case WM_SIZE:
        LayOutFontDialog(dialog, lParam);
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE && FullScreen && TaskbarWindow)
            ShowWindow(TaskbarWindow, SW_HIDE);
        return FALSE;
    case WM_DESTROY:
        DeleteSampleFont(dialog);
        // Also when the dialog ends without OK or Cancel (the program
        // stopping under it): the family list is not left behind.
        FreeFontList();
        return TRUE;
    default:
        return FALSE;
    }
}

int32_t NextListedFontSize(int32_t size, int direction) {
    // A size of 0 (never chosen) is the 16 px the view draws with.
    const int32_t from = size > 0 ? size : 16;
    int32_t next = from;
    if (direction > 0) {
        for (int32_t listed : kSizes)
            if (listed > from) return listed;
    } else {
        for (int32_t listed : kSizes)
            if (listed < from) next = listed;
    }
    return next;
}
