// SPDX-License-Identifier: MIT
// Drawing and text services: drawing contexts, fonts, text measuring and
// drawing, pens, brushes, rectangles, lines and bitmaps. Declared here from
// what the program relies on; implemented over FreeType and fontconfig in
// platform/gdi/.
//
// Coordinates are logical pixels of the context; every call is clipped to
// the context's surface and clip box, whatever the coordinates.
#pragma once
#include "platform/api/wintypes.h"

// ---------------------------------------------------------------------------
// Fonts

#define LF_FACESIZE 32

// Weights (lfWeight); a weight of 600 or more selects the bold face, or an
// emboldened regular face when the family has no bold one.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

// Character sets (lfCharSet, tmCharSet).
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// A font description. lfHeight > 0: the cell height in pixels (ascent +
// descent); lfHeight < 0: the character height (em size) in pixels;
// 0: the default height (16 pixels). An empty face name gives the default
// Hebrew-capable sans face, or with FF_ROMAN in lfPitchAndFamily the
// desktop's serif Hebrew face (the sans one when it has none). 92 bytes, as
// the program expects.
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW* LPLOGFONTW;
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW is 92 bytes");

// Metrics of the selected font, in pixels. tmHeight = tmAscent + tmDescent;
// tmAveCharWidth is the advance of "x"; tmMaxCharWidth the widest advance.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRICW* LPTEXTMETRICW;

// What EnumFontFamiliesW hands its callback: the LOGFONTW pointer points at
// an ENUMLOGFONTW, the TEXTMETRICW pointer at a NEWTEXTMETRICW.
struct ENUMLOGFONTW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[64];
    WCHAR elfStyle[LF_FACESIZE];
};
// The text metrics of a family's face, and what the enumeration adds.
// ntmFlags bit of a family with the Hebrew vowel points and cantillation
// accents as well as the letters.
#define NTM_HEBREW_MARKS 0x00800000
struct NEWTEXTMETRICW : TEXTMETRICW {
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// Called once per family; return nonzero to go on, 0 to stop.
typedef int (*FONTENUMPROCW)(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD fontType,
                             LPARAM lParam);

HFONT CreateFontIndirectW(const LOGFONTW* logFont);
// Lists the installed families (family null), or the faces of one family,
// sorted by name. tmCharSet is HEBREW_CHARSET (177) for a family
// that covers the Hebrew letters, else ANSI_CHARSET. Returns the last value
// the callback returned (1 when there was nothing to list).
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// The face name of the selected font; returns its length (without the 0).
int GetTextFaceW(HDC dc, int count, LPWSTR faceName);

// fit (when asked for) = number of leading characters whose total width
// does not exceed maxExtent; partialWidths (when given) = running widths of
// the first `count` characters; size = extent of all `count` characters
// (cx) and the font's cell height (cy). Whole pixels, from hinted advances.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit,
                           int* partialWidths, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size);

// ---------------------------------------------------------------------------
// Text drawing

#define TRANSPARENT 1
#define OPAQUE 2

#define CLR_INVALID 0xFFFFFFFF

COLORREF SetTextColor(HDC dc, COLORREF colour);  // returns the previous value
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);  // TRANSPARENT or OPAQUE (the default)
int GetBkMode(HDC dc);

// Text alignment of ExtTextOutW / TextOutW (reference point).
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
// The text is one right-to-left run in reading order: it is shaped (its
// combining marks placed on their letters by the font) and drawn from
// right to left, ending at x + its width. Without the shaping library
// the characters are drawn in screen order, marks unplaced.
#define ETO_RTLREADING 0x0080

// Draws `count` characters with their top-left at (x, y), glyph by glyph
// from left to right (no reordering). ETO_OPAQUE fills `rect` with the
// background colour first; ETO_CLIPPED clips the text to `rect`. In OPAQUE
// background mode the text's own cell is filled with the background colour.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);

