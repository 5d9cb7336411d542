// SPDX-License-Identifier: MIT
// The font dialog's list of families, those with Hebrew letters first.
#include "shell/familylist.h"

#include <cstdlib>

#include "shell/fontdialog.h"
#include "shell/readingface.h"

const WCHAR kHebrewFamilyMark[] = u"  (\u05D0)";
const WCHAR kPointedFamilyMark[] = u"  (\u05D0\u05B8\u0591)";

namespace {

// Folds A to Z alone; other letters compare by their code units.
WCHAR Folded(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c; }

// Families with the Hebrew letters come first; then by name, ignoring case.
int CompareFamilies(const void* a, const void* b) {
    // qsort passes addresses of array elements, which are themselves pointers, hence the double
    // step.
    const FontFamilyEntry* x = *static_cast<const FontFamilyEntry* const*>(a);
    const FontFamilyEntry* y = *static_cast<const FontFamilyEntry* const*>(b);
    const bool xh = x->charSet == HEBREW_CHARSET, yh = y->charSet == HEBREW_CHARSET;
    if (xh != yh) return xh ? -1 : 1;
    const WCHAR *p = x->faceName, *q = y->faceName;
    while (*p && Folded(*p) == Folded(*q)) ++p, ++q;
    // A name that ends first sorts first: "David" against "David Bold" gives 0 - 32, which is
    // negative.
    return int(Folded(*p)) - int(Folded(*q));
}

}  // namespace

namespace {

// True when `entry` ends at `at` with `mark`.
bool EndsWithMark(const WCHAR* entry, size_t at, const WCHAR* mark) {
    size_t k = 0;
    while (mark[k] && entry[at + k] == mark[k]) ++k;
    return !mark[k] && !entry[at + k];
}

// The mark a family's entry ends with: none, the letters, or the letters
// with the points and accents.
const WCHAR* MarkOf(const FontFamilyEntry* e) {
    if (e->charSet != HEBREW_CHARSET) return u"";
    return e->marks ? kPointedFamilyMark : kHebrewFamilyMark;
}

}  // namespace

size_t FamilyNameLength(const WCHAR* entry) {
    size_t n = 0;
    while (entry[n]) {
        if (EndsWithMark(entry, n, kHebrewFamilyMark) || EndsWithMark(entry, n, kPointedFamilyMark))
            return n;
        ++n;
    }
    return n;
}

void FillFamilyList(HWND dialog) {
    SendDlgItemMessageW(dialog, kFontFamilyList, LB_RESETCONTENT, 0, 0);
    size_t count = 0;
    for (const FontFamilyEntry* e = FontFamilyList.head; e; e = e->next) ++count;
    if (count == 0) return;
    const FontFamilyEntry** order =
        static_cast<const FontFamilyEntry**>(calloc(count, sizeof(FontFamilyEntry*)));
    if (!order) return;
    size_t i = 0;
    for (const FontFamilyEntry* e = FontFamilyList.head; e; e = e->next) order[i++] = e;
    qsort(order, count, sizeof(FontFamilyEntry*), CompareFamilies);
    // Inserted at their place: the list's own sorting would mix the groups.
    WCHAR text[64];
    for (i = 0; i < count; ++i) {
        size_t n = 0;
        for (; order[i]->faceName[n]; ++n) text[n] = order[i]->faceName[n];
        for (const WCHAR* m = MarkOf(order[i]); *m; ++m) text[n++] = *m;
        text[n] = 0;
        SendDlgItemMessageW(dialog, kFontFamilyList, LB_INSERTSTRING, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
    }
    free(order);
}

void SelectDefaultHebrewFamily(HWND dialog) {
    WCHAR name[LF_FACESIZE] = {};
    DefaultReadingFace(name);

    LRESULT at = -1;
    for (const FontFamilyEntry* e = FontFamilyList.head; e && name[0]; e = e->next) {
        size_t k = 0;
        while (name[k] && name[k] == e->faceName[k]) ++k;
        if (!name[k] && !e->faceName[k] && e->charSet == HEBREW_CHARSET) {
            WCHAR text[64];
            size_t n = 0;
            for (; e->faceName[n]; ++n) text[n] = e->faceName[n];
            for (const WCHAR* m = MarkOf(e); *m; ++m) text[n++] = *m;
            text[n] = 0;
            at = SendDlgItemMessageW(dialog, kFontFamilyList, LB_FINDSTRINGEXACT,
                                     static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        }
    }
    // The Hebrew families come first: entry 0 is the first of them.
    if (at < 0) at = 0;
    SendDlgItemMessageW(dialog, kFontFamilyList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}
