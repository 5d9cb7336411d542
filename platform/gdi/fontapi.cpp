// SPDX-License-Identifier: MIT
// The GDI font entry points: creating fonts, their metrics, measuring and
// the family list.
#include "platform/gdi/fontengine.h"

using namespace gdi;

namespace {

// A DC without a font gets the stock font here, so once a face comes back dc->font is set and
// callers may read its description. dcOut is written even when the handle has no DC. The face
// stays owned by the font; the pointer is only borrowed.
FontFace* FaceOfDc(HDC handle, Dc** dcOut = nullptr) {
    Dc* dc = DcOf(handle);
    if (dcOut) *dcOut = dc;
    if (!dc) return nullptr;
    if (!dc->font) dc->font = StockFont();
    return dc->font->face.get();
}

}  // namespace

// Matching to a face happens now, not when text is first measured. The description is kept beside
// the face because GetTextMetricsW reports style bits from it.
HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont) return nullptr;
    auto font = std::make_shared<Font>();
    font->description = *logFont;
    font->description.lfFaceName[LF_FACESIZE - 1] = 0;
    font->face = ResolveFace(font->description);
    return static_cast<HFONT>(Register(font));
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* tm) {
    Dc* dc;
    FontFace* face = FaceOfDc(handle, &dc);
    if (!face || !tm) return FALSE;
    const FaceMetrics& m = face->metrics;
    *tm = TEXTMETRICW{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    // A request of 600 or more reports 700 whatever face was found; a request of 300 met by a
    // regular face reports that face's 400.
    tm->tmWeight = dc->font->description.lfWeight >= FW_SEMIBOLD ? FW_BOLD : m.weight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x20;
    tm->tmBreakChar = 0x20;
    // Slant, underline and strikeout come from the request: faces are shared between fonts, and
    // their metrics hold none of the three.
    tm->tmItalic = dc->font->description.lfItalic ? 1 : 0;
    tm->tmUnderlined = dc->font->description.lfUnderline ? 1 : 0;
    tm->tmStruckOut = dc->font->description.lfStrikeOut ? 1 : 0;
    // As Windows does, the low bit set means a variable-pitch font.
    tm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : 1) | 0x06);
    tm->tmCharSet = m.hebrew ? HEBREW_CHARSET : ANSI_CHARSET;
    return TRUE;
}

// A null buffer asks for the size with the terminator, while a copy returns the length without it:
// "Arial" gives 6, then 5. With count 4 it stores "Ari" and returns 3.
int GetTextFaceW(HDC handle, int count, LPWSTR faceName) {
    FontFace* face = FaceOfDc(handle);
    if (!face) return 0;
    const std::u16string& name = face->metrics.family;
    if (!faceName) return static_cast<int>(name.size()) + 1;
    if (count <= 0) return 0;
    const int n = std::min<int>(count - 1, static_cast<int>(name.size()));
    std::copy(name.begin(), name.begin() + n, faceName);
    faceName[n] = 0;
    return n;
}

BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int maxExtent, int* fit,
                           int* partialWidths, SIZE* size) {
    FontFace* face = FaceOfDc(handle);
    if (!face || count < 0 || (!text && count > 0)) return FALSE;
    int64_t total;
    if (partialWidths) {
        total = MeasureRun(*face, text, count, partialWidths);
        if (fit) {
            // partialWidths holds running totals, so the first one above maxExtent ends the fit:
            // 7, 14, 21 against 15 gives 2.
            int f = 0;
            while (f < count && partialWidths[f] <= maxExtent) ++f;
            // A surrogate pair fits as a whole or not at all.
            if (f > 0 && f < count && text[f] >= 0xDC00 && text[f] < 0xE000 &&
                text[f - 1] >= 0xD800 && text[f - 1] < 0xDC00)
                --f;
            *fit = f;
        }
    } else if (fit) {
        *fit = FitRun(*face, text, count, maxExtent, &total);
    } else {
        total = MeasureRun(*face, text, count, nullptr);
    }
    if (size) {
        // The total is 64-bit; a very long run is capped here rather than wrapping to a negative
        // width.
        size->cx = static_cast<LONG>(std::min<int64_t>(total, 0x7FFFFFFF));
        size->cy = face->metrics.height;
    }
    return TRUE;
}

// With neither fit nor partialWidths requested, the 0 passed as maxExtent is never compared with
// anything.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size) {
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

namespace {

// cap counts the terminator and must be at least 1, since cap - 1 is unsigned. A longer name is
// cut: 40 units into 32 leaves 31.
void CopyName(WCHAR* dst, size_t cap, const std::u16string& s) {
    const size_t n = std::min(cap - 1, s.size());
    std::copy(s.begin(), s.begin() + n, dst);
    dst[n] = 0;
}

}  // namespace

// Without a family the callback runs once per family; with one, once per style of that exact,
// case-sensitive name. A zero from the callback stops everything; if nothing matches, the result
// is 1.
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
    if (!proc) return 0;
    (void)dc;
    std::u16string wanted;
    if (family)
        for (const WCHAR* p = family; *p; ++p) wanted.push_back(*p);
    int result = 1;
    for (const FamilyInfo& info : ListFamilies()) {
        if (family && info.name != wanted) continue;
        // styles and weights are read in parallel by k, so weights needs an entry for each style.
        const size_t faces = family ? info.styles.size() : 1;
        for (size_t k = 0; k < faces; ++k) {
            ENUMLOGFONTW elf{};
            NEWTEXTMETRICW ntm{};
            elf.elfLogFont.lfHeight = kDefaultHeight;
            elf.elfLogFont.lfWeight = family ? info.weights[k] : FW_NORMAL;
            elf.elfLogFont.lfCharSet = info.hebrew ? HEBREW_CHARSET : ANSI_CHARSET;
            elf.elfLogFont.lfPitchAndFamily =
                static_cast<BYTE>(info.fixed ? FIXED_PITCH : VARIABLE_PITCH);
            CopyName(elf.elfLogFont.lfFaceName, LF_FACESIZE, info.name);
            const std::u16string style = family ? info.styles[k] : u"Regular";
            CopyName(elf.elfStyle, LF_FACESIZE, style);
            CopyName(elf.elfFullName, 64, info.name + u" " + style);
            ntm.tmHeight = kDefaultHeight;
            ntm.tmWeight = elf.elfLogFont.lfWeight;
            ntm.tmCharSet = elf.elfLogFont.lfCharSet;
            // The low bit has the opposite sense to FIXED_PITCH in the LOGFONT: fixed gives 0x06,
            // variable 0x07.
            ntm.tmPitchAndFamily = static_cast<BYTE>((info.fixed ? 0 : 1) | 0x06);
            ntm.ntmFlags = info.marks ? NTM_HEBREW_MARKS : 0;
            ntm.tmFirstChar = 0x20;
            ntm.tmLastChar = 0xFFFC;
            // elfLogFont is the first member of elf, so the callback can cast the pointer back to
            // reach the style and full name. Both records live only for this call.
            result = proc(&elf.elfLogFont, &ntm, TRUETYPE_FONTTYPE, lParam);
            if (!result) return 0;
        }
    }
    return result;
}