// What assistive technologies are told a run drawn with ETO_RTLREADING
// says: its letters only (FALSE, the default: a speech engine spells a
// letter with points one sign at a time) or with its marks (TRUE).
void SetAccessibleTextMarks(BOOL withMarks);

// GetCharacterPlacementW: with GCP_REORDER, `text` is one right-to-left
// run in reading order, measured as ETO_RTLREADING draws it. lpDx gets
// `count` advances, one for each character of `text` (a cluster's width
// on its first character, 0 on the marks after it), so that any prefix
// of the run in reading order measures as the sum of its entries. The
// result is the width in the low word and the font's height in the high
// word; 0 on failure.
#define GCP_REORDER 0x0002
typedef struct tagGCP_RESULTSW {
    DWORD lStructSize;
    LPWSTR lpOutString;
    UINT* lpOrder;
    int* lpDx;
    int* lpCaretPos;
    char* lpClass;
    LPWSTR lpGlyphs;
    UINT nGlyphs;
    int nMaxFit;
} GCP_RESULTSW;
DWORD GetCharacterPlacementW(HDC dc, LPCWSTR text, int count, int maxExtent, GCP_RESULTSW* results,
                             DWORD flags);

// Reorders `count` characters of one right-to-left line in place by the
// Unicode bidirectional algorithm (paragraph direction right to left).
// RTL_TO_SCREEN_ORDER takes the line in reading order and gives it as it
// is shown from left to right (Latin words and numbers keep their order,
// brackets of right-to-left runs are mirrored); RTL_TO_READING_ORDER is
// the way back. FALSE, with the text unchanged, when the algorithm is not
// available or no reading order shows as the given line.
#define RTL_TO_SCREEN_ORDER 1
#define RTL_TO_READING_ORDER 2
BOOL ReorderRtlLineW(LPWSTR text, int count, UINT order);
// The places on the screen of one line in reading order whose paragraph
// direction is BIDI_LTR or BIDI_RTL, or, with BIDI_AUTO_LTR/BIDI_AUTO_RTL,
// that of its first letter with a direction (the given one when it has
// none). order[k] gets the index of the character shown k-th from the left
// and levels[i] the embedding level of character i (odd: right to left); a
// surrogate pair keeps its two units side by side, high one first.
// *direction is set to BIDI_LTR or BIDI_RTL. FALSE when the algorithm is
// not available or an argument is wrong.
#define BIDI_LTR 1
#define BIDI_RTL 2
#define BIDI_AUTO_LTR 3
#define BIDI_AUTO_RTL 4
BOOL GetBidiLineOrderW(LPCWSTR text, int count, UINT* direction, int* order, BYTE* levels);
// What is left when the algorithm is not: the line reversed whole, with
// its paired brackets turned round so they still open the right way.
void ReverseRtlLineW(LPWSTR text, int count);

// DrawTextW formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000
#define DT_RTLREADING 0x00020000

// Draws text into `rect`: one line (DT_SINGLELINE) or lines broken at
// newlines and, with DT_WORDBREAK, at spaces; aligned by DT_LEFT/CENTER/
// RIGHT and (single line) DT_TOP/VCENTER/BOTTOM; clipped to `rect` unless
// DT_NOCLIP. Without DT_NOPREFIX "&x" underlines x and "&&" draws "&".
// count -1: the text is 0-terminated. DT_CALCRECT only measures: it sets
// rect's right and bottom. DT_RTLREADING takes each line as right-to-left
// text in reading order and draws it in screen order (ReorderRtlLineW);
// without it glyphs go left to right as given. Returns the height of the
// text drawn.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);

// ---------------------------------------------------------------------------
// Objects: pens, brushes, stock objects

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// Stock objects are never deleted (DeleteObject on them does nothing).
HGDIOBJ GetStockObject(int object);
// Selects a font, pen, brush or (memory context) bitmap and returns the
// object of that kind it replaced; null for an invalid handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Releases an object. An object still selected into a context stays usable
// there until it is replaced.
BOOL DeleteObject(HGDIOBJ object);

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10
DWORD GetObjectType(HGDIOBJ object);

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

// Brush styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// Width 0 or 1: one-pixel lines.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);

// ---------------------------------------------------------------------------
// Bitmaps

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// The packed device-independent bitmap layout of BITMAP resources.
#define BI_RGB 0
#pragma pack(push, 2)
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: rows bottom-up
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
#pragma pack(pop)
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// GetObjectW: a font gives its LOGFONTW, a bitmap its BITMAP, a pen its
// LOGPEN, a brush its LOGBRUSH. Returns the bytes written (or, with a null
// buffer, needed); 0 for an invalid handle.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

// A bitmap of the context's kind (32-bit; monochrome for a memory context
// that has no bitmap selected).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// bitsPerPixel 1 (rows of bits padded to 16-bit words, 1 = white) or 32
// (0x00RRGGBB). bits may be null (all black / zero).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Loads BITMAP resource `name` (MAKEINTRESOURCEW(id)) from the program's
// resources. A 1-bit bitmap whose palette is black and white becomes a
// monochrome bitmap; all others keep their colours.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);

// Raster operations of BitBlt, StretchBlt and PatBlt.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define NOTSRCCOPY 0x00330008
#define PATCOPY 0x00F00021
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Copies a rectangle between contexts. A monochrome source draws its black
// pixels in the destination's text colour and its white pixels in the
// destination's background colour (black on white by default). StretchBlt
// scales by nearest pixel; negative sizes mirror.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
// StretchBlt's copy that leaves out the source's pixels of the colour
// `transparent`, so the destination shows through them (a tool image's
// background). FALSE for a colour with a high byte.
BOOL TransparentImage(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                      int srcWidth, int srcHeight, COLORREF transparent);
// PATCOPY (the selected brush), PATINVERT, DSTINVERT, BLACKNESS, WHITENESS.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// ---------------------------------------------------------------------------
// Drawing contexts

// A memory context: draws into the bitmap selected into it (a 1 x 1
// monochrome bitmap until one is selected).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90
// LOGPIXELSX/Y: 96; HORZRES/VERTRES: the surface size; BITSPIXEL: 32.
int GetDeviceCaps(HDC dc, int index);

// Clip box of the context in logical coordinates; returns SIMPLEREGION,
// NULLREGION when nothing can be drawn, 0 for an invalid context.
#define NULLREGION 1
#define SIMPLEREGION 2
int GetClipBox(HDC dc, RECT* rect);
// Narrows the clip box (for the rest of the context's life, or until the
// window manager resets it).
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// Moves the logical origin; returns the previous one.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);

// ---------------------------------------------------------------------------
// Shapes and lines

// Fills [left, right) x [top, bottom) with the brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// One-pixel frame of [left, right) x [top, bottom) in the brush's colour.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// Outline with the selected pen along the edges of [left, right) x
// [top, bottom), inside filled with the selected brush; bottom = top + 1
// gives a line one pixel high.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// As Rectangle, with corners rounded by ellipses of width x height.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Lines with the selected pen, from the current position up to (but not
// including) the end point, which becomes the current position.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// CLR_INVALID outside the surface or the clip box.
COLORREF GetPixel(HDC dc, int x, int y);

// ---------------------------------------------------------------------------
// Icons: ICON resources (a colour picture with a transparency mask).

// Loads ICON resource `name` (MAKEINTRESOURCEW(id)); null when missing.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
BOOL DestroyIcon(HICON icon);
// Draws the icon's opaque pixels with its top-left corner at (x, y).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
#define DI_NORMAL 0x0003
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFreeDraw, UINT flags);
// Width and height of an icon without making bitmaps (platform helper).
BOOL GetIconSize(HICON icon, int* width, int* height);
